// Top-level windows of other programs through X11 (xcb), when a display is
// there; without one (or without xcb) every call finds nothing and does
// nothing, and callers fall back to starting programs.
#pragma once

#include <cstdint>
#include <sys/types.h>

namespace sl {

using WindowId = std::uint32_t;  // 0: no window

struct ProcessWindows {
    WindowId dropWindow = 0;  // a window that accepts dropped files (XdndAware)
    WindowId mainWindow = 0;  // a window with a caption
    bool any() const { return dropWindow || mainWindow; }
};

// True when $DISPLAY names a display that accepts a connection.
bool DisplayAvailable();

// The first drop window and the first captioned window whose _NET_WM_PID is
// `pid`, among the window manager's client list (the root's children when
// no window manager keeps one).
ProcessWindows FindWindowsOfProcess(pid_t pid);

// Restores a minimised or hidden window, raises it and asks the window
// manager to activate it.
bool ActivateWindow(WindowId window);
// Minimises (iconifies) the window; without a window manager the window is
// unmapped, which is the nearest thing.
bool MinimiseWindow(WindowId window);
// Changes the size and keeps the position.
bool ResizeWindow(WindowId window, int width, int height);

// Facts for callers and tests.
bool WindowIsViewable(WindowId window);
bool WindowSize(WindowId window, int& width, int& height);

// Sends the editor-link notice `message` with its two parameters to the
// window as a client message of type "SITELOOM_EDITOR_LINK".
bool SendLinkNotice(WindowId window, std::uint32_t message, std::int32_t first, std::int32_t second);

}  // namespace sl
