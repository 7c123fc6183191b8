#include "AudioGraph/AudioEngine.h"

#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/GraphPipeline.h"
#include "AudioGraph/GraphTopology.h"
#include "AudioGraph/NodeTap.h"
#include "AudioGraph/NullDevice.h"
#include "AudioGraph/RenderPlan.h"
#include "AudioGraph/RtAudioDevice.h"
#include "AudioGraph/SPSCQueue.h"
#include "Foundation/Clock.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <semaphore>
#include <set>
#include <thread>

namespace AudioGraph {
namespace {

std::mutex registryMutex;
std::set<AudioEngine::Impl*>& registry() {
    static std::set<AudioEngine::Impl*> engines;
    return engines;
}

// Frames by which `node`'s output lags the sources feeding it: along the slowest path (a cycle is cut).
uint32_t latencyOf(const AVAudioNode::Pointer& node, std::set<AVAudioNode*>& visiting) {
    if (!node || !visiting.insert(node.get()).second)
        return 0;
    uint32_t slowest = 0;
    for (const auto& input : node->inputs())
        slowest = std::max(slowest, latencyOf(input, visiting));
    visiting.erase(node.get());
    return slowest + node->latencyFrames();
}

// An offline render times this many blocks of a plan before it spreads the plan over threads, and
// keeps to one thread when fewer blocks than the least are left.
constexpr int timedBlocksBeforePipelining = 4;
constexpr int leastPipelinedBlocks = 8;

std::shared_ptr<AudioDevice> makeSoundCard() {
    return std::make_shared<RtAudioDevice>();
}

std::mutex factoryMutex;
std::function<std::shared_ptr<AudioDevice>()>& deviceFactory() {
    static std::function<std::shared_ptr<AudioDevice>()> factory = makeSoundCard;
    return factory;
}

} // namespace

struct AudioEngine::Impl {
    std::recursive_mutex mutex; // control side only
    AVAudioNode::Pointer output;
    std::shared_ptr<AudioDevice> device;
    RenderSetup setup;
    bool deviceOpen = false;
    bool running = false;
    // While an offline render drives the graph on its caller's thread, no device may render it.
    bool offline = false;
    double openRate = 0;
    std::atomic<double> renderRate{44100};
    // Host times of the timeline: the host time of sample 0 at the rate rendered now (not a number
    // while rendering offline). A start sets it from the clock; the first cycle after it notes its
    // first frame, and its delivery puts that frame at the clock's time then, as a device may
    // stall before its first cycle.
    std::atomic<double> hostOrigin{std::numeric_limits<double>::quiet_NaN()};
    std::atomic<bool> anchorPending{false};
    std::atomic<int64_t> anchorFrame{-1}; // the first frame of the first cycle after a start
    std::atomic<int64_t> renderedEnd{0};  // the sample time after the last rendered frame

    // Render-thread side.
    RenderPlan* current = nullptr;
    int64_t sampleTime = 0;
    std::atomic<RenderPlan*> pending{nullptr};
    SPSCQueue<RenderPlan*> retired{256};
    std::vector<AVAudioNode::Pointer> controlNodes; // what the notifier delivers events of
    std::vector<std::shared_ptr<NodeTap>> controlTaps;

    // Delivers node events for real-time devices, woken by the render thread.
    std::counting_semaphore<1 << 20> wake{0};
    std::atomic<bool> wakeRequested{false};
    std::atomic<bool> quitting{false};
    std::thread notifier;

    // The render thread: the plan to render, after picking up a new one. The old plan goes back to
    // the control side; if its queue is full the plan is kept, never freed here.
    RenderPlan* takePendingPlan() {
        if (RenderPlan* next = pending.exchange(nullptr, std::memory_order_acq_rel)) {
            if (current && !retired.push(current)) {
                pending.store(next);
            } else {
                if (timing.plan == current)
                    timing.plan = nullptr; // a retired plan's address may come back for another
                current = next;
            }
        }
        return current;
    }

    // An offline render measures what each unit of a new plan costs before it spreads the plan
    // over threads; the render thread times the cycles of `plan` into `costs` (by first step).
    struct Timing {
        const RenderPlan* plan = nullptr;
        std::vector<double> costs;
    } timing;
    void renderTimed(RenderPlan& plan, RenderCycle& cycle) {
        using Clock = std::chrono::steady_clock;
        for (size_t step = 0; step < plan.steps.size();) {
            const size_t next = plan.nextUnit(step);
            const auto start = Clock::now();
            plan.renderSteps(step, next, cycle, 0, plan.renderThreadScratch);
            timing.costs[step] += std::chrono::duration<double>(Clock::now() - start).count();
            step = next;
        }
    }

