#pragma once

#include "OVBasePackage/Advertiser/OVEmbeddedMovie.h"
#include "OVBasePackage/Published/OVPublishedBaseViewController.h"

#include <memory>

namespace OVBasePackage {

// The after-export screen of a video: the common title, action buttons and close button, and the
// movie player embedded in a container whose proportions follow the video's.
class OVVideoPublishedViewController : public OVPublishedBaseViewController, public OVEmbeddedMovie {
public:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;
    void closeTapped() override;
    // The movie pauses before a save.
    void saveToDisk() override;
    void saveInPhotos() override;
    // The embedded player's keys (play and pause, step back and on).
    std::vector<UIKit::UIKeyCommand> keyCommands() const override;

protected:
    // The area the container is fitted into, in proportion and centred.
    std::shared_ptr<UIKit::UIView> playerArea;
};

} // namespace OVBasePackage
