#pragma once

#include "Foundation/DispatchQueue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace VelmoraPro {

// Named handlers per event, notified on the main queue with an optional position in seconds.
// Shared by the now-playing manager and the overseer, which keep the same kind of table.
template <typename Event> class EventSubscriptions {
public:
    using Handler = std::function<void(std::optional<double>)>;

    // An empty name is ignored; a handler replaces an earlier one of the same name.
    void subscribeTo(Event event, const std::string& name, Handler handler) {
        if (name.empty()) {
            return;
        }
        (*table_)[event][name] = std::move(handler);
    }

    void unsubscribe(const std::string& name) {
        for (auto& [event, handlers] : *table_) {
            handlers.erase(name);
        }
    }

    // Calls every handler of the event from one main-queue task, over the table as it is then.
    void notifySubscribers(Event event, std::optional<double> position) {
        Foundation::DispatchQueue::main().async([table = table_, event, position] {
            const auto found = table->find(event);
            if (found == table->end()) {
                return;
            }
            const auto handlers = found->second;
            for (const auto& [name, handler] : handlers) {
                handler(position);
            }
        });
    }

private:
    std::shared_ptr<std::map<Event, std::map<std::string, Handler>>> table_ =
        std::make_shared<std::map<Event, std::map<std::string, Handler>>>();
};

} // namespace VelmoraPro