    // Hand-pulled and offline cycles run on an ordinary thread: their events are delivered at once,
    // under the lock the notifier thread (still running from an earlier real-time start) delivers
    // under.
    void deliverOnThisThread(RenderPlan& plan) {
        std::lock_guard lock(mutex);
        anchorFirstCycle(plan.sampleRate);
        for (const auto& node : plan.nodes)
            node->deliverEvents();
        for (const auto& tap : plan.taps)
            tap->deliver();
    }

    void drainRetired() {
        while (auto plan = retired.pop())
            delete *plan;
    }

    void rebuild() {
        std::lock_guard lock(mutex);
        auto plan = RenderPlan::compile(output, setup);
        for (const auto& node : plan->nodes)
            node->noteAttachment(+1);
        for (const auto& node : controlNodes)
            node->noteAttachment(-1);
        controlNodes = plan->nodes;
        controlTaps = plan->taps;
        drainRetired();
        delete pending.exchange(plan.release());
    }

    // Places the timeline on the clock: `frame` is rendered now.
    void anchorHostTimes(int64_t frame, double rate) {
        hostOrigin = Foundation::Clock::currentTime() - double(frame) / rate;
    }
    // After the first cycle of a start: its first frame is rendered now.
    void anchorFirstCycle(double rate) {
        if (!anchorPending.load())
            return;
        const int64_t frame = anchorFrame.exchange(-1);
        if (frame < 0)
            return; // not rendered yet
        anchorPending = false;
        anchorHostTimes(frame, rate);
    }

    void deliverEvents() {
        std::lock_guard lock(mutex);
        anchorFirstCycle(renderRate.load());
        for (const auto& node : controlNodes)
            node->deliverEvents();
        for (const auto& tap : controlTaps)
            tap->deliver();
    }

    void startNotifier() {
        if (notifier.joinable())
            return;
        notifier = std::thread([this] {
            for (;;) {
                wake.acquire();
                if (quitting)
                    return;
                wakeRequested = false;
                deliverEvents();
            }
        });
    }

    void setSetup(const RenderSetup& newSetup) {
        setup = newSetup;
        renderRate = newSetup.sampleRate;
        rebuild();
    }

    // Switches devices off before the render thread's state is touched by anyone else.
    void closeDevice() {
        if (device && deviceOpen)
            device->close();
        deviceOpen = false;
        running = false;
    }
};

AudioEngine::AudioEngine() : AudioEngine(nullptr) {}

AudioEngine::AudioEngine(std::shared_ptr<AudioDevice> device) : impl_(std::make_unique<Impl>()) {
    if (!device) {
        std::lock_guard lock(factoryMutex);
        device = deviceFactory()();
    }
    impl_->device = std::move(device);
    const double rate = AudioSettings::sampleRate();
    impl_->setup = RenderSetup{rate, AudioSettings::ioBufferFrames(rate), !impl_->device->isRealTime()};
    impl_->renderRate = rate;
    std::lock_guard lock(registryMutex);
    registry().insert(impl_.get());
}

AudioEngine::~AudioEngine() {
    {
        std::lock_guard lock(registryMutex);
        registry().erase(impl_.get());
    }
    impl_->closeDevice();
    for (const auto& node : impl_->controlNodes)
        node->noteAttachment(-1);
    if (impl_->notifier.joinable()) {
        impl_->quitting = true;
        impl_->wake.release();
        impl_->notifier.join();
    }
    impl_->drainRetired();
    delete impl_->pending.exchange(nullptr);
    delete impl_->current;
}

void AudioEngine::setDeviceFactory(std::function<std::shared_ptr<AudioDevice>()> factory) {
    std::lock_guard lock(factoryMutex);
    deviceFactory() = factory ? std::move(factory) : makeSoundCard;
}

void AudioEngine::setOutput(AVAudioNode::Pointer node) {
    std::lock_guard lock(impl_->mutex);
    impl_->output = std::move(node);
    impl_->rebuild();
}

AVAudioNode::Pointer AudioEngine::output() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->output;
}

std::shared_ptr<AudioDevice> AudioEngine::device() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->device;
}

