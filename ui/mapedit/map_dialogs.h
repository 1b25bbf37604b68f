// The image map editor's dialogs: "IDD_MAPFILE" (a new map) and
// "IDD_MAPPROPERTIES" (the map's properties), "IDD_MAPURL" (one area's URL
// and description) and "IDD_MAPNAME" (which MAP element of a page to edit).
// Controls carry their numbers as object names.
#pragma once

#include "mapfile/map_record.h"
#include "ui/mapedit/project_link.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sl {
class UiServices;
}

namespace sl::ui {

class CMapFileDlg : public QDialog {
    Q_OBJECT
public:
    // Mode 1: a new map; mode 2: the properties of the open map.
    CMapFileDlg(QWidget* owner, int mode, const MapRecord& record, UiServices& ui, MapEditorServices& services);
    // The record as the dialog left it (valid after OK).
    const MapRecord& record() const { return record_; }
    int mapType() const;

    QLineEdit* picture() const { return picture_; }
    QLineEdit* mapFile() const { return mapFile_; }
    QLineEdit* mapName() const { return name_; }
    QComboBox* defaultUrl() const { return url_; }
    QLineEdit* description() const { return description_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QPushButton* ok() const { return ok_; }

    void BrowsePicture();
    void BrowseMapFile();
    void BrowseUrl();

    void accept() override;

private:
    void typeChanged();
    void checkOk();

    int mode_;
    MapRecord record_;
    UiServices& ui_;
    MapEditorServices& services_;
    QLineEdit* picture_ = nullptr;
    QLineEdit* mapFile_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* url_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QLineEdit* description_ = nullptr;
    QRadioButton* types_[3] = {};
    QPushButton* ok_ = nullptr;
};

class CMapUrlDlg : public QDialog {
    Q_OBJECT
public:
    CMapUrlDlg(QWidget* owner, int mapType, const std::string& url, const std::string& description, UiServices& ui,
               MapEditorServices& services);
    std::string url() const;
    std::string description() const;
    QComboBox* urlBox() const { return url_; }
    QLineEdit* descriptionBox() const { return description_; }
    QLabel* descriptionLabel() const { return label_; }
    QPushButton* ok() const { return ok_; }
    void BrowseUrl();
    void accept() override;

    // Runs the dialog on a URL and description; false when cancelled.
    static bool Edit(QWidget* owner, int mapType, std::string& url, std::string& description, UiServices& ui,
                     MapEditorServices& services);

private:
    void checkOk();
    UiServices& ui_;
    MapEditorServices& services_;
    QComboBox* url_;
    QLabel* label_;
    QLineEdit* description_;
    QPushButton* ok_;
};

class CMapNameDlg : public QDialog {
    Q_OBJECT
public:
    CMapNameDlg(QWidget* owner, const std::vector<std::string>& names);
    QListWidget* list() const { return list_; }
    int chosen() const;
    // The chosen index, or -1 when cancelled.
    static int Choose(QWidget* owner, const std::vector<std::string>& names);

private:
    QListWidget* list_;
};

// Joins a site URL and a file name with the separator the URL uses ("\"
// when it holds backslashes and no "/", otherwise "/").
std::string JoinSiteUrl(const std::string& siteUrl, const std::string& fileName);

}  // namespace sl::ui
