// A small LV2 host for the plug-in's screen, driven line by line on standard input, with no
// toolkit of its own: it opens an X window as the screen's parent, loads the screen's shared
// object with dlopen, and keeps calling the screen's idle function while it waits for the next
// line. Commands:
//   port INDEX VALUE   delivers a control value as the host does
//   bytes INDEX SIZE   delivers SIZE bytes of a control value (a malformed event)
//   size W H           makes the parent W x H and tells the screen through its resize interface
//   geometry           prints "geometry W H", the size of the screen's own window
//   environment NAME   prints "environment NAME VALUE", or "environment NAME unset", of the host
//   quit               closes the screen and the window
// It prints "window ID" (the parent) and "ready" once the screen is open, "resize W H" when the
// screen asks for a size, and "write INDEX VALUE" for every value the screen writes back.
// With --like-a-socket the parent behaves as GTK's socket does for an X11 screen: it comes on
// screen at 200 x 200 only after the screen opened, and takes a size the screen asks for only
// while it is on screen and the screen's window is not yet inside it.
// With --cycles N it reads no commands: it opens and closes the screen N times as a host does when
// its user opens and closes the plug-in's window (a new parent window, 1.2 s of idle calls, three
// port events, cleanup, the parent destroyed), and prints "cycle K HEAP RESIDENT" after each, HEAP
// being the bytes the process holds from malloc and RESIDENT its resident bytes. Then it closes the
// screen's library and prints "unloaded" when the library left the process, else "still loaded".
//   velmora-ui-test-host BUNDLE_FOLDER [--no-parent | --like-a-socket | --cycles N]
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void written(LV2UI_Controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float)) {
        std::printf("write %u malformed\n", port);
    } else {
        float value;
        std::memcpy(&value, buffer, sizeof value);
        std::printf("write %u %g\n", port, value);
    }
    std::fflush(stdout);
}

struct Container {
    xcb_connection_t* x = nullptr;
    xcb_window_t window = 0;
    bool likeASocket = false;
    bool shown = false;
};

bool holdsAChild(xcb_connection_t* x, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr);
    const bool holds = tree && xcb_query_tree_children_length(tree) > 0;
    std::free(tree);
    return holds;
}

int resizeRequested(LV2UI_Feature_Handle handle, int width, int height) {
    std::printf("resize %d %d\n", width, height);
    std::fflush(stdout);
    auto* container = static_cast<Container*>(handle);
    if (container->likeASocket && container->shown && width > 0 && height > 0 &&
        !holdsAChild(container->x, container->window)) {
        const uint32_t size[] = {uint32_t(width), uint32_t(height)};
        xcb_configure_window(container->x, container->window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(container->x);
    }
    return 0;
}

xcb_window_t createParent(xcb_connection_t* x, uint16_t width, uint16_t height) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    return window;
}

// Instantiates the screen inside `parent`, or with no parent when it is 0.
LV2UI_Handle openScreen(const LV2UI_Descriptor& descriptor, const std::string& bundle, xcb_window_t parent,
                        LV2UI_Resize& resize, LV2UI_Widget& widget) {
    const LV2_Feature parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(parent))};
    const LV2_Feature resizeFeature = {LV2_UI__resize, &resize};
    std::vector<const LV2_Feature*> features = {&resizeFeature};
    if (parent)
        features.push_back(&parentFeature);
    features.push_back(nullptr);
    return descriptor.instantiate(&descriptor, "urn:velmora-pro:mastering-eq", bundle.c_str(), written,
                                  nullptr, &widget, features.data());
}

// The bytes the process holds from malloc, in its arenas and in blocks of their own.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t residentBytes() {
    size_t pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Opens and closes the screen `cycles` times in a parent window of its own each time, then closes
