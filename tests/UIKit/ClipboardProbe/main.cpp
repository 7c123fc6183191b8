// Puts text or files on the desktop's clipboard and keeps serving them until it is ended, or reads
// the clipboard once and prints what it found, so a test can pass a clipboard between processes on
// a real display.
//   uikit-clipboard-probe put-text TEXT | put-files PATH... | read

#include "UIKit/Application/EventLoop.h"
#include "UIKit/Sharing/DesktopClipboard.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace UIKit;

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    EventLoop::prepare();
    if (mode == "read") {
        std::printf("text: %s\n", DesktopClipboard::text().c_str());
        for (const auto& file : DesktopClipboard::files())
            std::printf("file: %s\n", file.c_str());
        return 0;
    }
    if (mode == "put-text" && argc == 3) {
        DesktopClipboard::setText(argv[2]);
    } else if (mode == "put-files" && argc > 2) {
        DesktopClipboard::setFiles(std::vector<std::string>(argv + 2, argv + argc));
    } else {
        std::fprintf(stderr, "usage: uikit-clipboard-probe put-text TEXT | put-files PATH... | read\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return EventLoop::run();
}
