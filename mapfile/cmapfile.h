// CMapFile: the image map editor's document. It holds the map record, the
// shapes with the selection, the picture the map belongs to, and the
// modified state; it reads and writes the three map file types. It has no
// window: questions, the status window and the MAP choice go through
// UiServices, and the editor's view follows it through two callbacks.
#pragma once

#include "mapfile/cmapshape.h"
#include "mapfile/map_record.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class CGfx;
class UiServices;

class CMapFile {
public:
    // `ui` must outlive the document.
    explicit CMapFile(UiServices& ui);
    ~CMapFile();
    CMapFile(const CMapFile&) = delete;
    CMapFile& operator=(const CMapFile&) = delete;

    // The record; a caller that changes it through here calls SetModified.
    [[nodiscard]] MapRecord& record() { return record_; }
    [[nodiscard]] const MapRecord& record() const { return record_; }

    [[nodiscard]] const std::vector<CMapShape>& shapes() const { return shapes_; }
    [[nodiscard]] int ShapeCount() const { return static_cast<int>(shapes_.size()); }
    // The selected shape's index, or -1; always -1 or a valid index.
    [[nodiscard]] int selection() const { return selection_; }
    // Out-of-range values select nothing.
    void SetSelection(int index);

    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModified(bool on = true) { modified_ = on; }
    [[nodiscard]] bool ImageLoaded() const { return imageLoaded_; }
    [[nodiscard]] std::uint16_t ImageWidth() const { return width_; }
    [[nodiscard]] std::uint16_t ImageHeight() const { return height_; }
    // The loaded picture (null when none).
    [[nodiscard]] const CGfx* picture() const { return picture_.get(); }
    // Gives the picture's size without reading a picture (a map converted
    // without its picture, tests). Sets image loaded.
    void SetImageSize(std::uint16_t width, std::uint16_t height);

    // Frees every shape; no selection.
    void ClearShapes();
    // Appends the shape, taking over its points; true on success. On
    // allocation failure reports kind 17 "Memory allocation error" and
    // leaves the map as it was.
    [[nodiscard]] bool AddShape(CMapShape shape);
    // Replaces the shape at the index (the view's edits); sets modified.
    void ReplaceShape(int index, CMapShape shape);
    // Removes the shape at the index. A selection past the new last shape
    // moves to the last one (-1 when none is left); a selection after the
    // removed shape moves down with its shape. Sets modified.
    void DeleteShape(int index);
    // The first shape, in list order, whose bounding box holds the point
    // (left <= x < right, top <= y < bottom), or -1.
    [[nodiscard]] int HitTest(MapPoint point) const;

    // Reads the map file named by the map path: detects its type, then runs
    // that type's reader. True when it read without errors.
    bool LoadMap();
    // Writes the map in its type to the map path; on success clears
    // modified. A failed save leaves the document as it was.
    bool SaveMap();
    // Asks "File has changed. Save before closing?" when modified. Yes:
    // the result of SaveMap; No: true; Cancel: false.
    [[nodiscard]] bool ConfirmDiscard();
    // Reads the picture named by the image path. With a picture loaded
    // already, ConfirmDiscard first (false when it says stop), then the old
    // picture and the shapes go. True when the new picture is valid.
    bool LoadPicture();
    // A file dropped on the editor or sent to it: finds its companion (the
    // picture of a map file, the map of a picture), loads the picture and
    // the map. True when a picture was loaded.
    bool OpenCompanions(const std::string& path);
    // The editor's Open command: a map file or an HTML page; its picture
    // has the same stem, or the user picks it. True when a picture was loaded.
    bool OpenMapFile(const std::string& path);

    // The window side: the status bar text ("Loading image file..."), and
    // the new picture to repaint and lay out. Both may be left empty.
    std::function<void(const std::string&)> onStatusText;
    std::function<void()> onPictureChanged;
    // Answers the MAP choice instead of UiServices when set.
    std::function<int(const std::vector<std::string>&)> chooseMap;

private:
    void resetDocument();
    [[nodiscard]] bool checkBeforeSave() const;

    UiServices& ui_;
    MapRecord record_;
    std::vector<CMapShape> shapes_;
    int selection_ = -1;
    bool modified_ = false;
    bool imageLoaded_ = false;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    std::unique_ptr<CGfx> picture_;
};

}  // namespace sl
