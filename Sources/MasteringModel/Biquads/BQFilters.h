/*
 * Sorts the filter kinds by whether the gain enters their formula. Peaking and the shelves
 * recompute in setG; the others inherit the setG that only stores. The classes add no state: each
 * picks a formula, while settings, coefficients and histories stay in the base.
 */
#pragma once

#include "MasteringModel/Biquads/BQDSP.h"

namespace MasteringModel {

// The kinds whose coefficients depend on the gain G recompute when it changes.
class BQGainFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void setG(float gain) override;
};

class BQPeakingEQFilter : public BQGainFilter {
public:
    using BQGainFilter::BQGainFilter;
    void calculateCoefficients() override;
};

// The shelves' slope term is sqrt(A/Q)·sin(omega) (Biquads::ShelfSlope::squareRootOfQ).
class BQLowShelvingFilter : public BQGainFilter {
public:
    using BQGainFilter::BQGainFilter;
    void calculateCoefficients() override;
};

class BQHighShelvingFilter : public BQGainFilter {
public:
    using BQGainFilter::BQGainFilter;
    void calculateCoefficients() override;
};

// Set the frequency before Q: setQ is what recomputes here, and with the frequency still at 0 it
// installs a pass-through.
class BQLowpassFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void calculateCoefficients() override;
};

class BQHighpassFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void calculateCoefficients() override;
};

class BQBandpassFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void calculateCoefficients() override;
};

class BQBandpassQPeakGainFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void calculateCoefficients() override;
};

class BQNotchFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void calculateCoefficients() override;
};

class BQAllpassFilter : public BQDSP {
public:
    using BQDSP::BQDSP;
    void calculateCoefficients() override;
};

} // namespace MasteringModel
