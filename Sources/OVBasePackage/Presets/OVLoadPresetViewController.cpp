#include "OVBasePackage/Presets/OVLoadPresetViewController.h"

#include "OVBasePackage/Presets/OVLoadPresetCell.h"
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/UIAlertController.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextField.h"

#include <algorithm>
#include <tuple>

using namespace UIKit;

namespace OVBasePackage {

using OVPresetSceneStyle::localized;

void OVLoadPresetViewController::loadView() {
    UIViewController::loadView();
    std::tie(backdrop_, card_) =
        OVPresetSceneStyle::installBackdropAndCard(view(), [this] { cancelGesture(); });

    headerLabel = OVPresetSceneStyle::makeLabel(20, UIFont::Weight::bold, OVPresetSceneStyle::textColor());
    headerLabel->setTextAlignment(NSTextAlignment::center);
    headerLabel->setText(localized("Load Preset"));
    card_->addSubview(headerLabel);

    tblView = std::make_shared<UITableView>();
    tblView->rowHeight = rowHeight;
    tblView->setBackgroundColor(OVPresetSceneStyle::cardColor());
    tblView->registerCell(OVLoadPresetCell::reuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<OVLoadPresetCell>(identifier);
    });
    tblView->dataSource = this;
    tblView->tableDelegate = this;
    card_->addSubview(tblView);

    emptyLabel =
        OVPresetSceneStyle::makeLabel(14, UIFont::Weight::regular, OVPresetSceneStyle::secondaryTextColor());
    emptyLabel->setTextAlignment(NSTextAlignment::center);
    emptyLabel->setNumberOfLines(0);
    emptyLabel->setText(localized("No saved presets yet."));
    card_->addSubview(emptyLabel);

    cancelButton = OVPresetSceneStyle::makeButton(false);
    cancelButton->addAction([this](auto&&...) { cancelTapped(); }, UIControlEventTouchUpInside);
    card_->addSubview(cancelButton);
}

void OVLoadPresetViewController::viewDidLoad() {
    reloadOptions();
    cancelButton->setTitle(localized("Cancel"));
}

void OVLoadPresetViewController::viewDidLayoutSubviews() {
    const CGSize bounds = view().bounds().size;
    backdrop_->setFrame(view().bounds());
    const CGFloat header = 60;
    const CGFloat footer = 76;
    const CGFloat visibleRows = std::clamp<CGFloat>(static_cast<CGFloat>(options.size()), 2, 6);
    const CGRect card =
        OVPresetSceneStyle::centredCard(bounds, {360, header + visibleRows * rowHeight + footer});
    card_->setFrame(card);
    const CGFloat width = card.size.width;
    headerLabel->setFrame({16, 18, width - 32, 28});
    const CGRect list{0, header, width, std::max<CGFloat>(0, card.size.height - header - footer)};
    tblView->setFrame(list);
    emptyLabel->setFrame(list.insetBy(24, 0));
    emptyLabel->setHidden(!options.empty());
    cancelButton->setFrame({16, card.size.height - footer + 16, width - 32, 44});
}

void OVLoadPresetViewController::reloadOptions() {
    options = loadAllPresets();
    tblView->reloadData();
    view().setNeedsLayout();
}

void OVLoadPresetViewController::cancelTapped() {
    cancelHandler();
}

void OVLoadPresetViewController::cancelGesture() {
    cancelHandler();
}

int OVLoadPresetViewController::numberOfRows(UITableView&, int) {
    return static_cast<int>(options.size());
}

std::shared_ptr<UITableViewCell> OVLoadPresetViewController::cellForRow(UITableView& table,
                                                                        NSIndexPath indexPath) {
    auto cell = table.dequeueReusableCell(OVLoadPresetCell::reuseIdentifier, indexPath);
    if (auto presetCell = std::dynamic_pointer_cast<OVLoadPresetCell>(cell))
        presetCell->titleLabel->setText(options.at(static_cast<size_t>(indexPath.row))->name);
    return cell;
}

void OVLoadPresetViewController::didSelectRow(UITableView& table, NSIndexPath indexPath) {
    const auto preset = options.at(static_cast<size_t>(indexPath.row));
    table.deselectRow(indexPath, true);
    completionHandler(preset);
}

