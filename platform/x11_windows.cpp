// X11 window lookup and control over xcb. One connection is kept for the
// life of the process and opened again when $DISPLAY changes.
#include "platform/x11_windows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef SITELOOM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace sl {

#ifdef SITELOOM_HAVE_XCB
namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free and not
// delete. A null Reply stands for a request that failed, for instance because the window has gone.
template <class T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// Owns one xcb connection and the root window of its screen. Callers get a borrowed pointer from
// Current() and should fetch it afresh for each operation, since a later call may close this
// connection and open another.
class Display {
public:
    // The connection for the current $DISPLAY, or nullptr.
    static Display* Current() {
        static std::unique_ptr<Display> current;
        const char* name = std::getenv("DISPLAY");
        std::string wanted = name ? name : "";
        // An xcb connection that has failed never recovers, so an error leads to a new connection
        // just as a changed name does. The old one is closed first, even if the new one cannot be
        // opened.
        if (current && current->name_ == wanted && !xcb_connection_has_error(current->c_)) return current.get();
        current.reset();
        if (wanted.empty()) return nullptr;
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(wanted.c_str(), &screenNumber);
        if (!c) return nullptr;
        // xcb_connect reports failure through the state of the object it returns, and that object
        // still has to be released with xcb_disconnect.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        current.reset(new Display(c, wanted, screenNumber));
        // Without a root window no lookup can work, so such a connection is dropped at once and
        // nullptr is returned.
        if (!current->root_) current.reset();
        return current.get();
    }
    ~Display() { xcb_disconnect(c_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }

    // With `onlyIfExists` a name no client has interned yet gives XCB_ATOM_NONE, which the
    // property readers below take as "not there" without asking the server. Each call waits for a
    // reply, so fetch atoms outside loops.
    xcb_atom_t atom(const char* name, bool onlyIfExists = false) {
        xcb_intern_atom_cookie_t ck =
            xcb_intern_atom(c_, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c_, ck, nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The property as 32-bit values (for CARDINAL and WINDOW lists).
    std::vector<std::uint32_t> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        std::vector<std::uint32_t> out;
        if (property == XCB_ATOM_NONE) return out;
        // The length counts 32-bit units, so at most 65536 values are read and a longer list is
        // cut there.
        xcb_get_property_cookie_t ck = xcb_get_property(c_, 0, w, property, type, 0, 1u << 16);
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, ck, nullptr));
        // A missing property comes back with format 0 and so ends here too; callers cannot tell it
        // from a failed request or an empty list.
        if (!r || r->format != 32) return out;
        auto* v = static_cast<std::uint32_t*>(xcb_get_property_value(r.get()));
        // For format 32 the value length is in bytes: 12 bytes are 3 values.
        int n = xcb_get_property_value_length(r.get()) / 4;
        out.assign(v, v + n);
        return out;
    }
    bool hasProperty(xcb_window_t w, xcb_atom_t property) {
        if (property == XCB_ATOM_NONE) return false;
        // One unit is enough, because only the type in the reply matters. A property that exists
        // but is empty still counts here, unlike in hasText.
        xcb_get_property_cookie_t ck = xcb_get_property(c_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, ck, nullptr));
        return r && r->type != XCB_ATOM_NONE;
    }
    bool hasText(xcb_window_t w, xcb_atom_t property) {
        if (property == XCB_ATOM_NONE) return false;
        xcb_get_property_cookie_t ck = xcb_get_property(c_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, ck, nullptr));
        return r && r->type != XCB_ATOM_NONE && xcb_get_property_value_length(r.get()) > 0;
    }
    bool windowManagerRunning() {
        return !cardinals(root_, atom("_NET_SUPPORTING_WM_CHECK", true), XCB_ATOM_WINDOW).empty();
    }
    // Sends a client message to the root window, as EWMH asks for requests
    // to the window manager.
    void sendToRoot(xcb_window_t about, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0) {
        xcb_client_message_event_t e;
        // Zeroing first means the data words not set below go out as 0 and not as stack contents.
        std::memset(&e, 0, sizeof e);
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = about;
        e.type = type;
        e.data.data32[0] = d0;
        e.data.data32[1] = d1;
        // The event goes to clients that selected one of these masks on the root window; a window
        // manager holds the redirect one.
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
    // Waits until the server has handled every request sent so far.
    void sync() {
        // The focus request is used only because it has a reply. The server handles a connection's
        // requests in order, so its answer proves that the earlier ones were processed, though not
        // that they succeeded.
        xcb_get_input_focus_cookie_t ck = xcb_get_input_focus(c_);
        Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c_, ck, nullptr));
    }

private:
    Display(xcb_connection_t* c, std::string name, int screenNumber) : c_(c), name_(std::move(name)) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Walks to the screen named in $DISPLAY: ":0.1" gives screenNumber 1 and one step. If the
        // server has fewer screens, root_ stays 0 and Current() rejects the connection.
        for (int i = 0; it.rem && i < screenNumber; ++i) xcb_screen_next(&it);
        if (it.rem) root_ = it.data->root;
    }
    xcb_connection_t* c_;
    std::string name_;
    xcb_window_t root_ = 0;
};

std::vector<xcb_window_t> topLevelWindows(Display& d) {
    std::vector<std::uint32_t> list = d.cardinals(d.root(), d.atom("_NET_CLIENT_LIST", true), XCB_ATOM_WINDOW);
    if (!list.empty()) return list;
    std::vector<xcb_window_t> out;
    xcb_query_tree_cookie_t ck = xcb_query_tree(d.c(), d.root());
    Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(d.c(), ck, nullptr));
    if (!r) return out;
    xcb_window_t* kids = xcb_query_tree_children(r.get());
    // The children lie inside the reply, so they are copied out before it is freed.
    out.assign(kids, kids + xcb_query_tree_children_length(r.get()));
    return out;
}

}  // namespace

