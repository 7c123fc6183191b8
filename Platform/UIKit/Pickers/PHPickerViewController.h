#pragma once

#include "UIKit/Pickers/FileDialogPicker.h"
#include "UIKit/Sharing/NSItemProvider.h"

#include <memory>
#include <optional>
#include <vector>

namespace UIKit {

class PHPickerViewController;

enum class PHPickerFilter { images, videos };
enum class PHPickerConfigurationAssetRepresentationMode { automatic, current, compatible };

struct PHPickerConfiguration {
    // Nothing: pictures and videos alike.
    std::optional<PHPickerFilter> filter;
    // How many items may be picked; 0 means any number.
    int selectionLimit = 1;
    PHPickerConfigurationAssetRepresentationMode preferredAssetRepresentationMode =
        PHPickerConfigurationAssetRepresentationMode::automatic;
};

// One picked item of the photo library.
struct PHPickerResult {
    std::shared_ptr<NSItemProvider> itemProvider;
};

class PHPickerViewControllerDelegate {
public:
    virtual ~PHPickerViewControllerDelegate() = default;
    // The picked items, in order; none when the picker was closed without a choice.
    virtual void didFinishPicking(PHPickerViewController&, const std::vector<PHPickerResult>& results) = 0;
};

// Picks from the desktop's photo library: the user's Videos folder for videos, else the Pictures
// folder, through the file dialog. The picker takes itself away before it answers.
class PHPickerViewController : public FileDialogPicker {
public:
    explicit PHPickerViewController(PHPickerConfiguration configuration);
    PHPickerViewControllerDelegate* delegate = nullptr;
    const PHPickerConfiguration& configuration() const { return configuration_; }

protected:
    FileDialogRequest request() const override;
    void deliver(const FileDialogAnswer& chosen) override;

private:
    PHPickerConfiguration configuration_;
};

} // namespace UIKit
