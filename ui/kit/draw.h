// Drawing helpers shared by the program's own controls: the light grey face,
// three-dimensional edges in the classic look, and the nearest installed
// fonts for the faces the windows name.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;
class QPalette;

namespace sl::ui {

inline QColor LightGrey() { return QColor(192, 192, 192); }
inline QColor Grey() { return QColor(128, 128, 128); }
inline QColor EdgeLight() { return QColor(223, 223, 223); }
inline QColor EdgeHighlight() { return QColor(255, 255, 255); }
inline QColor EdgeShadow() { return QColor(128, 128, 128); }
inline QColor EdgeDarkShadow() { return QColor(0, 0, 0); }

// Greyed texts in a mid grey: the usual disabled grey is as light as the
// light grey face and would vanish while an operation disables a window.
inline QColor DisabledText() { return QColor(0x70, 0x70, 0x70); }
void KeepDisabledTextReadable(QPalette& palette);

enum class Edge {
    Raised,  // raised outer and inner border
    Sunken,  // sunken outer and inner border
    Etched,  // sunken outer, raised inner: a groove
    RaisedOuter,  // one-pixel raised border
    SunkenOuter,  // one-pixel sunken border
};

enum EdgeSides : unsigned {
    kSideLeft = 1,
    kSideTop = 2,
    kSideRight = 4,
    kSideBottom = 8,
    kSidesAll = 15,
};

// Draws the edge just inside the rectangle and returns what is left inside it.
QRect DrawEdge(QPainter& painter, const QRect& rect, Edge edge, unsigned sides = kSidesAll);

// The nearest installed faces, sized in pixels as the windows describe them.
QFont SansPixelFont(int pixels);  // stands in for "MS Sans Serif"
QFont SerifPixelFont(int pixels);  // stands in for "Times New Roman"
QFont MonoPixelFont(int pixels);  // stands in for "Courier"

// The same faces for a window's own texts: `pixels` at the ordinary system
// font, grown with a larger one (see FontScaled).
QFont SansTextFont(int pixels);
QFont SerifTextFont(int pixels);
QFont MonoTextFont(int pixels);

}  // namespace sl::ui