void AudioEngine::start() {
    std::lock_guard lock(impl_->mutex);
    auto& impl = *impl_;
    // The render pulls every cycle itself; a device opened now would take cycles from it.
    if (impl.offline)
        return;
    const double rate = AudioSettings::sampleRate();
    if (impl.running && impl.openRate == rate)
        return;
    if (impl.deviceOpen && impl.openRate != rate)
        impl.closeDevice();
    if (impl.device->isRealTime())
        impl.startNotifier();
    const uint32_t frames = AudioSettings::ioBufferFrames(rate);
    std::string error;
    if (!impl.deviceOpen) {
        // The plan must be at the device's rate before the first callback.
        if (impl.device)
            impl.device->close();
        impl.setSetup(RenderSetup{rate, std::max<uint32_t>(frames, 4096), !impl.device->isRealTime()});
        if (!impl.device->open(rate, frames, *this, error)) {
            Foundation::NSLog("AudioGraph > No audio output could be opened (" + error +
                              "), rendering into the null device");
            impl.device = std::make_shared<NullDevice>();
            impl.startNotifier();
            impl.setSetup(RenderSetup{rate, std::max<uint32_t>(frames, 4096), false});
            if (!impl.device->open(rate, frames, *this, error))
                throw AudioGraphError("cannot open output: " + error);
        }
        impl.deviceOpen = true;
        impl.openRate = rate;
    }
    impl.anchorHostTimes(impl.renderedEnd.load(), rate);
    impl.anchorFrame = -1;
    impl.anchorPending = true;
    if (!impl.device->start(error))
        throw AudioGraphError("cannot start output: " + error);
    impl.running = true;
}

void AudioEngine::pause() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->running)
        impl_->device->stop();
    impl_->running = false;
}

void AudioEngine::stop() {
    std::lock_guard lock(impl_->mutex);
    impl_->closeDevice();
}

void AudioEngine::reset() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->offline)
        return; // the render thread owns the nodes' state until it ends
    const bool wasRunning = impl_->running;
    if (wasRunning)
        impl_->device->stop();
    for (const auto& node : impl_->controlNodes)
        node->resetState();
    if (wasRunning) {
        std::string error;
        impl_->running = impl_->device->start(error);
    }
}

bool AudioEngine::isRunning() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running;
}

double AudioEngine::renderSampleRate() const {
    return impl_->renderRate.load();
}

void AudioEngine::renderCycle(float* left, float* right, uint32_t frames) {
    auto& impl = *impl_;
    RenderPlan* plan = impl.takePendingPlan();
    if (!plan || !plan->renders()) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    bool eventsPending = false;
    if (impl.anchorPending.load(std::memory_order_acquire)) {
        int64_t none = -1;
        impl.anchorFrame.compare_exchange_strong(none, impl.sampleTime);
        eventsPending = true;
    }
    const double hostOrigin = impl.hostOrigin.load(std::memory_order_relaxed);
    for (uint32_t done = 0; done < frames;) {
        const uint32_t chunk = std::min(frames - done, plan->maximumFrames);
        RenderCycle cycle{chunk, false, impl.sampleTime, hostOrigin};
        if (impl.timing.plan == plan)
            impl.renderTimed(*plan, cycle);
        else
            plan->renderSteps(0, plan->steps.size(), cycle, 0, plan->renderThreadScratch);
        const StereoBlock result = plan->block(plan->steps.size() - 1, chunk);
        std::copy(result.left, result.left + chunk, left + done);
        std::copy(result.right, result.right + chunk, right + done);
        eventsPending = eventsPending || cycle.eventsPending;
        impl.sampleTime += chunk;
        done += chunk;
    }
    impl.renderedEnd.store(impl.sampleTime, std::memory_order_release);
    if (!eventsPending)
        return;
    if (plan->synchronous)
        impl.deliverOnThisThread(*plan);
    else if (!impl.wakeRequested.exchange(true))
        impl.wake.release();
}

