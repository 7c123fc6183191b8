#pragma once

#include <string>

// The product's share texts point at its store page and name its social-media account.
namespace VelmoraPro::StoreLink {

// The store's app page, up to the numeric identifier.
inline constexpr const char* appPageAddress = "https://apps.apple.com/app/id";
inline constexpr const char* socialMediaAccount = "@VelmoraApp";

// The app page of the application's first store identifier.
std::string storeLink();

} // namespace VelmoraPro::StoreLink
