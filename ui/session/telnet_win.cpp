// The Telnet session window's own part: its look and the terminal view.
#include "app/cconfig.h"
#include "ui/kit/draw.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/toolbar.h"
#include "ui/session/session_windows.h"
#include "ui/session/term_view.h"

namespace sl::ui {

template <>
CTelnetWin::CSessionWindow(CConfig& config, UiServices& ui)
    : CSessionFrame(config,
                    {"WC_TELNETFRAME", "telnet session", 5, "Hos&t", kToolTelnetSession, {70, 70}, "tnhelp.htm"},
                    kConnect, kDisconnect) {
    // The terminal: an arrow pointer and black around the screen.
    setCursor(Qt::ArrowCursor);
    // The menus stay readable while a transfer disables the window.
    QPalette frame = palette();
    KeepDisabledTextReadable(frame);
    setPalette(frame);
    QPalette pal = client()->palette();
    pal.setColor(QPalette::Window, Qt::black);
    client()->setPalette(pal);

    Adopt(new CTermView(client(), config, ui));
    const QSize screen = view_->ScreenSize();
    Finish(view_, 0, QSize(screen.width(), screen.height() + CToolbar::kHeight + CStatBar::Height()));
}

template class CSessionWindow<CTermView, 300, 301>;

}  // namespace sl::ui
