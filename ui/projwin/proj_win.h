// CProjWin: the program's main window. The folder view and the document view
// side by side under a toolbar and over a status bar, with the splitter
// between them; its menus and toolbar start every project operation, and it
// rebuilds the views after each one. Closing it ends the program.
#pragma once

#include "base/settings.h"
#include "ui/kit/accelerators.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class QPrinter;

namespace sl {
class CConfig;
class CDoc;
class CDocEntry;
class CSndMgr;
class ToolLauncher;
class CUpload;
class UploadRecordQuery;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CDocView;
class CFoldView;
class CStatBar;
class CToolbar;
class CVBar;
class FrameClient;

// What the window reaches outside the project: each may be left empty.
struct ProjWinLinks {
    ToolLauncher* tools = nullptr;  // edit, view, send to, note pad, web sites
    CSndMgr* sound = nullptr;
    // The map editor's confirmation that its map may be discarded.
    std::function<bool()> confirmMapDiscard;
    // The other windows redraw after the preferences changed.
    std::function<void()> settingsChanged;
    // The servers' ports for uploads; 0: the standard ones.
    int ftpPort = 0;
    int telnetPort = 0;
};

class CProjWin : public QMainWindow, public PreTranslating {
    Q_OBJECT
public:
    CProjWin(CDoc& doc, CConfig& config, UiServices& ui, ProjWinLinks links);
    ~CProjWin() override;

    // The title, both views (the folder view keeps its selected row), the
    // current target and the toolbar, from the project.
    void RebuildViews();
    void ClearViews();
    void ShowChildren(int position);
    void SetStatusText(const std::string& text);
    // After the preferences changed: row sizes, both views, the toolbar.
    void RefreshSettings();
    void UpdateTitle();
    void UpdateToolbar();
    // Ends the program once the map editor agrees.
    void Exit();

    // A key of "ProjMenu" runs its command after the key press, and the key
    // still goes on to the focused control: never consumed.
    bool PreTranslate(QEvent* event) override;

    // Runs a menu, toolbar, accelerator or view command now.
    void Command(int command);
    // Runs it after the current event.
    void PostCommand(int command);
    // Commands that act on the selected entry go to the view whose list has
    // the keyboard focus (the folder view's, else the document view).
    void PassToFocusedView(int command);

    // What the views share: the tools and the entry operations.
    void EditFile(const std::string& path);
    void ViewFile(const std::string& path);
    void RunTool(int tool, const std::string& path);
    void WindowsCommand(int command);
    // Removes the entry at that position with its children (after deleting
    // its file when asked), keeps a target row, and rebuilds the views.
    void DeleteEntry(int position, bool fromDisk);

    // The entry's properties dialog; true when it was confirmed. After a
    // folder's directories changed, its files follow and the views are rebuilt.
    bool EntryProperties(int position);
    // Sends one entry's file to its target's server; the project's last
    // upload time stays as it was.
    void UploadEntry(int position);

    // The change check of the open project; when documents changed on disk
    // the project update reads them again and the views are rebuilt.
    void ChangeCheckNow();
    // The change check and the remembered view's focus, as on activation.
    void Activated();

    CDoc& doc() { return doc_; }
    CConfig& config() { return config_; }
    UiServices& ui() { return ui_; }
    const ProjWinLinks& links() const { return links_; }
    CFoldView* folderView() const { return fold_; }
    CDocView* documentView() const { return docs_; }
    CToolbar* toolbar() const { return toolbar_; }
    CStatBar* statusBar() const { return status_; }
    CVBar* splitter() const { return vbar_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* projectMenu() const { return projectMenu_; }
    QMenu* addMenu() const { return addMenu_; }
    QMenu* deleteMenu() const { return deleteMenu_; }
    QMenu* publishMenu() const { return publishMenu_; }
    QMenu* browseMenu() const { return browseMenu_; }
    QMenu* toolsMenu() const { return toolsMenu_; }
    QMenu* optionsMenu() const { return optionsMenu_; }
    QMenu* viewStyleMenu() const { return viewStyleMenu_; }
    QMenu* exportMenu() const { return exportMenu_; }
    // 0: the folder view, 1: the document view.
    int rememberedView() const { return remembered_; }
    // The printer of "&Print" and "P&rinter setup...".
    QPrinter& printer();
    // Fills a popup's entries' states as when it opens.
    void PrepareMenu(QMenu* menu);

protected:
    void closeEvent(QCloseEvent*) override;
    void changeEvent(QEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void buildMenus();
    void layoutClient();
    void savePlacement();
    bool projectOpen() const;
    void openRecent(int index);
    void setStyle(int style);
    void switchView();
    void uploadAll(int target);
    void publishAll(int target);
    void browsePublished();
    void browseProject();
    void browseServer();
    void refresh();
    void playSound(SoundEventIndex event);
    // The order position of the current target's own entry, or -1.
    int targetEntryPosition() const;
    void showViewer(const std::string& path);
    UploadRecordQuery& uploadRecord();
    void setPorts(CUpload& upload) const;
    bool folderProperties(int position, CDocEntry entry);
    bool targetProperties(int slot);
    void newProject();
    void preferences();
    void newTarget();
    void helpPage(const char* page);
    void prepareFileMenu();
    void prepareProjectMenu();
    void prepareDeleteMenu();
    // Whether the folder view is the focused one (or the one that last had
    // the focus while neither list has it).
    bool folderViewFocused() const;
    void prepareAddMenu();

    CDoc& doc_;
    CConfig& config_;
    UiServices& ui_;
    ProjWinLinks links_;
    FrameClient* client_;
    CStatBar* status_;
    CToolbar* toolbar_;
    CVBar* vbar_;
    CFoldView* fold_;
    CDocView* docs_;
    QMenu* fileMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QMenu* deleteMenu_ = nullptr;
    QMenu* publishMenu_ = nullptr;
    QMenu* browseMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* viewStyleMenu_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    // The upload record as the change check asks it.
    std::unique_ptr<UploadRecordQuery> uploadRecord_;
    std::string uploadRecordOf_;
    int remembered_ = 0;
    bool lastFocusFolder_ = true;
    // Which view's list had the focus when a menu or the toolbar took it.
    int lastFocused_ = -1;
    bool activating_ = false;
};

}  // namespace sl::ui
