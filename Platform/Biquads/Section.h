#pragma once

#include "Biquads/BiquadDesign.h"
#include "Biquads/DirectForm.h"
#include "Biquads/StateVariableForm.h"

#include <cstdint>

namespace Biquads {

// One second-order section as it runs, over one channel or one vector of channels that go through
// the same arithmetic together (`Frame`): the installed coefficients, the samples it keeps and the
// glide under way. A glide moves the section through the state-variable form from where it was to
// the installed coefficients (see StateVariableForm.h); the direct form, its feedback terms summed
// in the family's `order`, takes over where the glide ends.
template <typename FrameType, FeedbackOrder feedbackOrder> class Section {
public:
    using Frame = FrameType;
    static constexpr FeedbackOrder order = feedbackOrder;

    // Runs `c` from the next frame on; a glide under way goes on toward it.
    void install(const BiquadCoefficients& c) {
        taps_ = {frameOf<Frame>(c.b0), frameOf<Frame>(c.b1), frameOf<Frame>(c.b2), frameOf<Frame>(c.a1),
                 frameOf<Frame>(c.a2)};
        form_ = stateVariableForm(c);
    }
    // The installed coefficients in the state-variable form.
    const StateVariableForm& installedForm() const { return form_; }
    // The section the next frame goes through, in the state-variable form: the installed
    // coefficients', or the point the glide under way has reached.
    StateVariableForm formInUse() const {
        return glideLeft_ == 0 ? form_ : formAfter(glideLength_ - glideLeft_);
    }

    // From the next frame on, moves the section from `start` to the installed coefficients over
    // `frames` frames. A section that is not gliding takes its state there from the samples it
    // keeps; one that is goes on with the state its glide carries.
    void glideFrom(const StateVariableForm& start, uint32_t frames) {
        if (glideLeft_ == 0) {
            glideState_ = stateOfHistory(start, history_.x1, history_.x2, history_.y1, history_.y2);
        }
        glideStart_ = start;
        glideLength_ = frames;
        glideLeft_ = frames;
    }
    // The frames of the glide under way that are still to come; 0 when none is.
    uint32_t glideLeft() const { return glideLeft_; }

    // Forgets the kept samples and the glide.
    void reset() {
        history_ = {};
        glideState_ = {};
        glideLeft_ = 0;
    }

    // Takes frame x through the section; returns what it gives.
    Frame step(Frame x) {
        if (glideLeft_ == 0) {
            return stepDirectForm<order>(taps_, history_, x);
        }
        --glideLeft_;
        const Frame y = advance(formAfter(glideLength_ - glideLeft_), glideState_, x);
        remember(history_, x, y);
        return y;
    }

    // A section that a sample which is not a finite number spoiled starts again from silence.
    void forgetIfSpoiled() {
        if (Biquads::forgetIfSpoiled(history_, glideState_.band, glideState_.low)) {
            glideState_ = {};
        }
    }

    // What the direct form runs on, for a loop that runs it without a glide under way.
    const BiquadTaps<Frame>& taps() const { return taps_; }
    BiquadHistory<Frame>& history() { return history_; }

private:
    // The glide's section after its frame `done` (1 to its length).
    StateVariableForm formAfter(uint32_t done) const {
        return stateVariableFormBetween(glideStart_, form_, glideReached(done, glideLength_));
    }

    BiquadTaps<Frame> taps_ = {frameOf<Frame>(1), frameOf<Frame>(0), frameOf<Frame>(0), frameOf<Frame>(0),
                               frameOf<Frame>(0)};
    StateVariableForm form_;
    BiquadHistory<Frame> history_;
    StateVariableForm glideStart_;
    uint32_t glideLength_ = 0;
    uint32_t glideLeft_ = 0;
    StateVariableState<Frame> glideState_;
};

} // namespace Biquads
