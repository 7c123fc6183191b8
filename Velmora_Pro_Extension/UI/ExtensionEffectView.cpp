/*
 * Points the inherited card at the plug-in's bundle, both for its layout and for whatever the base
 * reads through xibBundle.
 */
#include "Velmora_Pro_Extension/UI/ExtensionEffectView.h"

#include "MasteringFrontEnd/Cards/EffectViewNib.h"
#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"

namespace VelmoraExtension {

ExtensionEffectView::ExtensionEffectView() : ExtensionEffectView(UIKit::CGRect{}) {}

ExtensionEffectView::ExtensionEffectView(const UIKit::CGRect& frame) : EffectView(frame) {
    // The nib is registered at every construction, with the folder the bundle has at that moment.
    OVBasePackage::registerEffectCardNib("ExtensionEffectView", extensionBundle().resourcePath().string());
}

const Foundation::Bundle& ExtensionEffectView::xibBundle() const {
    return extensionBundle();
}

} // namespace VelmoraExtension
