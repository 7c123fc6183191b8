/*
 * Keeps one clamped value per parameter and tells observers of each accepted one. Both setValue()
 * and receiveValue() go through store(); only setValue() then calls the writer, which keeps
 * incoming values from echoing back.
 */
#include "AudioToolbox/AudioUnit/AUParameterMirror.h"

#include <algorithm>
#include <cmath>

namespace AudioToolbox {

AUParameterMirror::AUParameterMirror(std::vector<Parameter> parameters, Writer writer)
    : parameters_(std::move(parameters)), writer_(std::move(writer)) {
    // values_ runs parallel to parameters_: one index names the same parameter in both.
    values_.reserve(parameters_.size());
    for (const auto& parameter : parameters_)
        values_.push_back(parameter.initialValue);
}

std::optional<AUValue> AUParameterMirror::value(AUParameterAddress address) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].address == address)
            return values_[i];
    }
    return std::nullopt;
}

bool AUParameterMirror::setValue(AUParameterAddress address, AUValue value) {
    if (!store(address, value))
        return false;
    // Reads the stored value back, so the writer gets the clamped one: with a range of 0 to 1, an
    // edit of 1.5 is written as 1.
    if (writer_)
        writer_(address, *this->value(address));
    return true;
}

bool AUParameterMirror::receiveValue(AUParameterAddress address, AUValue value) {
    return store(address, value);
}

bool AUParameterMirror::store(AUParameterAddress address, AUValue value) {
    // NaN would pass through the clamp unchanged, so it has to be stopped here.
    if (!std::isfinite(value))
        return false;
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].address != address)
            continue;
        values_[i] = std::clamp(value, parameters_[i].minValue, parameters_[i].maxValue);
        // An observer may add or remove observers while it is told.
        const auto observers = observers_;
        // An observer removed during this round is still called, because the copy holds it.
        for (const auto& [token, observer] : observers) {
            if (observer)
                observer(address, values_[i]);
        }
        return true;
    }
    return false;
}

AUParameterMirror::ObserverToken AUParameterMirror::addObserver(Observer observer) {
    // Tokens count up from 1 and are not reused after removal.
    const ObserverToken token = nextToken_++;
    observers_.emplace_back(token, std::move(observer));
    return token;
}

void AUParameterMirror::removeObserver(ObserverToken token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

} // namespace AudioToolbox
