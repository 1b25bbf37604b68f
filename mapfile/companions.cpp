// Picture loading and the companion files of the map editor's document.
#include "mapfile/companions.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "mapfile/cmapfile.h"
#include "mapfile/map_messages.h"
#include "project/cgfx.h"
#include "base/file_kinds.h"

#include <algorithm>

namespace sl {

// For "maps/logo.map" this gives "maps/logo", to which callers append an extension with its dot.
std::string StemOf(const std::string& path) {
    std::string ext = ExtensionPart(path);
    return path.substr(0, path.size() - ext.size());
}

// The order of the extensions is the order of preference: for "logo.map" with ".gif" and ".jpg" it
// tries logo.gif, logo.GIF, logo.jpg, then logo.JPG. Mixed case such as "logo.Gif" is not tried.
std::string FindCompanion(const std::string& path, std::initializer_list<const char*> extensions) {
    const std::string stem = StemOf(path);
    for (const char* ext : extensions) {
        for (const std::string& e : {std::string(ext), AsciiUpperCopy(ext)}) {
            std::string candidate = stem + e;
            // A file is never its own companion, even when its extension is in the list.
            if (candidate != path && FileExists(candidate)) return candidate;
        }
    }
    return {};
}

// imageLoaded_ decides whether the user is asked and the shapes are dropped. A caller that has
// already asked clears the flag first. Once past the question, the old picture state is gone even
// if the new picture then fails to load.
bool CMapFile::LoadPicture() {
    if (imageLoaded_) {
        if (!ConfirmDiscard()) return false;
        picture_.reset();
        ClearShapes();
    }
    modified_ = false;
    imageLoaded_ = false;
    width_ = height_ = 0;
    if (!FieldFits(record_.imagePath, "Image path", record_.imagePath)) return false;
    std::unique_ptr<CGfx> picture;
    {
        // The block ends the wait cursor's scope before the message box below can appear.
        WaitCursorScope wait(ui_);
        if (onStatusText) onStatusText("Loading image file...");
        picture = std::make_unique<CGfx>(record_.imagePath, true);
        if (onStatusText) onStatusText("");
    }
    if (!picture->IsValid()) {
        Log().Report(kLogError | kLogBox, "%s \"%s\"", kUnableToOpen, record_.imagePath.c_str());
        return false;
    }
    // The document keeps sizes in 16 bits, so a width of 70000 is held as 65535 instead of
    // wrapping round to 4464.
    width_ = static_cast<std::uint16_t>(std::clamp(picture->Width(), 0, 65535));
    height_ = static_cast<std::uint16_t>(std::clamp(picture->Height(), 0, 65535));
    picture_ = std::move(picture);
    imageLoaded_ = true;
    // Called last, so that the view finds the new picture, its size and the loaded flag already in
    // place.
    if (onPictureChanged) onPictureChanged();
    return true;
}

bool CMapFile::OpenCompanions(const std::string& path) {
    if (imageLoaded_) {
        if (!ConfirmDiscard()) return false;
        // Already asked: the picture loading below must not ask again.
        picture_.reset();
        imageLoaded_ = false;
        modified_ = false;
    }
    // From here on the old document is gone, and the error returns below don't bring it back.
    resetDocument();
    const int kind = FileClassOf(FileNamePart(path));
    bool readMap = true;
    if (kind == kClassImageMap) {
        record_.mapPath = path;
        record_.imagePath = FindCompanion(path, {".gif", ".jpg", ".bmp", ".png"});
        if (record_.imagePath.empty()) {
            Log().Report(kLogError | kLogBox, "Cannot find a matching .gif or .jpg file for\r\n\"%s\"", path.c_str());
            return false;
        }
    } else if (kind != kClassImage) {
        Log().Report(kLogWarning | kLogBox, "Unrecognized file type: \"%s\"", path.c_str());
        return false;
    } else {
        record_.imagePath = path;
        record_.mapPath = FindCompanion(path, {".map"});
        // A .map file wins over a page with the same stem; pages are tried only when there is
        // none.
        if (record_.mapPath.empty()) record_.mapPath = FindCompanion(path, {".htm", ".html"});
        if (record_.mapPath.empty()) {
            Log().Report(kLogWarning | kLogBox, "Cannot find a matching .map file for\r\n\"%s\"", path.c_str());
            // A new NCSA map beside the picture, which type detection finds again.
            record_.mapPath = StemOf(path) + ".map";
            record_.mapType = kMapNcsa;
            readMap = false;
        }
    }
    // The picture goes first because LoadMap passes its size on to the client-side reader. The map
    // is read even if the picture failed, and a map that fails to read doesn't change the result.
    const bool loaded = LoadPicture();
    if (readMap) LoadMap();
    return loaded;
}

bool CMapFile::OpenMapFile(const std::string& path) {
    if (!ConfirmDiscard()) return false;
    const int kind = FileClassOf(FileNamePart(path));
    // Tested before anything is reset, so picking an unsuitable file keeps the current document
    // open.
    if (kind != kClassImageMap && kind != kClassHtml) {
        Log().Report(kLogError | kLogBox, "\"%s\"\r\n%s", path.c_str(), "does not contain an image map.");
        return false;
    }
    picture_.reset();
    // The user has already answered, so the flag is cleared to keep LoadPicture from asking a
    // second time.
    imageLoaded_ = false;
    modified_ = false;
    resetDocument();
    record_.mapPath = path;
    record_.imagePath = FindCompanion(path, {".gif", ".jpg"});
    if (record_.imagePath.empty()) {
        Log().Report(kLogWarning | kLogBox, "%s\r\n\"%s\".", "Cannot find a matching .gif or .jpg file for",
                     path.c_str());
        FileChooserRequest request;
        request.title = "Open image file";
        request.directory = DirectoryPart(path);
        request.filter = "Images (*.gif;*.jpg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|All files (*.*)|*.*|";
        request.mode = 0;
        FileChooserResult result;
        // Cancelling the choice leaves the document with its map path set but neither picture nor
        // map read.
        if (!ui_.ChooseFile(request, result) || result.paths.empty()) return false;
        record_.imagePath = result.paths.front();
    }
    const bool loaded = LoadPicture();
    LoadMap();
    return loaded;
}

}  // namespace sl