bool DisplayAvailable() { return Display::Current() != nullptr; }

ProcessWindows FindWindowsOfProcess(pid_t pid) {
    ProcessWindows found;
    Display* d = Display::Current();
    if (!d || pid <= 0) return found;
    xcb_atom_t pidAtom = d->atom("_NET_WM_PID", true);
    // If no client has ever interned this name, no window can carry the property, and the search
    // ends without listing windows.
    if (pidAtom == XCB_ATOM_NONE) return found;
    xcb_atom_t dnd = d->atom("XdndAware", true);
    xcb_atom_t netName = d->atom("_NET_WM_NAME", true);
    for (xcb_window_t w : topLevelWindows(*d)) {
        std::vector<std::uint32_t> p = d->cardinals(w, pidAtom, XCB_ATOM_CARDINAL);
        // Windows that do not state a PID are skipped, never guessed at.
        if (p.empty() || p[0] != static_cast<std::uint32_t>(pid)) continue;
        // The two roles are filled independently, each by the first window that fits, so one
        // window may take both or one role may stay 0.
        if (!found.dropWindow && d->hasProperty(w, dnd)) found.dropWindow = w;
        // The EWMH name is tried first, then the older WM_NAME, which some programs set alone.
        if (!found.mainWindow && (d->hasText(w, netName) || d->hasText(w, XCB_ATOM_WM_NAME))) found.mainWindow = w;
        if (found.dropWindow && found.mainWindow) break;
    }
    return found;
}

// True means the requests were sent and handled by the server, not that the window existed or
// received the focus. The same holds for MinimiseWindow and ResizeWindow.
bool ActivateWindow(WindowId window) {
    Display* d = Display::Current();
    if (!d || !window) return false;
    // Mapping an iconified window is the ICCCM request to restore it.
    xcb_map_window(d->c(), window);
    std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(d->c(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Without a window manager nobody would act on the message, so mapping and raising are all
    // that happens.
    if (d->windowManagerRunning())
        d->sendToRoot(window, d->atom("_NET_ACTIVE_WINDOW"), 1 /* from an application */, XCB_CURRENT_TIME);
    d->sync();
    return true;
}

bool MinimiseWindow(WindowId window) {
    Display* d = Display::Current();
    if (!d || !window) return false;
    // The window manager keeps the iconic state, so it is asked to make the change; unmapping
    // behind its back would count as withdrawing the window.
    if (d->windowManagerRunning())
        d->sendToRoot(window, d->atom("WM_CHANGE_STATE"), 3 /* IconicState */);
    else
        xcb_unmap_window(d->c(), window);
    d->sync();
    return true;
}

bool ResizeWindow(WindowId window, int width, int height) {
    Display* d = Display::Current();
    if (!d || !window || width <= 0 || height <= 0) return false;
    std::uint32_t size[2] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    // xcb reads the values in the order of the mask bits, width before height, so the array must
    // keep that order. X and Y are not in the mask, which leaves the position alone.
    xcb_configure_window(d->c(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    d->sync();
    return true;
}

// Viewable is stricter than mapped: every ancestor must be mapped too. A window that has vanished
// gives no reply and so false.
bool WindowIsViewable(WindowId window) {
    Display* d = Display::Current();
    if (!d || !window) return false;
    xcb_get_window_attributes_cookie_t ck = xcb_get_window_attributes(d->c(), window);
    Reply<xcb_get_window_attributes_reply_t> r(xcb_get_window_attributes_reply(d->c(), ck, nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Both outputs stay untouched on failure. The size is that of the window's inside, without its X
// border.
bool WindowSize(WindowId window, int& width, int& height) {
    Display* d = Display::Current();
    if (!d || !window) return false;
    xcb_get_geometry_cookie_t ck = xcb_get_geometry(d->c(), window);
    Reply<xcb_get_geometry_reply_t> r(xcb_get_geometry_reply(d->c(), ck, nullptr));
    if (!r) return false;
    width = r->width;
    height = r->height;
    return true;
}

bool SendLinkNotice(WindowId window, std::uint32_t message, std::int32_t first, std::int32_t second) {
    Display* d = Display::Current();
    if (!d || !window) return false;
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    // Interned without `onlyIfExists`, so the message has a valid type even if the receiver has
    // not looked up the name yet.
    e.type = d->atom("SITELOOM_EDITOR_LINK");
    e.data.data32[0] = message;
    // The cast keeps the bit pattern: -1 travels as 0xFFFFFFFF and becomes -1 again when the
    // receiver reads it as signed.
    e.data.data32[1] = static_cast<std::uint32_t>(first);
    e.data.data32[2] = static_cast<std::uint32_t>(second);
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    xcb_send_event(d->c(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    d->sync();
    return true;
}

#else  // no xcb: there are never windows to find

bool DisplayAvailable() { return false; }
ProcessWindows FindWindowsOfProcess(pid_t) { return {}; }
bool ActivateWindow(WindowId) { return false; }
bool MinimiseWindow(WindowId) { return false; }
bool ResizeWindow(WindowId, int, int) { return false; }
bool WindowIsViewable(WindowId) { return false; }
bool WindowSize(WindowId, int&, int&) { return false; }
bool SendLinkNotice(WindowId, std::uint32_t, std::int32_t, std::int32_t) { return false; }

#endif

}  // namespace sl
