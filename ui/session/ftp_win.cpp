// The FTP session window's own part: its look, its view and what the view
// does as the connection changes and as the window shows.
#include "app/cconfig.h"
#include "ui/kit/draw.h"
#include "ui/kit/frame_client.h"
#include "ui/kit/toolbar.h"
#include "ui/session/ftp_view.h"
#include "ui/session/session_windows.h"

namespace sl::ui {

template <>
CFTPWin::CSessionWindow(CConfig& config, UiServices& ui)
    : CSessionFrame(config, {"WC_FTPFRAME", "FTP session", 6, "&Host", kToolFtpSession, {130, 130}, "ftphelp.htm"},
                    kConnect, kDisconnect) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, LightGrey());
    KeepDisabledTextReadable(pal);
    setPalette(pal);

    Adopt(new CFTPView(client(), config, ui));
    view_->SetStatusHandler([this](const std::string& t) { statusBar()->SetText(t); });
    // The frame holds the view exactly; the view's buttons follow the
    // connection, and showing the window shows the project's directory.
    Finish(view_, 1, QSize(view_->width() + 2, view_->height() + CToolbar::kHeight + CStatBar::Height()),
           {.refresh = [this] { view_->UpdateButtons(); }, .shown = [this] { view_->ShowProjectDirectory(); }});
}

template class CSessionWindow<CFTPView, 305, 306>;

}  // namespace sl::ui
