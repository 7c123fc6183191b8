// Reading the longest JSON text accepted (8 MB) in each shape a reply or a settings file can take.
// Every shape is read in time linear in its length. The figures are per whole text: the times are
// those of reading it into a value and destroying that value, which a caller that reads a text and
// lets its value go pays both; parse_ms and destroy_ms are the thread's CPU time of each apart.
// The first reading in a process is left out of them (see BM_Read).

#include "Foundation/JSON.h"
#include "support/LongestJSON.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Foundation::JSONSerialization;
using TestSupport::longestArrayOf;

std::string objectOfManyKeys() {
    std::string text = "{";
    for (int i = 0; text.size() < JSONSerialization::maximumLength - 16; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    return text + "}";
}

std::string oneLongString() {
    return "\"" + std::string(JSONSerialization::maximumLength - 2, 'a') + "\"";
}

std::string nestedToTheLimit() {
    const int depth = JSONSerialization::maximumDepth - 1;
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

double threadCPUSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_Read(benchmark::State& state, const std::string& text) {
    // Once untimed: the first reading of a large value in a process also pays for the memory the
    // system hands it, page by page, which on a virtual machine can cost more than the reading.
    if (!JSONSerialization::jsonObject(text))
        std::abort();
    double parsing = 0;
    double destroying = 0;
    for (auto _ : state) {
        const double start = threadCPUSeconds();
        auto value = JSONSerialization::jsonObject(text);
        if (!value)
            std::abort();
        benchmark::DoNotOptimize(value);
        const double read = threadCPUSeconds();
        value.reset();
        benchmark::ClobberMemory();
        destroying += threadCPUSeconds() - read;
        parsing += read - start;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["parse_ms"] = benchmark::Counter(parsing * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["destroy_ms"] = benchmark::Counter(destroying * 1e3, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(BM_Read, SmallObjects, longestArrayOf(R"({"a":[1]})"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Numbers, longestArrayOf("1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Floats, longestArrayOf("-1.2345678e-9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, ObjectsInArrays, longestArrayOf(R"([{"b":{}}])"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, NestedArrays, longestArrayOf("[[[[]]]]"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, NestedToTheLimit, longestArrayOf(nestedToTheLimit()))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, ShortStrings, longestArrayOf(R"("text")"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, EscapedStrings, longestArrayOf(R"("a\"\n\u00e9\ud83c\udfb5")"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, UTF8Strings,
                  longestArrayOf("\"d\xC3\xA9j\xC3\xA0 \xE2\x99\xAA \xF0\x9F\x8E\xB5\""))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, ManyKeys, objectOfManyKeys())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, OneLongString, oneLongString())->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
