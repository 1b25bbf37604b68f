// CFileDlg: the program's own file dialog ("IDD_KBN_FILE_1024"): the
// entries of a directory as a list or as thumbnails, the name box, the file
// types, a preview of the named picture, the drive menu (mounted volumes),
// the recent directories, a new-folder button and a context menu on files.
//
// Controls by number: 1 OK, 2 Cancel, 1000 the entries, 1001 the name box,
// 1002 the file types, 1003 the directory shown at the top, 1004 the
// preview, 1005 new folder, 1006 "Disable graphics preview", 1007 "Disable
// thumbnails", 1008 the name label, 1009 the types label, 1010 list view,
// 1011 thumbnail view, 1012 the drive menu, 1013 up one level, 1014 the
// recent directories.
#pragma once

#include "base/ui_services.h"
#include "ui/kit/file_dlg_list.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace sl::ui {

// The dialog's mode bits.
enum FileDlgMode : unsigned {
    kFileDlgOpen = 0x0001,  // "Open file" / "Open"
    kFileDlgSave = 0x0002,  // "Save file" / "Save"
    kFileDlgSelect = 0x0004,  // "Select a file" ("Select files") / "Select"
    kFileDlgCreate = 0x0008,  // "Create file" / "Create"
    kFileDlgDone = 0x0010,  // the Cancel button reads "Done"
    kFileDlgThumbnails = 0x0040,  // start in thumbnail view
    kFileDlgDirectory = 0x1000,  // "Select a directory"; the name label reads "Directory:"
    kFileDlgMustExist = 0x2000,
    kFileDlgOverwrite = 0x4000,  // ask before an existing file is chosen
    kFileDlgMultiple = 0x8000,
};

// The options kept in the configuration ("019").
enum FileDlgOption : unsigned {
    kFileDlgNoPreview = 1,  // "Disable graphics preview"
    kFileDlgNoThumbnails = 2,  // "Disable thumbnails"
};

// What the context menu's commands do; each may be replaced (the tests and
// the windows that own a viewer or a sound player do).
struct FileDlgActions {
    std::function<void(QWidget* owner, const std::string& path)> view;
    std::function<void(const std::string& path)> play;
    std::function<void(const std::string& path)> edit;
};
FileDlgActions& FileDialogActions();

class CFileDlg : public QDialog {
    Q_OBJECT
public:
    // `directory` is where the dialog starts ("" for the drive level);
    // `file` the proposed name; see the mode bits and options above.
    CFileDlg(QWidget* parent, const std::string& directory, const std::string& filter, const std::string& file,
             unsigned mode, unsigned options);
    ~CFileDlg() override;

    // After a confirmed dialog: the directory with its "/" and the chosen
    // path (with several files, the name box's text).
    const std::string& directory() const { return directory_; }
    const std::string& file() const { return result_; }
    unsigned options() const;

    // The entries listed now, in list order.
    const std::vector<FileEntry>& entries() const { return entries_; }
    bool thumbnailView() const { return thumbnails_; }
    // Changes to a directory ("" for the drive level) and fills the list.
    void ChangeDirectory(const std::string& directory);
    // OK or a double-click on a file: confirms when the rules allow it.
    void Confirm();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fill();
    void selectionChanged();
    void activated(QListWidgetItem* item);
    void goUp();
    void driveMenu();
    void recentMenu();
    void newFolder();
    void setView(bool thumbnails);
    void updatePreview();
    void fileMenu(const QPoint& globalPos);
    std::vector<std::string> currentMasks() const;
    // The thumbnail of a picture file in the pixels of a screen of that ratio.
    QImage thumbnailOf(const std::string& path, qreal ratio);
    const std::vector<MountedVolume>& volumes();

    unsigned mode_;
    std::vector<FileType> types_;
    std::string current_;  // with its "/"; empty at the drive level
    std::string directory_, result_;
    std::string proposed_;  // the file name proposed when the dialog opened
    std::vector<FileEntry> entries_;
    std::vector<MountedVolume> volumes_;
    bool volumesRead_ = false;
    bool thumbnails_ = false;
    QHash<QString, QImage> thumbCache_;

    QLabel* where_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* types_box_ = nullptr;
    QWidget* preview_ = nullptr;
    QCheckBox* noPreview_ = nullptr;
    QCheckBox* noThumbs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* newFolder_ = nullptr;
    QPushButton* up_ = nullptr;

    friend class FileDlgThumbDelegate;
};

// Shows the dialog; true when the user confirmed. The directory and file are
// filled in on confirmation, the options in both cases.
bool RunFileDlg(QWidget* parent, std::string& directory, const std::string& filter, std::string& file, unsigned mode,
                std::int16_t& options);

// The mode bits for a chooser request: its own bits when it gives them,
// else open (the file must exist), save (asks before overwriting) or
// directory selection.
unsigned FileDlgModeFor(const FileChooserRequest& request);
// The file chooser of the desktop program: the dialog with the options kept
// in the running program's configuration.
bool ChooseWithFileDlg(QWidget* parent, const FileChooserRequest& request, FileChooserResult& result);

// The dialog for a window's browse button: starts in `directory` with the
// proposed file, the options kept in the running program's configuration;
// `chosen` receives the path. True when confirmed.
bool BrowseWithFileDlg(QWidget* parent, const std::string& directory, const std::string& filter,
                       const std::string& file, unsigned mode, std::string& chosen);

// The name dialog of the new-folder button ("IDD_KBN_NEWFOLDER"): 100 the
// name (at most 512 characters), 1 OK (enabled while it is not empty).
bool AskNewFolderName(QWidget* parent, std::string& name);

}  // namespace sl::ui
