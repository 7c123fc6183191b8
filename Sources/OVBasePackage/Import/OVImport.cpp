#include "OVBasePackage/Import/OVImport.h"

#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "UIKit/UIDocumentPickerViewController.h"

namespace OVBasePackage {

namespace {

// Holds the picker's delegate for as long as the picker lives, and answers once.
class ImportPicker : public UIKit::UIDocumentPickerViewController, private UIKit::UIDocumentPickerDelegate {
public:
    using Completion = std::function<void(std::optional<Foundation::URL>, std::optional<std::string>)>;
    explicit ImportPicker(Completion completion)
        : UIDocumentPickerViewController(std::vector<std::string>{"public.audio"}),
          completion_(std::move(completion)) {
        delegate = this;
    }

private:
    void didPickDocuments(UIKit::UIDocumentPickerViewController&,
                          const std::vector<Foundation::URL>& urls) override {
        if (urls.empty())
            return answer(std::nullopt);
        answer(OVFileUtilities::copyToImportCache(urls.front()));
    }
    void documentPickerWasCancelled(UIKit::UIDocumentPickerViewController&) override { answer(std::nullopt); }
    void answer(std::optional<Foundation::URL> url) {
        if (!completion_)
            return;
        auto completion = std::move(completion_);
        completion_ = nullptr;
        std::optional<std::string> name;
        if (url)
            name = url->lastPathComponent();
        completion(std::move(url), std::move(name));
    }
    Completion completion_;
};

} // namespace

void presentImportAudio(
    UIKit::UIViewController& presenter, bool /*shouldConvertAllToM4A*/,
    const std::vector<OVImportApp>& /*appsToShow*/,
    std::function<void(std::optional<Foundation::URL>, std::optional<std::string>)> completion) {
    presenter.present(std::make_shared<ImportPicker>(std::move(completion)), true);
}

} // namespace OVBasePackage
