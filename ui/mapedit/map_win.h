// CMapWin: the image map editor's window: a toolbar for New, Open and
// Save, the tool palette, the editing view and a status bar with the
// coordinates. Created hidden at start-up; closing it only hides it.
#pragma once

#include "ui/kit/frame_commands.h"
#include "ui/mapedit/project_link.h"

#include <QMainWindow>

#include <string>

class QMenu;

namespace sl {
class CConfig;
class CMapFile;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CMapView;
class CStatBar;
class CToolbar;
class CToolbox;
class FrameClient;

class CMapWin : public QMainWindow {
    Q_OBJECT
public:
    enum Command : int {
        kNew = 100,
        kOpen = 101,
        kSave = 102,
        kExit = kFrameExit,
        kShowToolbox = 173,
        kHelpWindow = kFrameHelpWindow,
        kHelpContents = kFrameHelpContents,
        kHelpIndex = kFrameHelpIndex,
        kAbout = kFrameAbout,
    };

    CMapWin(CConfig& config, UiServices& ui, MapEditorServices services);
    ~CMapWin() override;

    void Command(int command);
    // A file sent to the editor or dropped on it: the map and its picture.
    void OpenFile(const std::string& path);
    // Asks to save a changed map; false when the user cancelled.
    bool ConfirmClose();
    void UpdateTitle();
    // The toolbar's and the toolbox's states from the document.
    void UpdateTools();
    void UpdateMenu(QMenu* menu);

    CMapView* view() const { return view_; }
    CMapFile& doc() const;
    CToolbar* toolbar() const { return toolbar_; }
    CToolbox* toolbox() const { return toolbox_; }
    CStatBar* statusBar() const { return status_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* optionsMenu() const { return optionsMenu_; }
    MapEditorServices& services() { return services_; }

protected:
    void closeEvent(QCloseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    // Saves the map; a refused save says why in a message box.
    void save();
    void buildMenus();
    void layoutClient();
    void savePlacement();
    void newMap();
    void openMap();
    void properties();
    ProjectMapInfo project() const;

    CConfig& config_;
    UiServices& ui_;
    MapEditorServices services_;
    FrameClient* client_;
    CStatBar* status_;
    CToolbar* toolbar_;
    CToolbox* toolbox_;
    CMapView* view_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
};

}  // namespace sl::ui
