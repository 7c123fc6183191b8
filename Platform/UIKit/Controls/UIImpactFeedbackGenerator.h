#pragma once

namespace UIKit {

enum class UIImpactFeedbackStyle { light, medium, heavy, soft, rigid };

// Stands in for the phone's haptic engine: a desktop has none, so impacts are only counted.
class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyle::medium)
        : style_(style) {}
    void prepare() { prepared_ = true; }
    void impactOccurred();
    void impactOccurred(double intensity);

    UIImpactFeedbackStyle style() const { return style_; }
    bool isPrepared() const { return prepared_; }
    int impactCount() const { return impacts_; }
    // Impacts of every generator in the process.
    static int totalImpactCount();

private:
    UIImpactFeedbackStyle style_;
    bool prepared_ = false;
    int impacts_ = 0;
};

} // namespace UIKit
