#include "AudioGraph/GraphPipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace AudioGraph {
namespace {

// Most stages a pipeline is cut into: beyond six, the hand-overs cost more than they spread.
constexpr size_t mostStages = 6;

// How far a stage has got: the blocks it has finished, and whether it will finish more. While the
// stage works on a block, a waiter watches for it for a while rather than sleep, as the block is a
// hand-over away; a stage that waits itself is waited for asleep, so a pipeline held up further on
// (by a slow file) does not keep cores busy.
class Progress {
public:
    enum class Wait { ready, ended, stopped };

    void began() { working_.store(true, std::memory_order_relaxed); }
    void finished(int64_t blocks) {
        working_.store(false, std::memory_order_relaxed);
        publish(blocks_, blocks);
    }
    // No block from `blocks` on will be finished.
    void endAt(int64_t blocks) { publish(end_, blocks); }
    void stop() { publish(stopped_, 1); }
    // Until block `block` is finished, will never be, or the pipeline stops.
    Wait waitFor(int64_t block) {
        const auto watchedUntil = std::chrono::steady_clock::now() + watchTime;
        while (!settled(block) && working_.load(std::memory_order_relaxed) &&
               std::chrono::steady_clock::now() < watchedUntil)
            pause();
        if (!settled(block)) {
            std::unique_lock lock(mutex_);
            ++sleepers_;
            changed_.wait(lock, [&] { return settled(block); });
            --sleepers_;
        }
        if (stopped_.load(std::memory_order_acquire))
            return Wait::stopped;
        return blocks_.load(std::memory_order_acquire) > block ? Wait::ready : Wait::ended;
    }

private:
    static constexpr auto watchTime = std::chrono::microseconds(1000);

    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    bool settled(int64_t block) const {
        return stopped_.load(std::memory_order_acquire) || blocks_.load(std::memory_order_acquire) > block ||
               end_.load(std::memory_order_acquire) <= block;
    }
    // Under the lock, so a waiter about to sleep cannot miss the change.
    void publish(std::atomic<int64_t>& field, int64_t value) {
        {
            std::lock_guard lock(mutex_);
            field.store(value, std::memory_order_release);
            if (sleepers_ == 0)
                return;
        }
        changed_.notify_all();
    }

    std::atomic<int64_t> blocks_{0};
    std::atomic<int64_t> end_{std::numeric_limits<int64_t>::max()};
    std::atomic<int64_t> stopped_{0};
    std::atomic<bool> working_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int sleepers_ = 0;
};

// The costs of consecutive units cut into the fewest groups whose largest sum is as small as any
// cut into at most `groups` groups allows; returns the index of each group's first unit.
std::vector<size_t> balancedCut(const std::vector<double>& costs, size_t groups) {
    const size_t n = costs.size();
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + std::max(0.0, costs[i]);
    const double infinity = std::numeric_limits<double>::infinity();
    // largest[g][j]: the smallest largest sum of the first j units cut into g groups.
    std::vector<std::vector<double>> largest(groups + 1, std::vector<double>(n + 1, infinity));
    largest[0][0] = 0;
    for (size_t g = 1; g <= groups; ++g)
        for (size_t j = 1; j <= n; ++j)
            for (size_t i = g - 1; i < j; ++i)
                largest[g][j] = std::min(largest[g][j], std::max(largest[g - 1][i], prefix[j] - prefix[i]));
    double best = infinity;
    for (size_t g = 1; g <= groups; ++g)
        best = std::min(best, largest[g][n]);
    // Sums differ from the table's in their last bits when added up in another order.
    const double limit = best * (1 + 1e-9);
    std::vector<size_t> firsts{0};
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double cost = std::max(0.0, costs[i]);
        if (i > 0 && sum + cost > limit && firsts.size() < groups) {
            firsts.push_back(i);
            sum = 0;
        }
        sum += cost;
    }
    return firsts;
}

} // namespace

size_t GraphPipeline::availableStages() {
    const unsigned cores = std::thread::hardware_concurrency();
    // The calling thread writes what the stages render.
    return cores < 2 ? 0 : std::min<size_t>(mostStages, cores - 1);
}

