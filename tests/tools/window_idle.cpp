// Waits until the program that owns an X window handles events again, for the scripts that drive the real
// program: a print, an export or a transfer runs in the program's own turn of its event loop, so a key
// sent meanwhile waits, and a script that gave up after a fixed time would act on a window still busy.
//
// It asks as a window manager does, with the _NET_WM_PING message of WM_PROTOCOLS, which the toolkit
// answers from its event loop. The second ping is sent only once the first came back: the first can be
// answered in the same pass that still has earlier input to deliver, the second only in a pass after it,
// so that everything sent to the program before this call has been handled when it returns.
//
// Usage: window_idle <window id> [seconds, 120]
// Exit status: 0 idle, 1 no answer within the seconds, 2 the window is gone, 3 no display or bad usage.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace {

struct Free
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

enum class Answer { Idle, Late, Gone };

Answer ping(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t pingAtom,
            uint32_t serial, std::chrono::steady_clock::time_point deadline)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = pingAtom;
    message.data.data32[1] = serial;
    message.data.data32[2] = window;
    const Owned<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char *>(&message))));
    if (error)
        return Answer::Gone;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            // A window destroyed after the ping went out never answers it: without this the wait would
            // last to the deadline whenever the command closed the window or ended the program.
            if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY
                && reinterpret_cast<const xcb_destroy_notify_event_t *>(event.get())->window == window)
                return Answer::Gone;
            if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
            if (answer->type == protocols && answer->data.data32[0] == pingAtom && answer->data.data32[1] == serial)
                return Answer::Idle;
        }
        if (xcb_connection_has_error(connection))
            return Answer::Late;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Answer::Late;
        poll(&descriptor, 1, int(left.count()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: window_idle <window id> [seconds]\n");
        return 3;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 120;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window_idle: no display\n");
        return 3;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    // The answer goes to the root window, for whoever listens to its changes (the toolkit sends it so) or
    // to its children's; the window manager's redirection is not ours to take.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    // The window's own end, also when a window manager's frame stands between it and the root.
    const uint32_t own = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &own);
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t pingAtom = atom(connection, "_NET_WM_PING");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Answer answer = Answer::Idle;
    for (uint32_t serial = 1; serial <= 2 && answer == Answer::Idle; ++serial)
        answer = ping(connection, window, protocols, pingAtom, serial, deadline);
    xcb_disconnect(connection);
    switch (answer) {
    case Answer::Idle: return 0;
    case Answer::Gone: std::fprintf(stderr, "window_idle: window %s is gone\n", argv[1]); return 2;
    case Answer::Late: break;
    }
    std::fprintf(stderr, "window_idle: no answer from window %s within %d s\n", argv[1], seconds);
    return 1;
}