// the screen's library.
int openAndCloseRepeatedly(void* library, const LV2UI_Descriptor& descriptor,
                           const LV2UI_Idle_Interface& idle, const std::string& bundle, int cycles) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (!x || xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const xcb_window_t parent = createParent(x, 420, 620);
        xcb_map_window(x, parent);
        xcb_flush(x);
        Container container{x, parent, false, true};
        LV2UI_Resize resize = {&container, resizeRequested};
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle handle = openScreen(descriptor, bundle, parent, resize, widget);
        if (!handle) {
            std::printf("refused\n");
            return 3;
        }
        const auto shownUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
        while (std::chrono::steady_clock::now() < shownUntil) {
            idle.idle(handle);
            poll(nullptr, 0, 15);
        }
        for (const auto& [port, value] : {std::pair{0u, 3.0f}, {1u, 2.0f}, {2u, 1.5f}})
            descriptor.port_event(handle, port, sizeof value, 0, &value);
        idle.idle(handle);
        descriptor.cleanup(handle);
        xcb_destroy_window(x, parent);
        xcb_flush(x);
        std::printf("cycle %d %zu %zu\n", cycle, heapInUse(), residentBytes());
        std::fflush(stdout);
    }
    xcb_disconnect(x);
    const std::string path = bundle + "velmora-pro-ui.so";
    dlclose(library);
    void* stillLoaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    std::printf("%s\n", stillLoaded ? "still loaded" : "unloaded");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: velmora-ui-test-host BUNDLE_FOLDER [--no-parent | --like-a-socket | --cycles N]\n");
        return 2;
    }
    const std::string bundle = std::string(argv[1]) + "/";
    const bool withParent = !(argc > 2 && std::strcmp(argv[2], "--no-parent") == 0);
    Container container;
    container.likeASocket = argc > 2 && std::strcmp(argv[2], "--like-a-socket") == 0;

    void* library = dlopen((bundle + "velmora-pro-ui.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load the screen: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    const LV2UI_Descriptor* descriptor = entry ? entry(0) : nullptr;
    if (!descriptor || entry(1) != nullptr) {
        std::fprintf(stderr, "the screen's library has no single descriptor\n");
        return 1;
    }
    const auto* idle =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    if (!idle) {
        std::fprintf(stderr, "the screen has no idle interface\n");
        return 1;
    }
    if (argc > 3 && std::strcmp(argv[2], "--cycles") == 0)
        return openAndCloseRepeatedly(library, *descriptor, *idle, bundle, std::atoi(argv[3]));

    xcb_connection_t* x = nullptr;
    xcb_window_t parent = 0;
    if (withParent) {
        x = xcb_connect(nullptr, nullptr);
        if (!x || xcb_connection_has_error(x)) {
            std::fprintf(stderr, "no X display\n");
            return 1;
        }
        // A socket's container starts at GTK's default size for an empty window.
        parent = container.likeASocket ? createParent(x, 200, 200) : createParent(x, 420, 620);
        if (!container.likeASocket) {
            xcb_map_window(x, parent);
            container.shown = true;
        }
        xcb_flush(x);
        std::printf("window %u\n", parent);
    }

    container.x = x;
    container.window = parent;
    LV2UI_Resize resize = {&container, resizeRequested};
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle handle = openScreen(*descriptor, bundle, withParent ? parent : 0, resize, widget);
    if (!handle) {
        std::printf("refused\n");
        std::fflush(stdout);
        return 3;
    }
    if (!container.shown && x) {
        xcb_map_window(x, parent);
        xcb_flush(x);
        container.shown = true;
    }
    std::printf("ready %s\n", widget ? "widget" : "no-widget");
    std::fflush(stdout);

    std::string pending, line;
    bool open = true, inputEnded = false;
    while (open) {
        if (idle->idle(handle) != 0)
            break;
        const size_t newline = pending.find('\n');
        if (newline == std::string::npos) {
            if (inputEnded)
                break;
            pollfd input = {STDIN_FILENO, POLLIN, 0};
            if (poll(&input, 1, 15) <= 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0)
                inputEnded = true;
            else
                pending.append(chunk, size_t(got));
            continue;
        }
        line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        if (verb == "port") {
            uint32_t port = 0;
            std::string text;
            command >> port >> text;
            const float value = std::strtof(text.c_str(), nullptr); // "nan" and "inf" too
            descriptor->port_event(handle, port, sizeof value, 0, &value);
        } else if (verb == "bytes") {
            uint32_t port = 0, size = 0;
            command >> port >> size;
            const std::vector<char> bytes(size, 0x7f);
            descriptor->port_event(handle, port, size, 0, bytes.data());
        } else if (verb == "size" && x) {
            uint32_t size[2] = {0, 0};
            command >> size[0] >> size[1];
            xcb_configure_window(x, parent, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            xcb_flush(x);
            const auto* resized =
                static_cast<const LV2UI_Resize*>(descriptor->extension_data(LV2_UI__resize));
            if (resized && resized->ui_resize)
                resized->ui_resize(handle, int(size[0]), int(size[1]));
        } else if (verb == "geometry" && x && widget) {
            const auto window = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(widget));
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
            if (geometry)
                std::printf("geometry %u %u\n", geometry->width, geometry->height);
            std::free(geometry);
        } else if (verb == "environment") {
            std::string name;
            command >> name;
            const char* value = std::getenv(name.c_str());
            std::printf("environment %s %s\n", name.c_str(), value ? value : "unset");
        } else if (verb == "quit") {
            open = false;
        }
        std::printf("done %s\n", verb.c_str());
        std::fflush(stdout);
    }
    descriptor->cleanup(handle);
    if (x) {
        xcb_destroy_window(x, parent);
        xcb_disconnect(x);
    }
    return 0;
}
