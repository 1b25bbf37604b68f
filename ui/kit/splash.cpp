/*
 * Shows the start picture with the version over it, and the About dialog that a click or key opens
 * from it. The splash shows itself in its constructor and notes the time; Run then keeps a local
 * event loop going, with a timer that looks at the shared flags until the splash is done. Opening
 * About suspends the time limit, and closing it ends the splash. The stay flag turns the limit
 * off, which is how About is offered on request.
 */
#include "ui/kit/splash.h"

#include "base/clog.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/picture.h"
#include "ui/kit/pictures.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sl::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("IDD_ABOUT"));
    setWindowTitle(QStringLiteral("About Quillmore Siteloom"));
    auto* icon = new CPicture(this, kPictureProgramIcon, false);
    auto* name = new QLabel(QLatin1String(kProductName), this);
    // The product name four tenths larger than the dialog's font, bold.
    QFont big = font();
    // A font set in pixels reports a point size of -1, so the pixel size is scaled instead: 10
    // points become 14, and 13 pixels become 18 in whole numbers.
    if (big.pointSizeF() > 0)
        big.setPointSizeF(big.pointSizeF() * 1.4);
    else
        big.setPixelSize(big.pixelSize() * 7 / 5);
    big.setBold(true);
    name->setFont(big);
    auto* version = new QLabel(QLatin1String(kVersionBanner), this);
    version->setObjectName(QStringLiteral("100"));
    auto* about = new QLabel(
        QStringLiteral("Quillmore Siteloom keeps a web site as a project: its targets, folders, pages and the "
                       "files they use. It checks the pages for missing files, uploads what changed to your "
                       "servers, publishes to a directory, builds a site index, table of contents and site map, "
                       "imports sites, runs FTP and Telnet sessions and edits clickable image maps."),
        this);
    about->setWordWrap(true);
    // About fifty characters a line at the dialog's font.
    about->setMinimumWidth(50 * about->fontMetrics().averageCharWidth());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* heading = new QVBoxLayout;
    heading->addWidget(name);
    heading->addWidget(version);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(heading, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addWidget(about);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // The dialog follows its layout's size and cannot be resized by the user. The size is settled
    // before centring, which depends on it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CentreOnDesktop(this);
    ok->setFocus();
}

CSplashWin::CSplashWin(bool stay, Clock clock)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), stay_(stay), clock_(std::move(clock)) {
    // A caller may supply its own clock; an empty one falls back to the system time in whole
    // seconds.
    if (!clock_) clock_ = [] { return std::time(nullptr); };
    setObjectName(QStringLiteral("WC_SPLASH"));
    setWindowTitle(QLatin1String(kProductName));
    setCursor(Qt::ArrowCursor);
    // Qt no longer clears the background, so paintEvent has to cover the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The wait cursor covers loading and showing only, and is restored before the splash begins to
    // wait for input.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picture_ = LogoPicture();
    int w = picture_.isNull() ? kDefaultWidth : picture_.width();
    int h = picture_.isNull() ? kDefaultHeight : picture_.height();
    // The picture is drawn at (2, 2), so the 12 extra pixels leave room for the raised edge and
    // the grey around it.
    setFixedSize(w + 12, h + 12);
    CentreOnDesktop(this);
    show();
    QApplication::restoreOverrideCursor();
    // Read after the window is shown, so time spent loading the picture does not shorten its
    // display.
    shownAt_ = clock_();
    raise();
    activateWindow();
}

void CSplashWin::Run() {
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    // Shown late in second 10, the splash ends when the clock reads 13, barely over two seconds
    // later; shown at the start of second 10, it lasts three. While About is open its own loop
    // keeps this timer running, and aboutOpen_ holds the limit off.
    auto check = [&] {
        if (done_) {
            loop.quit();
            return;
        }
        // Whole seconds: the splash shows for two to three seconds.
        if (!stay_ && !aboutOpen_ && clock_() - shownAt_ > 2) done_ = true;
        if (done_) loop.quit();
    };
    connect(&tick, &QTimer::timeout, &loop, check);
    tick.start();
    check();
    // Quitting a loop that has not started has no effect, so a splash already done must not enter
    // exec.
    if (!done_) loop.exec();
    hide();
    // Hidden first, then the image memory is released; the object itself may live on.
    picture_ = QImage();
}

void CSplashWin::openAbout() {
    // Further clicks or keys must not open a second dialog, nor reopen one once the splash is
    // ending.
    if (aboutOpen_ || done_) return;
    aboutOpen_ = true;
    {
        CAboutDlg about(this);
        about.exec();
    }
    aboutOpen_ = false;
    // Run's next tick sees this and leaves its loop, within about 50 milliseconds.
    done_ = true;
}

void CSplashWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    DrawEdge(p, rect(), Edge::Raised);
    if (!picture_.isNull()) p.drawImage(QPoint(2, 2), picture_);
    // The version is drawn straight onto the artwork, no box behind it: light
    // text with a dark shadow, legible on the picture's dark background.
    p.setFont(SerifTextFont(14));
    // The corners are inclusive, giving an area of 180 by 78 pixels at a fixed place, whatever the
    // picture's size.
    const QRect area(QPoint(208, 110), QPoint(387, 187));
    const bool onPicture = !picture_.isNull();
    if (onPicture) {
        // The half-clear shadow goes down first, one pixel right and below, so the white text lies
        // on top of it.
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(area.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, QLatin1String(kVersionBanner));
    }
    // Without a picture the text stands on plain light grey, where white would be hard to read, so
    // it is black.
    p.setPen(onPicture ? QColor(Qt::white) : QColor(Qt::black));
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QLatin1String(kVersionBanner));
}

void CSplashWin::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) openAbout();
}

void CSplashWin::keyPressEvent(QKeyEvent*) { openAbout(); }

// Blocks until the user has opened and closed About, since the stay flag rules out ending by time.
void ShowAbout() {
    CSplashWin splash(true);
    splash.Run();
}

}  // namespace sl::ui
