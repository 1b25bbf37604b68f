// siteloom [PROJECT]: the desktop program.
#include "app/registry.h"
#include "app/sound_output.h"
#include "ui/desktop_hooks.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/text.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt ends the process when it cannot reach a display; say how to run the
// program instead.
bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "siteloom: no display to show the program on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "Run it inside a desktop session, or under a virtual display:\n"
                     "  xvfb-run -a %s [PROJECT]\n"
                     "The command-line twin siteloom-cli needs no display.\n",
                     argc > 0 ? argv[0] : "siteloom");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmore Siteloom"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The command-line tail: everything after the program name as one string.
    QStringList rest = QApplication::arguments().mid(1);
    std::string tail = sl::ui::FromQ(rest.join(QLatin1Char(' ')));

    sl::ui::QtUiServices ui;
    sl::ui::DesktopShell shell(ui);
    sl::ui::InstallDesktopServices(shell);
    sl::Application app(ui, sl::SystemSoundOutput(), sl::ui::DesktopLifecycleHooks(shell));
    app.Startup(tail);
    return app.Run();
}
