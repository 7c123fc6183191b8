/*
 * Shows the saved presets in a card over a backdrop, where one can be loaded, renamed or deleted
 * by row, button, swipe or key. Choosing a row hands its preset to completionHandler, and
 * cancelling calls cancelHandler. Renaming runs through showRenameAlert and deleting through
 * confirmDelete; once either has tried its change on disc, reloadOptions reads the presets again.
 * The options list stands behind the row count, the cells, the key actions and the card's height,
 * so it and the table have to change together.
 */
#include "OVBasePackage/Presets/OVLoadPresetViewController.h"

#include "OVBasePackage/Presets/OVLoadPresetCell.h"
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Lists/ListKeys.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <tuple>

using namespace UIKit;

namespace OVBasePackage {

using OVPresetSceneStyle::localized;

namespace {

using Screen = OVLoadPresetViewController;
constexpr CGFloat cardWidth = 440;

// The screen must already be owned by a shared pointer, since shared_from_this throws otherwise;
// this rules out a call from the constructor.
std::weak_ptr<Screen> weakScreen(Screen& screen) {
    return std::static_pointer_cast<Screen>(screen.shared_from_this());
}

} // namespace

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
    // Zero sets no limit on the lines, so a long translation wraps instead of being cut off.
    emptyLabel->setNumberOfLines(0);
    emptyLabel->setText(localized("No saved presets yet."));
    card_->addSubview(emptyLabel);

    cancelButton = OVPresetSceneStyle::makeButton(false);
    cancelButton->addAction([this](auto&&...) { cancelTapped(); }, UIControlEventTouchUpInside);
    card_->addSubview(cancelButton);
}

void OVLoadPresetViewController::viewDidLoad() {
    // This needs the table made in loadView, and fills options before the first layout reads its
    // size.
    reloadOptions();
    cancelButton->setTitle(localized("Cancel"));
}

void OVLoadPresetViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    becomeFirstResponder(); // the list's keys work at once
}

void OVLoadPresetViewController::viewDidLayoutSubviews() {
    const CGSize bounds = view().bounds().size;
    backdrop_->setFrame(view().bounds());
    const CGFloat header = 60;
    const CGFloat footer = 76;
    // The card asks for room for two to six rows. An empty list still gets two, which leaves space
    // for the notice, and a longer list scrolls: 10 presets ask for 60 + 6 * rowHeight + 76.
    const CGFloat visibleRows = std::clamp<CGFloat>(static_cast<CGFloat>(options.size()), 2, 6);
    const CGRect card =
        OVPresetSceneStyle::centredCard(bounds, {cardWidth, header + visibleRows * rowHeight + footer});
    card_->setFrame(card);
    const CGFloat width = card.size.width;
    headerLabel->setFrame({16, 18, width - 32, 28});
    // The list's height comes from the card actually granted, not from the one asked for. A card
    // shorter than header and footer together, 136, gives a list of height 0 rather than a
    // negative one.
    const CGRect list{0, header, width, std::max<CGFloat>(0, card.size.height - header - footer)};
    tblView->setFrame(list);
    emptyLabel->setFrame(list.insetBy(24, 0));
    emptyLabel->setHidden(!options.empty());
    cancelButton->setFrame({16, card.size.height - footer + 16, width - 32, 44});
}

void OVLoadPresetViewController::reloadOptions() {
    // The highlight stays at its place in the list, so that the keys go on from there.
    const auto highlighted = tblView->indexPathForSelectedRow();
    options = loadAllPresets();
    tblView->reloadData();
    // The old index is kept within the new list: with row 4 highlighted and 4 presets left, min(4,
    // 3) selects row 3. An empty list has no row to select.
    if (highlighted && !options.empty())
        tblView->selectRow({0, std::min(highlighted->row, static_cast<int>(options.size()) - 1)}, false);
    // The card's height and the empty notice depend on the number of presets, so both need a new
    // layout.
    view().setNeedsLayout();
}

