#include "Services/MediaPlayer/MPMediaPickerController.h"

#include "Foundation/DispatchQueue.h"
#include "Services/MediaPlayer/MPMediaLibrary.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Lists/ListKeys.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

namespace UIKit {
namespace {

constexpr CGFloat panelWidth = 520;
constexpr CGFloat panelHeight = 620;
constexpr CGFloat margin = 20;
constexpr CGFloat headerHeight = 84;
constexpr CGFloat footerHeight = 68;

constexpr const char* reuseIdentifier = "song";

// A song's row: the title, and the artist below it.
class SongCell : public UITableViewCell {
public:
    explicit SongCell(std::string identifier) : UITableViewCell(std::move(identifier)) {
        title->setFont(UIFont::systemFont(16, UIFont::Weight::semibold));
        title->setTextColor(UIColor::labelColor());
        artist->setFont(UIFont::systemFont(13));
        artist->setTextColor(UIColor::secondaryLabelColor());
        contentView().addSubview(title);
        contentView().addSubview(artist);
    }
    void layoutSubviews() override {
        UITableViewCell::layoutSubviews();
        const CGRect b = contentView().bounds();
        title->setFrame({margin, 9, std::max<CGFloat>(0, b.width() - 2 * margin), 22});
        artist->setFrame({margin, 32, std::max<CGFloat>(0, b.width() - 2 * margin), 18});
    }
    void prepareForReuse() override {
        UITableViewCell::prepareForReuse();
        title->setText("");
        artist->setText("");
    }
    std::shared_ptr<UILabel> title = std::make_shared<UILabel>();
    std::shared_ptr<UILabel> artist = std::make_shared<UILabel>();
};

std::shared_ptr<UILabel> label(CGFloat size, double weight, const UIColor& color) {
    auto made = std::make_shared<UILabel>();
    made->setFont(UIFont::systemFont(size, weight));
    made->setTextColor(color);
    return made;
}

} // namespace

MPMediaPickerController::MPMediaPickerController(MPMediaType) {
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
}

MPMediaPickerController::~MPMediaPickerController() = default;

void MPMediaPickerController::loadView() {
    UIViewController::loadView();
    view().setBackgroundColor(UIColor::clearColor());
    dimming_ = std::make_shared<UIView>();
    dimming_->setBackgroundColor(UIColor::white(0, 0.4));
    view().addSubview(dimming_);

    panel_ = std::make_shared<UIView>();
    panel_->setBackgroundColor(UIColor::systemBackgroundColor());
    panel_->layer().setCornerRadius(14);
    panel_->setClipsToBounds(true);
    view().addSubview(panel_);

    promptLabel_ = label(20, UIFont::Weight::bold, UIColor::labelColor());
    panel_->addSubview(promptLabel_);
    folderLabel_ = label(12, UIFont::Weight::regular, UIColor::secondaryLabelColor());
    panel_->addSubview(folderLabel_);

    table_ = std::make_shared<UITableView>();
    table_->rowHeight = rowHeight;
    table_->setBackgroundColor(UIColor::systemBackgroundColor());
    table_->registerCell(reuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<SongCell>(identifier);
    });
    table_->dataSource = this;
    table_->tableDelegate = this;
    panel_->addSubview(table_);

    statusLabel_ = label(15, UIFont::Weight::regular, UIColor::secondaryLabelColor());
    statusLabel_->setTextAlignment(NSTextAlignment::center);
    statusLabel_->setNumberOfLines(0);
    panel_->addSubview(statusLabel_);

    cancel_ = UIButton::systemButton();
    cancel_->setTitle("Cancel");
    cancel_->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    std::weak_ptr<UIViewController> weak = shared_from_this();
    cancel_->addAction(
        [weak](UIControl&, const UIEvent*) {
            if (auto self = std::static_pointer_cast<MPMediaPickerController>(weak.lock()))
                self->accessibilityPerformEscape();
        },
        UIControlEventTouchUpInside);
    panel_->addSubview(cancel_);
}

bool MPMediaPickerController::accessibilityPerformEscape() {
    if (delegate)
        delegate->mediaPickerDidCancel(*this);
    return true;
}

std::vector<UIKeyCommand> MPMediaPickerController::keyCommands() const {
    return ListKeys::commands(table_, {"Next Song", "Previous Song", "Import Song"});
}

void MPMediaPickerController::viewDidLoad() {
    promptLabel_->setText(prompt.empty() ? "Songs" : prompt);
    folderLabel_->setText("From your Music folder, " + userMusicFolder().string());
    statusLabel_->setText("Reading your Music folder…");
    std::weak_ptr<UIViewController> weak = shared_from_this();
    Foundation::DispatchQueue::global().async([weak] {
        auto songs = MPMediaLibrary::songs();
        Foundation::DispatchQueue::main().async([weak, songs = std::move(songs)]() mutable {
            if (auto self = std::static_pointer_cast<MPMediaPickerController>(weak.lock()))
                self->showSongs(std::move(songs));
        });
    });
}

void MPMediaPickerController::showSongs(std::vector<MPMediaItem> songs) {
    items_ = std::move(songs);
    loading_ = false;
    statusLabel_->setText(items_.empty() ? "There are no songs in your Music folder." : "");
    table_->reloadData();
    view().setNeedsLayout();
}

void MPMediaPickerController::viewDidLayoutSubviews() {
    const CGRect bounds = view().bounds();
    dimming_->setFrame(bounds);
    const CGFloat width = std::min(panelWidth, bounds.width() - 2 * margin);
    const CGFloat height = std::min(panelHeight, bounds.height() - 2 * margin);
    panel_->setFrame({(bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height});
    promptLabel_->setFrame({margin, 20, width - 2 * margin, 28});
    folderLabel_->setFrame({margin, 52, width - 2 * margin, 18});
    const CGRect list{0, headerHeight, width, std::max<CGFloat>(0, height - headerHeight - footerHeight)};
    table_->setFrame(list);
    statusLabel_->setFrame(list.insetBy(margin, 0));
    statusLabel_->setHidden(statusLabel_->text().empty());
    cancel_->setFrame({margin, height - footerHeight + 12, width - 2 * margin, 44});
}

int MPMediaPickerController::numberOfRows(UITableView&, int) {
    return static_cast<int>(items_.size());
}

std::shared_ptr<UITableViewCell> MPMediaPickerController::cellForRow(UITableView& table,
                                                                     NSIndexPath indexPath) {
    auto cell = table.dequeueReusableCell(reuseIdentifier, indexPath);
    if (auto song = std::dynamic_pointer_cast<SongCell>(cell)) {
        const auto& item = items_.at(static_cast<std::size_t>(indexPath.row));
        song->title->setText(item.title.value_or(""));
        song->artist->setText(item.artist.value_or("Unknown Artist"));
    }
    return cell;
}

void MPMediaPickerController::didSelectRow(UITableView& table, NSIndexPath indexPath) {
    table.deselectRow(indexPath, true);
    if (delegate)
        delegate->didPickMediaItems(*this, {{items_.at(static_cast<std::size_t>(indexPath.row))}});
}

} // namespace UIKit