std::optional<UISwipeActionsConfiguration>
OVLoadPresetViewController::trailingSwipeActions(UITableView&, NSIndexPath indexPath) {
    const auto preset = options.at(static_cast<size_t>(indexPath.row));
    auto weakSelf = std::weak_ptr<UIViewController>(shared_from_this());
    auto self = [weakSelf] { return std::static_pointer_cast<OVLoadPresetViewController>(weakSelf.lock()); };

    auto remove = std::make_shared<UIContextualAction>(
        UIContextualActionStyle::destructive, localized("Delete"),
        [self, preset](UIContextualAction&, UIView&, std::function<void(bool)> finish) {
            if (auto screen = self())
                screen->confirmDelete(preset, std::move(finish));
        });
    auto rename = std::make_shared<UIContextualAction>(
        UIContextualActionStyle::normal, localized("Rename"),
        [self, preset](UIContextualAction&, UIView&, std::function<void(bool)> finish) {
            auto screen = self();
            if (!screen)
                return;
            screen->showRenameAlert(preset);
            finish(true);
        });
    rename->backgroundColor = UIColor::systemOrangeColor();
    return UISwipeActionsConfiguration{{remove, rename}};
}

std::string OVLoadPresetViewController::deleteMessage(const std::string& name) {
    return localized("Are you sure you want to delete this preset:") + ": '" + name + "'?";
}

void OVLoadPresetViewController::confirmDelete(const OVPresetStruct::Ref& preset,
                                               std::function<void(bool)> finish) {
    auto sheet =
        UIAlertController::make("", deleteMessage(preset->name), UIAlertControllerStyle::actionSheet);
    sheet->popoverPresentationController().sourceView = viewPointer();
    sheet->popoverPresentationController().sourceRect = {view().bounds().center(), {0, 0}};
    sheet->popoverPresentationController().permittedArrowDirections = UIPopoverArrowDirection::none;
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    sheet->addAction(UIAlertAction::make(
        localized("Yes, Delete now"), UIAlertActionStyle::destructive,
        [weakSelf, preset, finish](UIAlertAction&) {
            auto screen = std::static_pointer_cast<OVLoadPresetViewController>(weakSelf.lock());
            if (!screen)
                return;
            const bool removed = preset->deleteFromDisc();
            screen->reloadOptions();
            finish(true);
            if (!removed)
                screen->showFailure(localized("Failed to Delete"),
                                    localized("The preset could not be deleted. Please try again."));
        }));
    sheet->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::cancel,
                                         [weakSelf, finish](UIAlertAction&) {
                                             if (weakSelf.lock())
                                                 finish(true);
                                         }));
    present(sheet, true);
}

void OVLoadPresetViewController::showRenameAlert(const OVPresetStruct::Ref& preset) {
    auto alert = UIAlertController::make(localized("Enter Name"), "", UIAlertControllerStyle::alert);
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    std::weak_ptr<UIAlertController> weakAlert = alert;
    alert->addAction(UIAlertAction::make(
        localized("Save"), UIAlertActionStyle::defaultStyle, [weakSelf, weakAlert, preset](UIAlertAction&) {
            auto screen = std::static_pointer_cast<OVLoadPresetViewController>(weakSelf.lock());
            auto shown = weakAlert.lock();
            if (!screen || !shown)
                return;
            const std::string name = shown->textFields().front()->text();
            screen->rename(preset, name);
        }));
    alert->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::defaultStyle));
    alert->addTextField([&preset](UITextField& field) {
        field.setText(preset->name);
        field.placeholder = localized("Enter Name");
    });
    present(alert, true);
}

void OVLoadPresetViewController::rename(const OVPresetStruct::Ref& preset, const std::string& name) {
    if (name.empty()) {
        auto notice =
            UIAlertController::make(localized("Ensure name is not empty"), "", UIAlertControllerStyle::alert);
        std::weak_ptr<UIViewController> weakSelf = shared_from_this();
        notice->addAction(UIAlertAction::make(
            localized("Close"), UIAlertActionStyle::cancel, [weakSelf, preset](UIAlertAction&) {
                if (auto screen = std::static_pointer_cast<OVLoadPresetViewController>(weakSelf.lock()))
                    screen->showRenameAlert(preset);
            }));
        present(notice, true);
        return;
    }
    // The record keeps its old name unless the new one reached its file.
    const std::string previous = preset->name;
    preset->name = name;
    const bool saved = preset->saveToDisc();
    if (!saved)
        preset->name = previous;
    reloadOptions();
    if (!saved)
        showFailure(localized("Failed to Save"),
                    localized("The preset could not be renamed. Please try again."));
}

void OVLoadPresetViewController::showFailure(const std::string& title, const std::string& message) {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make(localized("Close"), UIAlertActionStyle::cancel));
    present(alert, true);
}

} // namespace OVBasePackage
