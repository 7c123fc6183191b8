#pragma once

#include "AudioToolbox/AudioUnit/AURenderEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace AudioToolbox {

// The parameters of an audio unit as its screen sees them when the audio unit runs elsewhere (in
// a plug-in host, behind a channel of port values): one value per parameter, kept within the
// parameter's range. Values come in from the audio unit's side and go out when the screen edits
// them; observers hear of every change, whichever side made it. Main thread only.
class AUParameterMirror {
public:
    struct Parameter {
        AUParameterAddress address;
        std::string identifier;
        AUValue minValue;
        AUValue maxValue;
        AUValue initialValue;
    };
    // Hands a value the screen set to the audio unit's side.
    using Writer = std::function<void(AUParameterAddress, AUValue)>;
    using Observer = std::function<void(AUParameterAddress, AUValue)>;
    using ObserverToken = std::uint64_t;

    AUParameterMirror(std::vector<Parameter> parameters, Writer writer);

    const std::vector<Parameter>& parameters() const { return parameters_; }
    // The value of the parameter at `address`; nothing when there is none.
    std::optional<AUValue> value(AUParameterAddress address) const;

    // An edit on the screen: kept within range, stored, told to the observers and written to the
    // audio unit's side. A value that is not a finite number, or an unknown address, is refused.
    bool setValue(AUParameterAddress address, AUValue value);
    // A value from the audio unit's side: the same, except that it is never written back.
    bool receiveValue(AUParameterAddress address, AUValue value);

    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

private:
    bool store(AUParameterAddress address, AUValue value);
    std::vector<Parameter> parameters_;
    std::vector<AUValue> values_;
    Writer writer_;
    std::vector<std::pair<ObserverToken, Observer>> observers_;
    ObserverToken nextToken_ = 1;
};

} // namespace AudioToolbox
