#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class CADisplayLink;
class UIPanGestureRecognizer;
class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual int numberOfComponents(UIPickerView&) = 0;
    virtual int numberOfRows(UIPickerView&, int component) = 0;
};

class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::string titleForRow(UIPickerView&, int /*row*/, int /*component*/) { return ""; }
    // The user settled on `row` (a drag came to rest on it, or a tap chose it).
    virtual void didSelectRow(UIPickerView&, int /*row*/, int /*component*/) {}
};

// Spinning wheels of rows, one per component, side by side. The selected row of each wheel sits in
// the band across the middle; rows further away fade. Dragging a wheel turns it and lets it come
// to rest on the nearest row; tapping a row turns it into the band; a notch of the mouse wheel over
// a wheel turns it one row. The delegate hears only of
// choices the user makes, not of `selectRow`.
class UIPickerView : public UIView {
public:
    UIPickerView();
    explicit UIPickerView(const CGRect& frame);
    ~UIPickerView() override;

    UIPickerViewDataSource* dataSource = nullptr;
    UIPickerViewDelegate* delegate = nullptr;
    CGFloat rowHeight = 34;
    UIFont font = UIFont::systemFont(20);
    UIColor textColor = UIColor::labelColor();
    UIColor selectionColor = UIColor::hex(0x767680, 0.16);

    // Asks the data source again; selections past the new row counts move to the last row.
    void reloadAllComponents();
    int numberOfComponents() const { return static_cast<int>(rows_.size()); }
    int numberOfRows(int component) const;
    // The selected row of `component`, -1 when it has no rows.
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated);
    // The wheel's position in rows: the row in the band, fractional while it turns.
    double position(int component) const;
    // Where `row` of `component` is drawn now.
    CGRect rectForRow(int row, int component) const;

    // How long a wheel takes to come to rest.
    static constexpr double settleDuration = 0.25;

    CGSize intrinsicContentSize() const override;
    void draw(const CGRect& rect) override;
    bool scrollWheel(const UIScrollWheelEvent& wheel) override;

private:
    void setup();
    void handlePan(UIPanGestureRecognizer& pan);
    void handleTap(CGPoint point);
    int componentAt(CGPoint point) const;
    CGRect componentFrame(int component) const;
    void settle(int component, int row, bool animated, bool byUser);
    void step(double timestamp);

    std::vector<int> rows_;
    std::vector<int> selected_;
    std::vector<double> positions_;
    struct Settling {
        int component;
        int row;
        double from;
        double start; // timestamp the turn is timed from; negative until its first frame
        bool byUser;
    };
    std::vector<Settling> settling_;
    std::unique_ptr<CADisplayLink> displayLink_;
    int dragged_ = -1;
    double dragStart_ = 0;
    CGFloat wheelTravel_ = 0; // wheel motion not yet turned into a row
};

} // namespace UIKit
