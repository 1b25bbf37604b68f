// What a person sees in a window, checked on its grabbed picture and its
// controls: captions that fit their controls, controls that lie inside
// their parents and do not cover each other, rows that show their texts,
// outlines drawn where they belong.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <string>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace sl::test {

// Every visible control of the window whose caption is cut off, that sticks
// out of its parent or covers a sibling, one line per fault.
std::vector<std::string> LegibilityFaults(QWidget* window);

// Fails the running test with each fault of LegibilityFaults, and when the
// window's picture is one flat colour.
void ExpectLegible(QWidget* window, const std::string& name);

// The texts of the rows whose top lies inside the view's viewport, in order.
QStringList VisibleRowTexts(QAbstractItemView* view);

// How many pixels of the picture inside the rectangle have exactly this colour.
int PixelsOf(const QImage& picture, const QRect& area, const QColor& colour);

// How many pixels inside the rectangle differ clearly from its most common
// colour: the ink of text, icons and pictures drawn on a background.
int InkIn(const QImage& picture, const QRect& area);

}  // namespace sl::test
