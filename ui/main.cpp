// siteloom [PROJECT]: the desktop program.
#include "app/cconfig.h"
#include "app/registry.h"
#include "net/net_settings.h"
#include "base/clog.h"
#include "platform/sound_output.h"
#include "ui/desktop_hooks.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/kit/text.h"
#include "ui/kit/window_icon.h"
#include "ui/mapedit/install.h"
#include "ui/resbrowser/install.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

#ifndef SITELOOM_VERSION
#error "the build defines SITELOOM_VERSION, the release number"
#endif

namespace {

// "--help" and "--version" alone answer on the terminal, with no display.
bool answeredOnTheTerminal(int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::printf("siteloom %s\n%s %s\n", SITELOOM_VERSION, sl::kProductName, sl::kVersionBanner);
        return true;
    }
    if (option == "-h" || option == "--help") {
        std::printf(
            "Usage: siteloom [PROJECT]\n\n"
            "The desktop program: opens the project file PROJECT, else the project used last.\n"
            "The rest of the command line is the project file's name, spaces included.\n\n"
            "  -h, --help   this text\n"
            "  --version    print the version\n\n"
            "siteloom-cli does every operation that needs no window. \"man siteloom\" is the\n"
            "manual page, with the files the program keeps.\n");
        return true;
    }
    return false;
}

// Qt ends the process when it cannot reach a display; say how to run the
// program instead.
bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// SIGTERM, SIGINT and SIGHUP end the message loop, so that shutdown runs in
// its order (the project saved, the configuration written) instead of the
// process vanishing. The handler only writes a byte; the loop does the rest.
int signalPipe[2] = {-1, -1};
// A signal that comes while the start-up still runs (its dialogs and the
// messages it pumps) finds no message loop to end; it is kept for the loop.
bool endAsked = false;

void onSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void endLoopOnSignals(QObject* owner) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &byte, 1);
        endAsked = true;
        QApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (answeredOnTheTerminal(argc, argv)) return 0;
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
    sl::ui::SetProgramIconForAllWindows();
    endLoopOnSignals(&application);

    // The command-line tail: everything after the program name as one string.
    QStringList rest = QApplication::arguments().mid(1);
    std::string tail = sl::ui::FromQ(rest.join(QLatin1Char(' ')));

    sl::ui::QtUiServices ui;
    ui.SetFileChooser([](const sl::FileChooserRequest& request, sl::FileChooserResult& result) {
        return sl::ui::ChooseWithFileDlg(QApplication::activeWindow(), request, result);
    });
    sl::ui::DesktopShell shell(ui);
    sl::ui::InstallDesktopServices(shell);
    sl::ui::InstallResourceBrowser(shell);
    sl::ui::InstallMapEditor(shell);
    sl::Application app(ui, sl::SystemSoundOutput(), sl::ui::DesktopLifecycleHooks(shell));
    app.Startup(tail);
    // The wait before each command to a server, as the preferences set it.
    sl::SetDrainMilliseconds(sl::App().config->values().drainMilliseconds);
    if (endAsked) QTimer::singleShot(0, [] { QApplication::exit(0); });
    return app.Run();
}
