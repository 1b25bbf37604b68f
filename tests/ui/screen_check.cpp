/*
 * Measures the captions and positions of a live window's widgets and reports what does not fit as
 * lines of text, and counts colours in grabbed pictures. LegibilityFaults walks the widget tree
 * and passes each visible widget to the Check functions, which append to one shared list and stay
 * silent when nothing is wrong. ExpectLegible turns that list into test failures and adds a look
 * at the painted picture. The window has to be shown first, because hidden widgets are skipped.
 */
#include "screen_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

namespace sl::test {

namespace {

// The text as drawn: a single & marks the mnemonic and is not shown.
QString Shown(QString text) {
    // A doubled && stands for a real ampersand, so it is parked as \x01 while the single ones are
    // removed: "Save && &Exit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

std::string Describe(const QWidget* w) {
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += " '" + w->objectName().toStdString() + "'";
    return name;
}

// horizontalAdvance does not break at newlines, so each line is measured by itself and the widest
// one counts.
int WidestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

void CheckLabel(const QLabel* label, std::vector<std::string>& faults) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return;
    // Plain font metrics would count the tags of rich text as characters, so such labels are not
    // measured.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    // Without a buddy a label draws its & as text: a mnemonic shown as a character.
    if (!label->buddy() && Shown(label->text()) != label->text() && !label->text().contains(QStringLiteral("& ")))
        faults.push_back(Describe(label) + " \"" + label->text().toStdString() +
                         "\" shows its mnemonic as text (no buddy)");
    const QFontMetrics fm(label->font());
    const QString text = label->buddy() ? Shown(label->text()) : label->text();
    // The frame is already outside contentsRect; margin and a set indent come off as well. A
    // content width of 100 with margin 4 and indent 10 leaves 82.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->indent() > 0) room.setLeft(room.left() + label->indent());
    if (label->wordWrap()) {
        // The width is fixed and the height practically unlimited, so the result is the height the
        // wrapped text wants. Only the height is compared, with one pixel of tolerance.
        const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
        if (needed.height() > room.height() + 1)
            faults.push_back(Describe(label) + " \"" + text.toStdString() + "\" needs " +
                             std::to_string(needed.height()) + " px of height, has " + std::to_string(room.height()));
        return;
    }
    const int width = WidestLine(fm, text);
    if (width > room.width())
        faults.push_back(Describe(label) + " \"" + text.toStdString() + "\" needs " + std::to_string(width) +
                         " px, has " + std::to_string(room.width()));
    // The last line needs no spacing below it. With a height of 15 and a spacing of 17, three
    // lines need 15 + 34 = 49 pixels, and a room of 46 or less is a fault.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    if (fm.height() + (lines - 1) * fm.lineSpacing() > room.height() + 2)
        faults.push_back(Describe(label) + " \"" + text.toStdString() + "\" is cut off at the bottom");
}

void CheckButton(const QAbstractButton* button, std::vector<std::string>& faults) {
    if (button->text().isEmpty()) return;
    // A button class of the program's own (a colour swatch) draws its own face.
    const QMetaObject* kind = button->metaObject();
    // Compares the exact class, since qobject_cast alone would let subclasses through as well.
    if (kind != &QPushButton::staticMetaObject && kind != &QCheckBox::staticMetaObject &&
        kind != &QRadioButton::staticMetaObject)
        return;
    QStyle::SubElement contents;
    if (qobject_cast<const QPushButton*>(button))
        contents = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else
        return;
    // initFrom copies just the general widget state, so the button's own text and icon are filled
    // in before the style is asked for the contents area.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int needed = QFontMetrics(button->font()).horizontalAdvance(Shown(button->text()));
    // The icon shares the contents area with the caption: a 60-pixel text with a 16-pixel icon
    // needs 60 + 16 + 4 = 80.
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
    if (needed > room.width())
        faults.push_back(Describe(button) + " \"" + Shown(button->text()).toStdString() + "\" needs " +
                         std::to_string(needed) + " px, has " + std::to_string(room.width()));
    if (QFontMetrics(button->font()).height() > button->height())
        faults.push_back(Describe(button) + " \"" + Shown(button->text()).toStdString() +
                         "\" is cut off at the bottom");
}

void CheckGroupTitle(const QGroupBox* box, std::vector<std::string>& faults) {
    const int needed = QFontMetrics(box->font()).horizontalAdvance(Shown(box->title()));
    if (needed > box->width())
        faults.push_back(Describe(box) + " title \"" + box->title().toStdString() + "\" is wider than the box");
}

// Controls a person reads or works: these must neither stick out nor overlap.
bool IsControl(const QWidget* w) {
    // Containers such as group boxes are not in the list, so a control that shares its place with
    // one is not reported as covered.
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractItemView*>(w);
}

// Inside a scrolling area the content may lie beyond the visible part.
bool InsideScrolledContent(const QWidget* w) {
    // The climb starts at the parent, so a scrolling area does not count as its own content. Its
    // viewport and scroll bars do not count either, as they are not below the viewport.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p))
            if (area->viewport() == w->parentWidget() || area->viewport()->isAncestorOf(w)) return true;
        // Stops after testing the window itself, which may be a scrolling area; parents beyond it
        // belong to another window.
        if (p->isWindow()) break;
    }
    return false;
}

void CheckPlacement(const QWidget* w, std::vector<std::string>& faults) {
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow() || InsideScrolledContent(w)) return;
    // geometry() is in the parent's coordinates, so it is held against rect(), which starts at
    // 0,0, and not against the parent's own geometry.
    if (!parent->rect().contains(w->geometry()))
        faults.push_back(Describe(w) + " lies outside its parent " + Describe(parent));
}

