/*
 * Runs an interactive terminal on the Qt event loop: a socket notifier wakes dataArrived, which
 * feeds received bytes to the screen model and repaints, while key presses become bytes for Send.
 * Connecting, logging off and receiving run with busy_ raised; until it drops, socket events and
 * further connects are ignored and stateChanged leaves the notifier alone. Once it drops,
 * stateChanged matches the notifier to the connection and then tells the owner through state_.
 */
#include "ui/session/term_view.h"

#include "base/cancel.h"
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "app/registry.h"
#include "net/socket_errors.h"
#include "net/socket_io.h"
#include "project/cdoc.h"
#include "ui/kit/draw.h"
#include "ui/session/session_dialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QSocketNotifier>

#include <poll.h>

namespace sl::ui {
namespace {

constexpr int kBorder = 2;
const QColor kGreen(0, 255, 0);

// The keyboard table's keys.
bool keyOf(int key, TermKey& out) {
    // Other keys return false and leave out unassigned, so read it only after a true result.
    switch (key) {
        case Qt::Key_Backspace: out = TermKey::Backspace; return true;
        case Qt::Key_Tab: out = TermKey::Tab; return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: out = TermKey::Enter; return true;
        case Qt::Key_PageUp: out = TermKey::PageUp; return true;
        case Qt::Key_PageDown: out = TermKey::PageDown; return true;
        case Qt::Key_Left: out = TermKey::Left; return true;
        case Qt::Key_Up: out = TermKey::Up; return true;
        case Qt::Key_Right: out = TermKey::Right; return true;
        case Qt::Key_Down: out = TermKey::Down; return true;
        case Qt::Key_Delete: out = TermKey::Delete; return true;
        default: return false;
    }
}

}  // namespace

CTermView::CTermView(QWidget* parent, CConfig& config, UiServices& ui)
    : QWidget(parent), config_(config), sessionUi_(ui) {
    setObjectName(QStringLiteral("WC_TERMINAL"));
    setFocusPolicy(Qt::StrongFocus);
    // Move events then arrive with no button held, which hovered() relies on.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    sessionUi_.SetStateHandler([this] { stateChanged(); });
    host_ = std::make_unique<CHost>(sessionUi_);
    screen_.SetBeepHandler([] { QApplication::beep(); });

    // The desktop's fixed-width font, at a readable size at least; the cells
    // are as wide as its characters and as tall as its ascent and descent,
    // so underscores and descenders are not cut.
    font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font_.setStyleHint(QFont::Monospace);
    // A QFont is sized in points or in pixels and reports -1 for the other, so one of these two
    // minimums applies: 9 points becomes 11, 12 pixels becomes 13.
    if (font_.pointSizeF() > 0 && font_.pointSizeF() < kReadablePoints) font_.setPointSizeF(kReadablePoints);
    if (font_.pixelSize() > 0 && font_.pixelSize() < 13) font_.setPixelSize(13);
    const QFontMetrics metrics(font_);
    cellWidth_ = std::max(4, metrics.horizontalAdvance(QLatin1Char('M')));
    cellHeight_ = std::max(8, metrics.ascent() + metrics.descent() + 1);
    ascent_ = metrics.ascent();
    // ScreenSize multiplies by the cell sizes, so this must follow their measurement.
    setFixedSize(ScreenSize());
}

CTermView::~CTermView() { stopWatching(); }

// With 8 x 16 cells this gives 80 * 8 + 4 = 644 by 28 * 16 + 4 = 452 pixels.
QSize CTermView::ScreenSize() const {
    return QSize(CTermScreen::kColumns * cellWidth_ + 2 * kBorder, CTermScreen::kRows * cellHeight_ + 2 * kBorder);
}

// An open project's current target wins, then the configured setup if its index is in range, then
// the built-in default.
TelnetSetup CTermView::startingSetup() const {
    const CDoc* doc = App().project;
    if (doc && doc->IsOpen()) return doc->CurrentTarget().telnet;
    int current = config_.values().currentTelnet;
    if (current >= 0 && current < config_.telnetSetupCount())
        return config_.values().telnetSetups[static_cast<std::size_t>(current)];
    return CConfig::DefaultTelnetSetup();
}

void CTermView::Connect() {
    if (busy_ || host_->IsConnected()) return;
    CTelnetHostDialog dialog(window(), config_, startingSetup());
    int result = dialog.exec();
    if (result == CTelnetHostDialog::kAuto)
        ConnectWith(dialog.setup(), true);
    else if (result == CTelnetHostDialog::kManual)
        ConnectWith(dialog.setup(), false);
}

bool CTermView::ConnectWith(const TelnetSetup& setup, bool runScript) {
    if (busy_) return false;
    // Keeps dataArrived from taking replies that the log-on is waiting for, and stateChanged from
    // starting a notifier midway.
    busy_ = true;
    bool ok = host_->ConnectTelnet(setup, runScript, port_);
    busy_ = false;
    if (ok) {
        if (App().sound) App().sound->PlayEvent(kSoundConnectionComplete);
        watchSocket();
        setFocus();
    }
    // Needed after failure too: notifications during the attempt left the notifier untouched, so
    // this call brings it into line.
    stateChanged();
    return ok;
}

void CTermView::Disconnect() {
    if (busy_ || !host_->IsConnected()) return;
    busy_ = true;
    // The log-off reads its own echo: the terminal stays out of the way.
    stopWatching();
    {
        WaitCursorScope wait(sessionUi_);
        host_->LogOff();
    }
    busy_ = false;
    stateChanged();
}

void CTermView::stateChanged() {
    if (!busy_) {
        if (host_->IsConnected())
            watchSocket();
        else
            stopWatching();
    }
    if (state_) state_();
}

// Can be called repeatedly: the same descriptor just re-enables its notifier, while a different
// one replaces it.
void CTermView::watchSocket() {
    const int fd = host_->controlSocket();
    if (fd < 0) {
        stopWatching();
        return;
    }
    if (notifier_ && watched_ == fd) {
        notifier_->setEnabled(true);
        return;
    }
    stopWatching();
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    watched_ = fd;
    if (!notifier_->isValid()) {
        Log().Report(kLogError | kLogBox, "%s: %s", "Socket select error", SocketErrorText(10038).c_str());
        stopWatching();
        return;
    }
    connect(notifier_, &QSocketNotifier::activated, this, [this] { dataArrived(); });
}

void CTermView::stopWatching() {
    if (!notifier_) return;
    // deleteLater leaves the object alive until control returns to the event loop, so it is
    // disabled first to stop further activations.
    notifier_->setEnabled(false);
    // The notifier may be the sender of the signal being handled.
    notifier_->deleteLater();
    // Cleared at once so that watchSocket can create a successor before the old object is gone.
    notifier_ = nullptr;
    watched_ = -1;
}

void CTermView::dataArrived() {
    if (busy_ || !host_->IsConnected()) return;
    // The zero timeout makes this a pure check; without it a stale activation could leave Receive
    // waiting and freeze the window.
    if (PollFor(host_->controlSocket(), POLLIN, 0) == PollResult::NotYet) return;  // nothing after all
    // One read per activation is enough, because the notifier fires again while data remains: 600
    // waiting bytes can come as 256, 256 and 88.
    char buffer[256];
    busy_ = true;
    int n = host_->Receive(host_->controlSocket(), buffer, static_cast<int>(sizeof buffer));
    busy_ = false;
    if (n > 0) {
        Show(buffer, static_cast<std::size_t>(n));
        return;
    }
    // The host closed the connection (0), or the receive failed and was
    // reported; either way the session is over.
    if (host_->IsConnected()) host_->CloseControl();
    stateChanged();
}

void CTermView::Show(const char* data, std::size_t size) {
    screen_.Feed(data, size);
    update();
}

bool CTermView::Send(const std::string& bytes) {
    // Having nothing to send also returns false, but leaves the session up.
    if (!host_->IsConnected() || bytes.empty()) return false;
    if (SendAll(host_->controlSocket(), bytes.data(), bytes.size(), sessionUi_)) return true;
    // A failed send ends the session.
    busy_ = true;
    // Stopped before LogOff, as in Disconnect, so the notifier does not compete for the log-off's
    // input.
    stopWatching();
    host_->LogOff();
    busy_ = false;
    stateChanged();
    return false;
}

void CTermView::keyPressEvent(QKeyEvent* event) {
    TermKey key;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (!ctrl && keyOf(event->key(), key)) {
        Send(TermKeyBytes(key));
        return;
    }
    std::string bytes;
    if (ctrl && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        // Ctrl+A to Ctrl+Z become bytes 1 to 26; Ctrl+C gives 'C' - 'A' + 1 = 3.
        bytes.push_back(static_cast<char>(event->key() - Qt::Key_A + 1));
    } else {
        QByteArray text = event->text().toLatin1();
        bytes.assign(text.constData(), static_cast<std::size_t>(text.size()));
    }
    std::string sent;
    for (char c : bytes)
        if (TermSendsTypedByte(static_cast<unsigned char>(c))) sent.push_back(c);
    // With nothing sendable, the base class ignores the event and Qt offers it to the parent
    // widget.
    if (!sent.empty())
        Send(sent);
    else
        QWidget::keyPressEvent(event);
}

bool CTermView::focusNextPrevChild(bool) { return false; }  // Tab belongs to the host

void CTermView::mouseMoveEvent(QMouseEvent* event) {
    emit hovered();
    QWidget::mouseMoveEvent(event);
}

void CTermView::focusInEvent(QFocusEvent* event) {
    // The caret is drawn only with focus, so gaining or losing it needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void CTermView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void CTermView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setFont(font_);
    for (int r = 0; r < CTermScreen::kRows; ++r) {
        for (int c = 0; c < CTermScreen::kColumns; ++c) {
            const CTermScreen::Cell& cell = screen_.At(r, c);
            // Character 0 marks an empty cell, which stays black even if its reverse attribute is
            // set.
            if (!cell.character) continue;
            const QRect box(kBorder + c * cellWidth_, kBorder + r * cellHeight_, cellWidth_, cellHeight_);
            const bool reverse = cell.attribute & CTermScreen::kReverse;
            if (reverse) p.fillRect(box, kGreen);
            p.setPen(reverse ? Qt::black : kGreen);
            // drawText takes the baseline, hence the ascent: row 2, column 5 with 8 x 16 cells and
            // ascent 12 draws at x = 42, y = 46.
            p.drawText(QPoint(box.left(), box.top() + ascent_),
                       QString(QLatin1Char(static_cast<char>(cell.character))));
        }
    }
    if (hasFocus()) {
        // The caret: a block of one cell at the cursor.
        const QRect caret(kBorder + screen_.cursorColumn() * cellWidth_, kBorder + screen_.cursorRow() * cellHeight_,
                          cellWidth_, cellHeight_);
        // XOR with green turns black to green and green to black, so the character under the caret
        // stays readable; it must therefore follow the cell drawing.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(caret, kGreen);
    }
}

}  // namespace sl::ui
