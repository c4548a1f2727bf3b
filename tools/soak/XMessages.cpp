// nerilo-soak-x: the two window manager messages the soak driver sends, straight over xcb.
//
// Usage: nerilo-soak-x ping WINDOW [TIMEOUT_MS]   exits 0 when the window's client echoes a
//                                                 _NET_WM_PING to the root within the time
//        nerilo-soak-x close WINDOW               sends WM_DELETE_WINDOW, as a title bar's close
//
// A ping is the liveness test because only the client's own event loop answers it; the server
// answers property reads and geometry queries itself, even for a stopped client.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_client_message_event_t Protocol(xcb_window_t window, xcb_atom_t protocols, xcb_atom_t what,
                                    uint32_t time) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = what;
    event.data.data32[1] = time;
    event.data.data32[2] = window;
    return event;
}

int Ping(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, int timeoutMs) {
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    // The client sends the echo to the root for whoever selects its structure events or
    // redirects its substructure; the window manager holds the redirect, structure is free.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A stamp of our own tells this echo from the window manager's pings.
    const auto stamp = static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
    const xcb_client_message_event_t event = Protocol(window, protocols, ping, stamp);
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* generic = xcb_poll_for_event(connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(generic, &std::free);
            if ((generic->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* echo = reinterpret_cast<const xcb_client_message_event_t*>(generic);
            if (echo->window == root && echo->type == protocols && echo->data.data32[0] == ping &&
                echo->data.data32[1] == stamp && echo->data.data32[2] == window)
                return 0;
        }
        if (xcb_connection_has_error(connection))
            return 2;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return 1;
        poll(&descriptor, 1, static_cast<int>(left));
    }
}

int Close(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_client_message_event_t event =
        Protocol(window, Atom(connection, "WM_PROTOCOLS"), Atom(connection, "WM_DELETE_WINDOW"),
                 XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // A round trip, so that the server has dealt with the message before this client leaves.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return xcb_connection_has_error(connection) ? 2 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::string(argv[1]) != "ping" && std::string(argv[1]) != "close")) {
        std::fprintf(stderr, "usage: nerilo-soak-x ping|close WINDOW [TIMEOUT_MS]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "nerilo-soak-x: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const int result = std::string(argv[1]) == "ping"
                           ? Ping(connection, root, window, argc > 3 ? std::atoi(argv[3]) : 1000)
                           : Close(connection, window);
    xcb_disconnect(connection);
    return result;
}