void CheckSiblings(const QWidget* parent, std::vector<std::string>& faults) {
    std::vector<const QWidget*> controls;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Hidden controls may share a place with the visible one, so they are left out.
        if (w && !w->isWindow() && w->isVisible() && IsControl(w)) controls.push_back(w);
    }
    // Siblings share one coordinate system, so their geometries compare directly. Starting j at i
    // + 1 reports each pair once; controls that merely touch do not intersect.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                faults.push_back(Describe(controls[i]) + " and " + Describe(controls[j]) + " cover each other");
}

}  // namespace

std::vector<std::string> LegibilityFaults(QWidget* window) {
    std::vector<std::string> faults;
    if (window->width() <= 0 || window->height() <= 0) {
        faults.push_back(Describe(window) + " has no size");
        return faults;
    }
    // findChildren goes down all levels but leaves out the window itself, whose direct children
    // need the sibling check too.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || (w != window && w->isWindow())) continue;
        // findChildren also returns the contents of dialogs owned by this window. Those are not
        // windows themselves, but isAncestorOf is false across a window border and drops them.
        if (w != window && !window->isAncestorOf(w)) continue;
        if (w != window) CheckPlacement(w, faults);
        CheckSiblings(w, faults);
        // Scrolled content is still checked for overlaps above, but its captions are not measured.
        if (InsideScrolledContent(w)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) CheckLabel(label, faults);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) CheckButton(button, faults);
        if (auto* box = qobject_cast<QGroupBox*>(w)) CheckGroupTitle(box, faults);
    }
    return faults;
}

void ExpectLegible(QWidget* window, const std::string& name) {
    // A hidden window that has a size would yield no faults at all, so visibility is expected
    // separately.
    EXPECT_TRUE(window->isVisible()) << name << ": the window is not shown";
    for (const std::string& fault : LegibilityFaults(window)) ADD_FAILURE() << name << ": " << fault;
    const QImage picture = window->grab().toImage();
    QSet<QRgb> colours;
    // Samples every second pixel both ways and stops at the third distinct colour, which is enough
    // to pass.
    for (int y = 0; y < picture.height() && colours.size() < 3; y += 2)
        for (int x = 0; x < picture.width() && colours.size() < 3; x += 2) colours.insert(picture.pixel(x, y));
    EXPECT_GE(colours.size(), 3) << name << ": the window's picture is nearly one flat colour";
}

QStringList VisibleRowTexts(QAbstractItemView* view) {
    QStringList texts;
    const QRect visible = view->viewport()->rect();
    // Goes depth first, so children follow their parent. A std::function is used because the
    // lambda calls itself.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = view->model()->rowCount(parent);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = view->model()->index(r, 0, parent);
            const QRect where = view->visualRect(index);
            // Rows below a collapsed parent have no valid rectangle. A row cut at the bottom edge
            // counts, one whose top is scrolled away does not.
            if (where.isValid() && visible.contains(where.topLeft())) texts << index.data().toString();
            if (view->model()->hasChildren(index)) walk(index);
        }
    };
    walk(view->rootIndex());
    return texts;
}

int PixelsOf(const QImage& picture, const QRect& area, const QColor& colour) {
    int count = 0;
    // Clipping keeps the reads inside the picture; without any overlap the loops do not run. The
    // area is in picture pixels, and rgb() leaves transparency out of the comparison.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += picture.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

int InkIn(const QImage& picture, const QRect& area) {
    const QRect inside = area.intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y)];
    // The first pass found how often each colour occurs; the most frequent one is taken as the
    // background.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const int distance = std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
                std::abs(qBlue(c) - qBlue(background));
            // The three channel differences are summed. On a grey of 192, black is 576 away and
            // counts, while a grey of 152 is exactly 120 away and does not.
            count += distance > 120;
        }
    return count;
}

}  // namespace sl::test
