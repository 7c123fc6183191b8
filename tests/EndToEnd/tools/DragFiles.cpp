// drag-files WINDOW-ID X Y URI...: drops the URIs on the X11 window WINDOW-ID at the display's
// point X,Y as a file manager does, through the drag-and-drop protocol (XDND) between two programs:
// a source window of its own owns the drag selection and offers the URIs as text/uri-list; the
// target is entered, told the pointer's place, asked to drop, and served the list it asks for.
// Exits 0 once the target has finished the drop and taken it, 3 when it refused the drop, 1 when
// the display or the window cannot be reached, the window takes no drops, or it does not answer.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The protocol version spoken; a target that speaks an older one is spoken to in its own.
constexpr uint32_t ourVersion = 5;
// How long the target may take to answer one step.
constexpr auto answerTime = std::chrono::seconds(30);
// How long the source stays once the drag is over.
constexpr auto lingerTime = std::chrono::milliseconds(500);

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Atoms {
    xcb_atom_t aware, enter, position, status, drop, finished, leave, selection, copy, uriList, targets;
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<unsigned long> number(const char* text, unsigned long largest) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (!end || end == text || *end != '\0' || value > largest)
        return std::nullopt;
    return value;
}

// The version the window's XdndAware property announces; nothing when it takes no drops.
std::optional<uint32_t> announcedVersion(xcb_connection_t* connection, xcb_window_t window, const Atoms& a) {
    const auto cookie = xcb_get_property(connection, 0, window, a.aware, XCB_ATOM_ATOM, 0, 1);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

void sendMessage(xcb_connection_t* connection, xcb_window_t target, xcb_atom_t type,
                 std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    std::size_t i = 0;
    for (const uint32_t value : data)
        message.data.data32[i++] = value;
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Answers a request for the drag selection: its targets, or the URI list.
void serve(xcb_connection_t* connection, const xcb_selection_request_event_t& request, const Atoms& a,
           const std::string& uriList) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == a.targets) {
        const xcb_atom_t offered[] = {a.targets, a.uriList};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, notify.property,
                            XCB_ATOM_ATOM, 32, 2, offered);
    } else if (request.target == a.uriList) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, notify.property, a.uriList,
                            8, uint32_t(uriList.size()), uriList.data());
    } else {
        notify.property = XCB_ATOM_NONE;
    }
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

// Waits for the client message `type` to the source window, serving selection requests meanwhile.
std::optional<xcb_client_message_event_t> await(xcb_connection_t* connection, xcb_atom_t type, const Atoms& a,
                                                const std::string& uriList) {
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    while (std::chrono::steady_clock::now() < deadline) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (xcb_connection_has_error(connection))
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const auto kind = event->response_type & 0x7f;
        if (kind == XCB_SELECTION_REQUEST)
            serve(connection, *reinterpret_cast<xcb_selection_request_event_t*>(event.get()), a, uriList);
        else if (kind == XCB_CLIENT_MESSAGE) {
            const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event.get());
            if (message.type == type)
                return message;
        }
    }
    return std::nullopt;
}

// Serves what the target still asks for a while, then lets the source go.
void lingerFor(xcb_connection_t* connection, const Atoms& a, const std::string& uriList) {
    const auto until = std::chrono::steady_clock::now() + lingerTime;
    while (std::chrono::steady_clock::now() < until) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection), &std::free);
        if (event && (event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
            serve(connection, *reinterpret_cast<xcb_selection_request_event_t*>(event.get()), a, uriList);
        else if (!event)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int fail(const std::string& why) {
    std::fprintf(stderr, "drag-files: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: drag-files WINDOW-ID X Y URI...\n");
        return 1;
    }
    const auto window = number(argv[1], 0xffffffffUL);
    const auto x = number(argv[2], 0x7fff), y = number(argv[3], 0x7fff);
    if (!window || *window == 0 || !x || !y)
        return fail("not a window id and a point: " + std::string(argv[1]) + " " + argv[2] + " " + argv[3]);
    std::string uriList;
    for (int i = 4; i < argc; ++i)
        uriList += std::string(argv[i]) + "\r\n";

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return fail("no display");
    xcb_connection_t* c = connection.get();
    const Atoms a{atom(c, "XdndAware"),     atom(c, "XdndEnter"),     atom(c, "XdndPosition"),
                  atom(c, "XdndStatus"),    atom(c, "XdndDrop"),      atom(c, "XdndFinished"),
                  atom(c, "XdndLeave"),     atom(c, "XdndSelection"), atom(c, "XdndActionCopy"),
                  atom(c, "text/uri-list"), atom(c, "TARGETS")};
    const auto target = xcb_window_t(*window);
    const auto version = announcedVersion(c, target, a);
    if (!version)
        return fail("the window " + std::string(argv[1]) + " takes no drops");
    const uint32_t spoken = std::min(*version, ourVersion);

    // The drag's source: a window of its own, never shown, that owns the drag selection.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t source = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, source, a.selection, XCB_CURRENT_TIME);

    sendMessage(c, target, a.enter, {source, spoken << 24, a.uriList, 0, 0});
    sendMessage(c, target, a.position, {source, 0, uint32_t(*x << 16 | *y), XCB_CURRENT_TIME, a.copy});
    const auto status = await(c, a.status, a, uriList);
    if (!status)
        return fail("the window did not answer where the drag was");
    if (!(status->data.data32[1] & 1)) {
        sendMessage(c, target, a.leave, {source, 0, 0, 0, 0});
        // The source stays until the target has taken the leave, as a file manager's does: a
        // target that finds it gone may miss the leave and take the next drag for this one.
        lingerFor(c, a, uriList);
        std::printf("refused\n");
        return 3;
    }
    sendMessage(c, target, a.drop, {source, 0, XCB_CURRENT_TIME, 0, 0});
    const auto finished = await(c, a.finished, a, uriList);
    if (!finished)
        return fail("the window did not finish the drop");
    // Before version 5 a finished drop says nothing about whether it was taken.
    if (spoken >= 5 && !(finished->data.data32[1] & 1)) {
        std::printf("refused\n");
        return 3;
    }
    lingerFor(c, a, uriList);
    std::printf("dropped\n");
    return 0;
}