void AudioEngine::renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                               const std::function<void()>& prerender,
                               const std::function<void(double)>& progress) {
    const AVFoundation::AVAudioFormat format = file.processingFormat();
    if (maximumFrameCount == 0)
        throw AudioGraphError("cannot render: maximum frame count is 0");
    if (!(format.sampleRate > 0) || format.channelCount == 0)
        throw AudioGraphError("cannot render: the file has no processing format");
    uint32_t latency = 0;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->offline)
            throw AudioGraphError("cannot render: another offline render is running");
        impl_->closeDevice();
        impl_->offline = true;
        impl_->anchorPending = false;
        impl_->hostOrigin = std::numeric_limits<double>::quiet_NaN();
        impl_->setSetup(RenderSetup{format.sampleRate, maximumFrameCount, true});
        for (const auto& node : impl_->controlNodes)
            node->resetState();
        std::set<AVAudioNode*> visiting;
        latency = latencyOf(impl_->output, visiting);
    }
    // Whatever happens, the engine ends stopped and back in real-time mode.
    struct BackToRealTime {
        Impl& impl;
        ~BackToRealTime() {
            std::lock_guard lock(impl.mutex);
            impl.offline = false;
            const double rate = AudioSettings::sampleRate();
            impl.setSetup(RenderSetup{rate, std::max<uint32_t>(AudioSettings::ioBufferFrames(rate), 4096),
                                      !impl.device->isRealTime()});
        }
    } backToRealTime{*impl_};

    if (prerender)
        prerender();
    const double exact = format.sampleRate * duration;
    const int64_t total = std::isfinite(exact) && exact > 0 ? int64_t(std::trunc(exact)) : 0;
    AVFoundation::AVAudioPCMBuffer buffer(format, maximumFrameCount);
    std::vector<float> left(maximumFrameCount), right(maximumFrameCount);
    // The file starts with the sources' first frame, not with the frames the graph's delays hold.
    for (uint32_t skipped = 0; skipped < latency;) {
        const uint32_t frames = std::min(maximumFrameCount, latency - skipped);
        renderCycle(left.data(), right.data(), frames);
        skipped += frames;
    }
    int64_t written = 0;
    const auto write = [&](const float* renderedLeft, const float* renderedRight, uint32_t frames) {
        if (format.channelCount == 1) {
            float* mono = buffer.channelData(0);
            for (uint32_t i = 0; i < frames; ++i)
                mono[i] = 0.5f * (renderedLeft[i] + renderedRight[i]);
        } else {
            std::copy_n(renderedLeft, frames, buffer.channelData(0));
            std::copy_n(renderedRight, frames, buffer.channelData(1));
            for (uint32_t c = 2; c < format.channelCount; ++c)
                std::fill_n(buffer.channelData(c), frames, 0.0f);
        }
        buffer.setFrameLength(frames);
        AVFoundation::AVError error;
        if (!file.write(buffer, &error))
            throw AudioGraphError("cannot write rendered audio: " + error.message);
        written += frames;
        if (progress)
            progress(written == total ? 1.0 : double(written) / double(total));
    };
    // A plan's first blocks render here, timed; the rest is spread over a pipeline of threads,
    // while this thread writes. A new plan stops the pipeline at a block boundary and starts over.
    const size_t stages = GraphPipeline::availableStages();
    Impl& impl = *impl_;
    struct StopTiming {
        Impl& impl;
        ~StopTiming() { impl.timing.plan = nullptr; }
    } stopTiming{impl};
    int timedBlocks = 0;
    bool pipelineStalled = false;
    while (written < total) {
        const int64_t remaining = total - written;
        RenderPlan* plan = impl.takePendingPlan();
        if (stages > 0 && plan && plan->renders() && plan != impl.timing.plan) {
            impl.timing.plan = plan;
            impl.timing.costs.assign(plan->steps.size(), 0.0);
            timedBlocks = 0;
        }
        if (stages == 0 || !plan || impl.timing.plan != plan || timedBlocks < timedBlocksBeforePipelining ||
            remaining < int64_t(leastPipelinedBlocks) * maximumFrameCount || pipelineStalled) {
            const auto frames = uint32_t(std::min<int64_t>(maximumFrameCount, remaining));
            renderCycle(left.data(), right.data(), frames);
            ++timedBlocks;
            write(left.data(), right.data(), frames);
            pipelineStalled = false;
            continue;
        }
        const int64_t before = written;
        GraphPipeline pipeline(*plan, impl.timing.costs, stages);
        pipeline.render(
            {impl.sampleTime, maximumFrameCount, remaining},
            [&](const StereoBlock& block, bool eventsPending) {
                impl.sampleTime += block.frames;
                impl.renderedEnd.store(impl.sampleTime, std::memory_order_release);
                if (eventsPending)
                    impl.deliverOnThisThread(*plan);
                write(block.left, block.right, block.frames);
            },
            [&impl] { return impl.pending.load(std::memory_order_acquire) != nullptr; });
        // A new plan that stays pending must not keep the pipeline from every block.
        pipelineStalled = written == before;
    }
}

namespace GraphTopology {

void changed() {
    std::lock_guard lock(registryMutex);
    for (AudioEngine::Impl* engine : registry())
        engine->rebuild();
}

} // namespace GraphTopology
} // namespace AudioGraph
