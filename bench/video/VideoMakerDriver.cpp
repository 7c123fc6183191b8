// video-maker-driver PICTURE AUDIO: makes the video of PICTURE with AUDIO as the application
// does (Documents/Velmora.m4v), headless; exits 0 when it was made. The comparison's timer
// measures the whole process.
#include "Foundation/Log.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Drawing/UIImage.h"
#include "Velmora_Pro/VideoMaker/VideoMaker.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE AUDIO\n", argv[0]);
        return 2;
    }
    Foundation::setLogSink([](const std::string&) {});
    auto& loop = Foundation::RunLoop::main();
    loop.adoptCurrentThread();
    const auto picture = UIKit::UIImage::contentsOfFile(argv[1]);
    auto maker = std::make_shared<VelmoraPro::VideoMaker>();
    int status = 1;
    maker->generateVideo(
        picture, Foundation::URL::fileURL(std::filesystem::absolute(argv[2]).string()), {},
        [&](bool success, std::optional<Foundation::URL>, std::optional<Foundation::Error> error) {
            if (!success)
                std::fprintf(stderr, "%s\n", error ? error->localizedDescription.c_str() : "failed");
            status = success ? 0 : 1;
            loop.stop();
        });
    loop.run();
    return status;
}
