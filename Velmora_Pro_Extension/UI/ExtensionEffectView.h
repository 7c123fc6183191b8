#pragma once

#include "MasteringFrontEnd/Cards/EffectView.h"

namespace VelmoraExtension {

// The preset card of the plug-in's screen: the application's card with the plug-in's own layout,
// the nib "ExtensionEffectView" of the plug-in's bundle, which also holds its pictures.
class ExtensionEffectView : public OVBasePackage::EffectView {
public:
    ExtensionEffectView();
    explicit ExtensionEffectView(const UIKit::CGRect& frame);

    const Foundation::Bundle& xibBundle() const override;
};

} // namespace VelmoraExtension
