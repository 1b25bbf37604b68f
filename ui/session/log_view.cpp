/*
 * Shows log entries as a list whose lines are painted here instead of by the platform style.
 * SetEntries keeps the entries in a vector and gives each row its text and its index in that
 * vector; painting and SelectedEntry go back to the entry through this index. Enter and a
 * double-click both end in go(), which hands the selected entry to the go handler if one is set.
 */
#include "ui/session/log_view.h"

#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/text.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace sl::ui {
namespace {

constexpr int kEntryRole = Qt::UserRole + 1;

class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(CLogView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        bool selected = option.state & QStyle::State_Selected;
        int entry = index.data(kEntryRole).toInt();
        // A row whose index lies outside the vector is painted as kind 0, in black.
        int kind = entry >= 0 && entry < static_cast<int>(view_->entries().size())
            ? view_->entries()[static_cast<std::size_t>(entry)].kind
            : 0;
        p->fillRect(option.rect, LogLineBackColour(selected));
        p->setPen(LogLineTextColour(kind, selected));
        p->setFont(view_->font());
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
    }
    // Every row is as wide as the widest line, so a long warning scrolls
    // sideways instead of being cut (rows still span a wider list).
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(std::max(100, view_->widestLine()), CLogView::LineHeight());
    }

private:
    CLogView* view_;
};

}  // namespace

QColor LogLineTextColour(int kind, bool selected) {
    if (selected) return QColor(255, 255, 255);
    return kind == 1 || kind == 2 ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

QColor LogLineBackColour(bool selected) { return selected ? QColor(0, 0, 127) : QColor(255, 255, 255); }

int CLogView::LineHeight() { return FontScaled(14); }

CLogView::CLogView(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("CLogView"));
    setFont(SansTextFont(12));
    setItemDelegate(new LineDelegate(this));
    // Holds because sizeHint gives the same size for every row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    // Without tracking, moves arrive only while a button is down and the hover handler would stay
    // silent.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

CLogView::~CLogView() = default;

void CLogView::SetEntries(std::vector<LogEntry> entries) {
    clear();
    entries_ = std::move(entries);
    setUpdatesEnabled(false);
    const QFontMetrics metrics(font());
    widest_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const QString text = ToQ(entries_[i].text);
        // The delegate draws 2 pixels in from each side, so a 200-pixel text gets a 206-pixel row
        // and 202 pixels to draw in.
        widest_ = std::max(widest_, metrics.horizontalAdvance(text) + 6);
        auto* item = new QListWidgetItem(text);
        item->setData(kEntryRole, static_cast<int>(i));
        addItem(item);
    }
    setUpdatesEnabled(true);
    // Selects the first line too, so Enter works at once.
    if (count() > 0) setCurrentRow(0);
}

const LogEntry* CLogView::SelectedEntry() const {
    QListWidgetItem* item = currentItem();
    // A current item can be unselected, for example after Ctrl+click. The pointer returned below
    // is good only until the next SetEntries.
    if (!item || !item->isSelected()) return nullptr;
    int i = item->data(kEntryRole).toInt();
    if (i < 0 || i >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(i)];
}

void CLogView::go() {
    if (const LogEntry* e = SelectedEntry())
        if (go_) go_(*e);
}

void CLogView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        go();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CLogView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    // A double-click below the last line opens nothing, even while a line is selected.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) go();
}

void CLogView::mouseMoveEvent(QMouseEvent* event) {
    if (hover_) hover_();
    QListWidget::mouseMoveEvent(event);
}

}  // namespace sl::ui