std::vector<UIKeyCommand> OVLoadPresetViewController::keyCommands() const {
    // The commands hold the screen weakly, so one that outlives it does nothing. The cast is
    // needed because this method is const while the actions change the screen.
    const auto weak = weakScreen(const_cast<OVLoadPresetViewController&>(*this));
    const auto command = [weak](const char* key, const char* title, std::function<void(Screen&)> action) {
        return UIKeyCommand{key, UIKeyModifierNone,
                            [weak, action] {
                                if (auto screen = weak.lock())
                                    action(*screen);
                            },
                            localized(title)};
    };
    // The highlighted preset is looked up when the key is pressed, not when the commands are
    // built, so the action follows the highlight as it moves.
    const auto renameHighlighted = [](Screen& screen) {
        if (const auto preset = screen.highlightedPreset())
            screen.showRenameAlert(preset);
    };
    const auto deleteHighlighted = [](Screen& screen) {
        if (const auto preset = screen.highlightedPreset())
            screen.confirmDelete(preset);
    };
    // The commands that move through the list and load come first; rename and delete are added
    // behind them, with the delete and backspace keys sharing one action.
    auto commands = ListKeys::commands(
        tblView, {localized("Next Preset"), localized("Previous Preset"), localized("Load Preset")});
    for (auto& more : {command(UIKeyInput::f2, "Rename", renameHighlighted),
                       command(UIKeyInput::deleteKey, "Delete", deleteHighlighted),
                       command(UIKeyInput::backspace, "Delete", deleteHighlighted)})
        commands.push_back(more);
    return commands;
}

// Gives null when no row is highlighted or the row lies outside options; the key actions then do
// nothing.
OVPresetStruct::Ref OVLoadPresetViewController::highlightedPreset() const {
    const auto row = tblView->indexPathForSelectedRow();
    if (!row || row->row < 0 || static_cast<size_t>(row->row) >= options.size())
        return nullptr;
    return options[static_cast<size_t>(row->row)];
}

// Both ways of cancelling call cancelHandler without a check, so it must hold a callable function.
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
    if (auto presetCell = std::dynamic_pointer_cast<OVLoadPresetCell>(cell)) {
        // An index beyond the list makes at() throw, so the table must not ask for rows that
        // options no longer has.
        const auto preset = options.at(static_cast<size_t>(indexPath.row));
        presetCell->titleLabel->setText(preset->name);
        const auto weak = weakScreen(*this);
        // The handlers capture the preset and not its row number, so they still act on the right
        // one after rows have moved.
        presetCell->renameTapped = [weak, preset] {
            if (auto screen = weak.lock())
                screen->showRenameAlert(preset);
        };
        presetCell->deleteTapped = [weak, preset] {
            if (auto screen = weak.lock())
                screen->confirmDelete(preset);
        };
    }
    return cell;
}

void OVLoadPresetViewController::didSelectRow(UITableView& table, NSIndexPath indexPath) {
    // The preset is taken out of the list first, so the handler gets it even if options changes in
    // the meantime.
    const auto preset = options.at(static_cast<size_t>(indexPath.row));
    table.deselectRow(indexPath, true);
    completionHandler(preset);
}

// The two actions end differently. Delete passes finish on to confirmDelete, which calls it once
// the sheet is answered; rename opens its alert and calls finish at once, without waiting for the
// new name.
std::optional<UISwipeActionsConfiguration>
OVLoadPresetViewController::trailingSwipeActions(UITableView&, NSIndexPath indexPath) {
    const auto preset = options.at(static_cast<size_t>(indexPath.row));
    auto weakSelf = std::weak_ptr<UIViewController>(shared_from_this());
    // Casting an expired reference gives a null pointer, so the callers need to test only the
    // result.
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

// The deletion waits for the answer to a sheet, so this returns before anything is removed. Both
// of the sheet's actions call finish unchecked, so it must be callable.
void OVLoadPresetViewController::confirmDelete(const OVPresetStruct::Ref& preset,
                                               std::function<void(bool)> finish) {
    auto sheet =
        UIAlertController::make("", deleteMessage(preset->name), UIAlertControllerStyle::actionSheet);
    // Where the sheet appears as a popover it needs an anchor. An empty rectangle at the view's
    // centre, with no arrow allowed, puts it in the middle instead of pointing at a row.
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
            std::string why;
            const bool removed = preset->deleteFromDisc(&why);
            // The list is read again whether or not the deletion worked, so the rows match what
            // loadAllPresets finds.
            screen->reloadOptions();
            finish(true);
            if (!removed)
                screen->showFailure(localized("Failed to Delete"),
                                    localized("The preset could not be deleted:") + " " + why);
        }));
    sheet->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::cancel,
                                         [weakSelf, finish](UIAlertAction&) {
                                             // Cancelling calls finish as well, otherwise a swipe
                                             // that led here would never be completed.
                                             if (weakSelf.lock())
                                                 finish(true);
                                         }));
    present(sheet, true);
}

