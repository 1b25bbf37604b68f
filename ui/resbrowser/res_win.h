// CResWin: the multimedia resource browser. A toolbar, the folder list at
// the left, the splitter bar, the file list at the right and a status bar.
// Created hidden at start-up; closing it only hides it.
#pragma once

#include "ui/kit/frame_commands.h"
#include "platform/mounted_volumes.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CResDoc;
class CResFold;
class CStatBar;
class CToolbar;
class CVBar;
class FrameClient;

class CResWin : public QMainWindow {
    Q_OBJECT
public:
    enum Command : int {
        kExit = kFrameExit,
        kStyleBoth = 130,
        kStyleThumbnails = 131,
        kStyleDescriptions = 132,
        kEdit = 220,
        kUpdateThumbnail = 222,
        kDelete = 224,
        kCopyToProject = 228,
        kUpdateThumbnails = 229,
        kRefresh = 230,
        kRename = 231,
        kOnlyResources = 320,
        kHelpWindow = kFrameHelpWindow,
        kHelpContents = kFrameHelpContents,
        kHelpIndex = kFrameHelpIndex,
        kAbout = kFrameAbout,
    };

    // projectDirectory gives the open project's directory ("" without one);
    // the volumes are the folder list's top rows.
    CResWin(CConfig& config, UiServices& ui, std::function<std::string()> projectDirectory,
            const std::vector<MountedVolume>& volumes);
    ~CResWin() override;

    void Command(int command);
    // Lists a folder in the file list (nothing when it is already listed).
    void SelectFolder(const std::string& path);
    // After the preferences changed: row sizes, repaint, toolbar.
    void RefreshSettings();
    // The toolbar's pressed and enabled states from the current state.
    void UpdateToolbar();
    // Enables and checks the items of a menu that is about to open.
    void UpdateMenu(QMenu* menu);

    CResFold* folders() const { return folders_; }
    CResDoc* files() const { return files_; }
    CToolbar* toolbar() const { return toolbar_; }
    CStatBar* statusBar() const { return status_; }
    CVBar* splitter() const { return bar_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* optionsMenu() const { return optionsMenu_; }

protected:
    void closeEvent(QCloseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void buildMenus();
    void layoutClient();
    void savePlacement();
    std::string projectDirectory() const;

    CConfig& config_;
    UiServices& ui_;
    std::function<std::string()> projectDirectory_;
    FrameClient* client_;
    CStatBar* status_;
    CToolbar* toolbar_;
    CResFold* folders_;
    CVBar* bar_;
    CResDoc* files_;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
};

}  // namespace sl::ui
