#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

// Cells by reuse identifier: made by a registered factory (or default-made) when none waits, handed
// out again once they scroll away. `Cell` has reuseIdentifier(), prepareForReuse() and removeFromSuperview().
template <typename Cell> class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<Cell>(const std::string& identifier)>;

    void registerCell(const std::string& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
    }

    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto& queue = queues_[identifier];
        if (!queue.empty()) {
            auto cell = queue.back();
            queue.pop_back();
            cell->prepareForReuse();
            return cell;
        }
        auto factory = factories_.find(identifier);
        return factory != factories_.end() ? factory->second(identifier) : std::make_shared<Cell>(identifier);
    }

    void enqueue(std::shared_ptr<Cell> cell) {
        cell->removeFromSuperview();
        queues_[cell->reuseIdentifier()].push_back(std::move(cell));
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> queues_;
};

} // namespace UIKit
