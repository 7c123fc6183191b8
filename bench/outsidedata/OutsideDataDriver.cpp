// outside-data-driver pasteboard NAME   reads the pasteboard NAME as the application does
// outside-data-driver upload FILE       uploads FILE to the transcription backend of the runtime
//                                       settings and waits for the job to end
// outside-data-driver idle              does nothing: the process's own memory, for comparison
// Each prints one line; bench/comparisons/outside-data-memory.sh measures its peak memory.

#include "Foundation/Log.h"
#include "Foundation/RunLoop.h"
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"
#include "UIKit/Sharing/UIPasteboard.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

int readPasteboard(const char* name) {
    const auto items = UIKit::UIPasteboard(name).items();
    std::size_t bytes = 0;
    for (const auto& item : items)
        for (const auto& [type, data] : item)
            bytes += data.size();
    std::printf("%zu items, %zu bytes of data\n", items.size(), bytes);
    return 0;
}

int upload(const char* file) {
    auto generator = std::make_shared<OVBasePackage::OVTranscriptionGenerator>();
    bool succeeded = false;
    generator->generateTranscription(
        "bench-profile", "velmora_pro", "bench-key",
        Foundation::URL::fileURL(std::filesystem::absolute(file).string()), "en",
        [&](bool success, std::optional<std::string> text, std::optional<std::string> message) {
            succeeded = success;
            std::printf("%s\n", success ? text.value_or("").c_str() : message.value_or("").c_str());
            Foundation::RunLoop::main().stop();
        });
    Foundation::RunLoop::main().run();
    return succeeded ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Foundation::setLogSink([](const std::string&) {});
    if (argc == 3 && std::strcmp(argv[1], "pasteboard") == 0)
        return readPasteboard(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "upload") == 0)
        return upload(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "idle") == 0) {
        std::printf("idle\n");
        return 0;
    }
    std::fprintf(stderr, "usage: %s pasteboard NAME | upload FILE | idle\n", argv[0]);
    return 2;
}
