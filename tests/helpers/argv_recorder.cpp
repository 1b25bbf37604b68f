// A stand-in tool for the tests: records its argument vector in
// $SITELOOM_RECORD_DIR/<pid>.args (the words separated by NUL bytes) and
// stays running until it is ended or a minute has passed. With
// SITELOOM_RECORD_WINDOW=1 and a display it first maps a captioned window
// that accepts dropped files, and logs the editor-link notices it receives
// to <pid>.notices.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#ifdef SITELOOM_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>
#endif

namespace {

// Gives an empty path when the directory variable is unset or empty, and callers then record
// nothing. The PID in the name keeps several running recorders apart.
std::string recordPath(const char* suffix) {
    const char* dir = std::getenv("SITELOOM_RECORD_DIR");
    if (!dir || !*dir) return {};
    return std::string(dir) + "/" + std::to_string(::getpid()) + suffix;
}

// Written to a new name and renamed, so that a reader sees all or nothing.
void writeArgs(int argc, char** argv) {
    std::string path = recordPath(".args");
    if (path.empty()) return;
    std::string temp = path + ".new";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return;
    // The length plus one writes each word's own terminating NUL, so an empty argument still
    // shows: "tool" and "" give six bytes, the last two both NUL.
    for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
    std::fclose(f);
    // Comes after fclose, which flushes the buffer; renaming earlier could show a reader a part of
    // the words.
    std::rename(temp.c_str(), path.c_str());
}

#ifdef SITELOOM_HAVE_XCB
// Waits for the server's reply, so each call costs a round trip. The name is created if the server
// lacks it, and 0 comes back when the request fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// Returns false only when there is no usable connection, so that main falls back to plain
// recording; once the window loop has run it returns true, even if the connection broke.
bool runWindow(int argc, char** argv) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t w = xcb_generate_id(c);
    uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 20, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const char* title = "Recorder";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(std::strlen(title)), title);
    uint32_t pid = static_cast<uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    uint32_t dndVersion = 5;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "XdndAware"), XCB_ATOM_ATOM, 32, 1, &dndVersion);
    xcb_atom_t notice = atom(c, "SITELOOM_EDITOR_LINK");
    xcb_map_window(c, w);
    xcb_flush(c);
    bool announced = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        // The 200 ms limit lets the loop look at its deadline when no event comes. The queue is
        // drained whatever poll returns, since xcb may already have read events while waiting for
        // the atom replies.
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, 200);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client, as client messages are; without the
            // mask they would match no type.
            int type = e->response_type & 0x7f;
            // The arguments are written only once the window is mapped, so a reader that finds
            // them can count on the window having been shown. A later map does not write them
            // again.
            if (type == XCB_MAP_NOTIFY && !announced) {
                writeArgs(argc, argv);
                announced = true;
            } else if (type == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                std::string path = recordPath(".notices");
                if (m->type == notice && !path.empty()) {
                    if (FILE* f = std::fopen(path.c_str(), "ab")) {
                        std::fprintf(f, "%u %d %d\n", m->data.data32[0], static_cast<int>(m->data.data32[1]),
                                     static_cast<int>(m->data.data32[2]));
                        std::fclose(f);
                    }
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) break;
    }
    xcb_disconnect(c);
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef SITELOOM_HAVE_XCB
    const char* wantWindow = std::getenv("SITELOOM_RECORD_WINDOW");
    if (wantWindow && std::strcmp(wantWindow, "1") == 0 && std::getenv("DISPLAY") && runWindow(argc, argv)) return 0;
#endif
    writeArgs(argc, argv);
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
