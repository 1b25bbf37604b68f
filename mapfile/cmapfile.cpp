/*
 * Holds the shapes, selection and picture size of the map being edited, and adjusts the selection
 * when a shape is deleted. Adding, replacing or deleting a shape sets the modified flag, while an
 * index out of range changes nothing.
 */
#include "mapfile/cmapfile.h"

#include "mapfile/map_messages.h"
#include "project/cgfx.h"

#include <new>

namespace sl {

CMapFile::CMapFile(UiServices& ui) : ui_(ui) {}

CMapFile::~CMapFile() = default;

void CMapFile::SetSelection(int index) { selection_ = index >= 0 && index < ShapeCount() ? index : -1; }

void CMapFile::SetImageSize(std::uint16_t width, std::uint16_t height) {
    width_ = width;
    height_ = height;
    imageLoaded_ = true;
}

void CMapFile::ClearShapes() {
    shapes_.clear();
    shapes_.shrink_to_fit();
    selection_ = -1;
}

bool CMapFile::AddShape(CMapShape shape) {
    try {
        shapes_.push_back(std::move(shape));
    } catch (const std::bad_alloc&) {
        // The failed push_back leaves the list as it was, and the modified flag is not touched.
        ReportMemoryError(kLogError | kLogBox);
        return false;
    }
    modified_ = true;
    return true;
}

void CMapFile::ReplaceShape(int index, CMapShape shape) {
    if (index < 0 || index >= ShapeCount()) return;
    shapes_[static_cast<std::size_t>(index)] = std::move(shape);
    modified_ = true;
}

void CMapFile::DeleteShape(int index) {
    if (index < 0 || index >= ShapeCount()) return;
    shapes_.erase(shapes_.begin() + index);
    // A selection behind the removed shape follows its shape down, so it
    // keeps naming the shape the user chose.
    if (selection_ > index) --selection_;
    // Deleting the selected last of three shapes moves the selection from 2 to 1; deleting the
    // only shape gives -1.
    if (selection_ >= ShapeCount()) selection_ = ShapeCount() - 1;
    modified_ = true;
}

int CMapFile::HitTest(MapPoint point) const {
    // Where boxes overlap, the lowest index wins.
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        MapBox box;
        if (!shapes_[i].BoundingBox(box)) continue;
        if (box.left <= point.x && point.x < box.right && box.top <= point.y && point.y < box.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void CMapFile::resetDocument() {
    MapRecord fresh;
    // The dialog mode is the one record field that survives a reset.
    fresh.dialogMode = record_.dialogMode;
    record_ = std::move(fresh);
    ClearShapes();
}

}  // namespace sl
