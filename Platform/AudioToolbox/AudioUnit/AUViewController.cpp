/*
 * Stores the parameters before calling parametersDidChange(), so an override already finds them
 * through parameters().
 */
#include "AudioToolbox/AudioUnit/AUViewController.h"

namespace AudioToolbox {

void AUViewController::setParameters(std::shared_ptr<AUParameterMirror> parameters) {
    parameters_ = std::move(parameters);
    parametersDidChange();
}

} // namespace AudioToolbox
