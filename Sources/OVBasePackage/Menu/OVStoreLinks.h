#pragma once

#include "Foundation/URL.h"

#include <optional>
#include <string>

// Where the store links of the menu and the promotions lead on this desktop: the applications' web
// pages. Both forms are settings of the information property list, "OVStoreWebPages" → "appPage"
// and "reviewPage", in which "%@" stands for the store identifier; without them, the product's
// own pages.
namespace OVBasePackage::OVStoreLinks {

inline constexpr const char* defaultAppPage = "https://velmora.app/apps/id%@";
inline constexpr const char* defaultReviewPage = "https://velmora.app/apps/id%@/review";

// The page of the application `appId` (percent-encoded into the link); nothing when no link can
// be formed.
std::optional<Foundation::URL> appPage(const std::string& appId);
// The page on which the application `appId` is reviewed.
std::optional<Foundation::URL> reviewPage(const std::string& appId);

} // namespace OVBasePackage::OVStoreLinks