GraphPipeline::GraphPipeline(RenderPlan& plan, const std::vector<double>& unitCosts, size_t stages)
    : plan_(plan) {
    // Stages may cut a cascade of sections, each section costing its share of the cascade.
    std::vector<double> costs(plan.steps.size(), 0.0);
    for (size_t step = 0; step < plan.steps.size(); step = plan.nextUnit(step)) {
        const size_t length = plan.steps[step].cascade;
        const double cost = step < unitCosts.size() ? unitCosts[step] : 0.0;
        for (size_t section = step; section < step + length; ++section)
            costs[section] = cost / double(length);
    }
    if (!costs.empty())
        for (size_t first : balancedCut(costs, std::max<size_t>(stages, 1))) {
            plan.splitCascadeAt(first);
            bounds_.push_back(first);
        }
    bounds_.push_back(plan.steps.size());
    // Room for every stage and the calling thread to work on a block of their own, and as many
    // again for the stages before the slowest to run ahead, so they may sleep while they wait.
    plan.reserveSlots(2 * this->stages() + 2);
}

GraphPipeline::~GraphPipeline() {
    plan_.releaseExtraSlots();
}

void GraphPipeline::render(const Blocks& blocks, const std::function<void(const StereoBlock&, bool)>& consume,
                           const std::function<bool()>& interrupted) {
    const size_t stageCount = stages();
    const int64_t blockCount = (blocks.frames + blocks.blockFrames - 1) / blocks.blockFrames;
    if (stageCount == 0 || blockCount <= 0)
        return;
    const size_t slots = plan_.slots();
    const auto framesOf = [&](int64_t block) {
        return uint32_t(std::min<int64_t>(blocks.blockFrames, blocks.frames - block * blocks.blockFrames));
    };
    std::vector<Progress> progress(stageCount); // progress[s]: the blocks stage s has finished
    Progress consumed;
    std::vector<uint8_t> eventsPending(slots, 0);
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto stopEveryStage = [&] {
        for (auto& stage : progress)
            stage.stop();
        consumed.stop();
    };
    const auto fail = [&](std::exception_ptr error) {
        {
            std::lock_guard lock(failureMutex);
            if (!failure)
                failure = error;
        }
        stopEveryStage();
    };

    const auto runStage = [&](size_t s) {
        try {
            RenderPlan::Scratch scratch(plan_);
            for (int64_t block = 0;; ++block) {
                if (s == 0) {
                    if (block == blockCount || interrupted()) {
                        progress[0].endAt(block);
                        return;
                    }
                    // The slot is free once the block rendered into it before has been consumed.
                    if (block >= int64_t(slots) &&
                        consumed.waitFor(block - int64_t(slots)) != Progress::Wait::ready)
                        return;
                } else {
                    const Progress::Wait wait = progress[s - 1].waitFor(block);
                    if (wait == Progress::Wait::ended)
                        progress[s].endAt(block);
                    if (wait != Progress::Wait::ready)
                        return;
                }
                progress[s].began();
                const size_t slot = size_t(block % int64_t(slots));
                RenderCycle cycle{framesOf(block), false, blocks.firstSample + block * blocks.blockFrames,
                                  std::numeric_limits<double>::quiet_NaN()};
                plan_.renderSteps(bounds_[s], bounds_[s + 1], cycle, slot, scratch);
                if (cycle.eventsPending)
                    eventsPending[slot] = 1;
                progress[s].finished(block + 1);
            }
        } catch (...) {
            fail(std::current_exception());
        }
    };

    {
        std::vector<std::jthread> threads;
        // However this scope is left, every stage stops before the pipeline's state goes.
        struct StopAll {
            const decltype(stopEveryStage)& stop;
            std::vector<std::jthread>& threads;
            ~StopAll() {
                stop();
                threads.clear();
            }
        } stopAll{stopEveryStage, threads};
        for (size_t s = 0; s < stageCount; ++s)
            threads.emplace_back(runStage, s);
        const size_t last = plan_.steps.size() - 1;
        for (int64_t block = 0;; ++block) {
            if (progress[stageCount - 1].waitFor(block) != Progress::Wait::ready)
                break;
            const size_t slot = size_t(block % int64_t(slots));
            const bool events = eventsPending[slot] != 0;
            eventsPending[slot] = 0;
            try {
                consume(plan_.block(last, framesOf(block), slot), events);
            } catch (...) {
                fail(std::current_exception());
                break;
            }
            consumed.finished(block + 1);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace AudioGraph
