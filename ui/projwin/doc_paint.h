// Drawing one row of the document view in each of the three view styles.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include <string>

class QPainter;

namespace sl {
class CDocEntry;
}

namespace sl::ui {

struct PictureFacts;

struct DocRowPaint {
    const CDocEntry* entry = nullptr;
    QRect rect;
    bool selected = false;
    int style = 0;  // 0 thumbnails + descriptions, 1 thumbnails only, 2 descriptions only
    int thumbWidth = 270, thumbHeight = 90;
    QFont font;
    QColor text, back;
    const PictureFacts* facts = nullptr;  // images only
    long long size = -1;
    std::string description;  // the text of style 0
};

void PaintDocRow(QPainter& p, const DocRowPaint& row);

// "%ld x %ld x %s": the colours are "16.7M" for a name containing ".jpg".
std::string PictureFigures(const std::string& fileName, int width, int height, long colours);

// The light red of changed HTML documents in the descriptions style.
inline QColor ChangedDocumentColour() { return QColor(0xFF, 0x40, 0x40); }

}  // namespace sl::ui