void OVLoadPresetViewController::showRenameAlert(const OVPresetStruct::Ref& preset) {
    auto alert = UIAlertController::make(localized("Enter Name"), "", UIAlertControllerStyle::alert);
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    // The alert owns its actions, so a strong reference captured in this handler would form a
    // cycle and keep the alert alive.
    std::weak_ptr<UIAlertController> weakAlert = alert;
    alert->addAction(UIAlertAction::make(
        localized("Save"), UIAlertActionStyle::defaultStyle, [weakSelf, weakAlert, preset](UIAlertAction&) {
            auto screen = std::static_pointer_cast<OVLoadPresetViewController>(weakSelf.lock());
            auto shown = weakAlert.lock();
            if (!screen || !shown)
                return;
            // The handler runs only when Save is chosen, by which time the field added further
            // down exists; without that field, front() would have nothing to return.
            const std::string name = shown->textFields().front()->text();
            screen->rename(preset, name);
        }));
    alert->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::defaultStyle));
    alert->addTextField([&preset](UITextField& field) {
        field.setText(preset->name);
        field.placeholder = localized("Enter Name");
        // As in a desktop list's rename, the name starts selected: what is typed replaces it.
        field.addAction(
            [](UIControl& sender, const UIEvent*) { static_cast<UITextField&>(sender).selectAll(); },
            UIControlEventEditingDidBegin);
    });
    present(alert, true);
}

void OVLoadPresetViewController::rename(const OVPresetStruct::Ref& preset, const std::string& name) {
    if (name.empty())
        return refuseName(preset, localized("Ensure name is not empty"), "");
    // Two presets of one name could not be told apart in the list.
    const bool taken = std::any_of(options.begin(), options.end(), [&](const OVPresetStruct::Ref& other) {
        // After a reload the same preset may be a different object, so it is recognised by its
        // file too. Otherwise saving "Bass" under its unchanged name would be refused as taken.
        // Names are compared exactly, so "bass" is free beside "Bass".
        return other != preset && other->fileUrl != preset->fileUrl && other->name == name;
    });
    if (taken)
        return refuseName(preset, localized("Name Already Used"),
                          localized("Another preset is already named") + " '" + name + "'. " +
                              localized("Please choose another name."));
    // The record keeps its old name unless the new one reached its file.
    const std::string previous = preset->name;
    // The name is set before saving because saveToDisc is not given one. If saving "Lead" over
    // "Bass" fails, the record goes back to "Bass" before the list is read again.
    preset->name = name;
    std::string why;
    const bool saved = preset->saveToDisc(&why);
    if (!saved)
        preset->name = previous;
    reloadOptions();
    if (!saved)
        showFailure(localized("Failed to Save"), localized("The preset could not be renamed:") + " " + why);
}

// Closing the notice opens the rename alert again for the same preset, filled with its current
// name and not with the refused text. This repeats until a name is accepted or the alert is
// cancelled.
void OVLoadPresetViewController::refuseName(const OVPresetStruct::Ref& preset, const std::string& title,
                                            const std::string& message) {
    auto notice = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    const auto weak = weakScreen(*this);
    notice->addAction(
        UIAlertAction::make(localized("Close"), UIAlertActionStyle::cancel, [weak, preset](UIAlertAction&) {
            if (auto screen = weak.lock())
                screen->showRenameAlert(preset);
        }));
    present(notice, true);
}

// The only action closes the alert and has no handler. Callers reload the list before they call
// this, so nothing remains to be done when it closes.
void OVLoadPresetViewController::showFailure(const std::string& title, const std::string& message) {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make(localized("Close"), UIAlertActionStyle::cancel));
    present(alert, true);
}

} // namespace OVBasePackage
