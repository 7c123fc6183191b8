#include "Velmora_Pro/Export/ExtraRenderTime.h"

#include <algorithm>
#include <mutex>
#include <random>

namespace VelmoraPro {

namespace {
std::mutex sourceMutex;
std::function<uint64_t()> injectedSource;

uint64_t systemDraw() {
    static std::mutex engineMutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::lock_guard lock(engineMutex);
    return std::uniform_int_distribution<uint64_t>(0, extraRenderTimeDrawLimit)(engine);
}
} // namespace

double extraRenderTime(uint64_t draw) {
    draw = std::min(draw, extraRenderTimeDrawLimit);
    if (draw == extraRenderTimeDrawLimit)
        return 5.0;
    return 1.0 + 4.0 * double(draw) / double(extraRenderTimeDrawLimit);
}

void setExtraRenderTimeSource(std::function<uint64_t()> source) {
    std::lock_guard lock(sourceMutex);
    injectedSource = std::move(source);
}

double drawExtraRenderTime() {
    std::function<uint64_t()> source;
    {
        std::lock_guard lock(sourceMutex);
        source = injectedSource;
    }
    return extraRenderTime(source ? source() : systemDraw());
}

} // namespace VelmoraPro
