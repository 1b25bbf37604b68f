/*
 * Builds the modal dialogs that collect a map's files, type and default link, one area's link, or
 * a choice among several maps. Small helpers create the fields, the file chooser request and the
 * OK/Cancel row, and the constructors lay them out. The dialogs work on copies: the caller's data
 * changes only when it takes the results after OK. Project details come through optional hooks in
 * MapEditorServices, so each hook is tested before it is called. Browse buttons only fill in
 * fields, and the accept overrides pass the confirmed values on.
 */
#include "ui/mapedit/map_dialogs.h"

#include "base/paths.h"
#include "base/ui_services.h"
#include "mapfile/map_types.h"
#include "ui/kit/desktop.h"
#include "ui/kit/text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sl::ui {
namespace {

// Each filter is a run of label and pattern pairs, with a bar after every part, the last one
// included.
constexpr const char* kPictureFilter = "GIF files (*.gif)|*.gif|JPEG files (*.jpg)|*.jpg|All files|*.*|";
constexpr const char* kHtmlFilter = "HTML files (*.htm)|*.htm|All files|*.*|";
constexpr const char* kMapFilter = "Image map files (*.map)|*.map|All files|*.*|";

// Setting the length limit after the text also cuts an initial text that is longer than
// kMapFieldLimit.
QLineEdit* edit(QWidget* parent, const char* number, const std::string& text) {
    auto* e = new QLineEdit(ToQ(text), parent);
    e->setObjectName(QLatin1String(number));
    e->setMaxLength(static_cast<int>(kMapFieldLimit));
    return e;
}

QPushButton* button(QWidget* parent, const char* number, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(number));
    // Push buttons in a QDialog are auto-default unless told otherwise. Without this, Enter on a
    // focused Browse button would open the chooser instead of pressing OK.
    b->setAutoDefault(false);
    return b;
}

// The order matters: adding the first item to an empty combo box makes it current and puts it in
// the edit field, so the caller's text is set after the list is filled. NoInsert keeps typed text
// out of the list when Enter is pressed.
QComboBox* urlCombo(QWidget* parent, const char* number, const std::string& text, const ProjectMapInfo& project) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(number));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& url : project.recentUrls) c->addItem(ToQ(url));
    c->setEditText(ToQ(text));
    c->lineEdit()->setMaxLength(static_cast<int>(kMapFieldLimit));
    return c;
}

// The file chooser from the project directory; "" when cancelled.
std::string choose(UiServices& ui, const std::string& title, const std::string& directory, const char* filter) {
    FileChooserRequest request;
    request.title = title;
    request.directory = directory;
    request.filter = filter;
    request.mode = 0;
    FileChooserResult result;
    // Accepting without any path counts as cancelling, so callers need to test only for an empty
    // string.
    if (!ui.ChooseFile(request, result) || result.paths.empty()) return {};
    return result.paths.front();
}

// Hands the OK button back through the reference so that a dialog can enable and disable it.
// QDialog::accept is virtual, so a click on OK runs the override of the dialog that has one.
void buttonsRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok) {
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

std::string JoinSiteUrl(const std::string& siteUrl, const std::string& fileName) {
    // Without a site URL the bare file name is the link, with no separator in front of it.
    if (siteUrl.empty()) return fileName;
    return DirectoryEnding(siteUrl) + fileName;
}

// Edits its own copy of the record, which the caller reads back through record(). In mode 2 the
// picture, map file and name widgets are never created and their pointers stay null, so code that
// uses them must first check the mode or the pointer.
CMapFileDlg::CMapFileDlg(QWidget* owner, int mode, const MapRecord& record, UiServices& ui, MapEditorServices& services)
    : QDialog(owner), mode_(mode), record_(record), ui_(ui), services_(services) {
    record_.dialogMode = static_cast<std::int16_t>(mode);
    setObjectName(mode == 1 ? QStringLiteral("IDD_MAPFILE") : QStringLiteral("IDD_MAPPROPERTIES"));
    setWindowTitle(mode == 1 ? QStringLiteral("New image map") : QStringLiteral("Image map properties"));
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    auto* grid = new QGridLayout;
    // The running row number lets both modes share the code below: the HREF row is row 3 in mode
    // 1, after the three file and name rows, and row 0 in mode 2.
    int row = 0;
    if (mode == 1) {
        picture_ = edit(this, "100", record_.imagePath);
        auto* browsePicture = button(this, "101", QStringLiteral("Browse..."));
        grid->addWidget(new QLabel(QStringLiteral("Graphic file:"), this), row, 0);
        grid->addWidget(picture_, row, 1);
        grid->addWidget(browsePicture, row++, 2);
        mapFile_ = edit(this, "102", record_.mapPath);
        auto* browseMap = button(this, "103", QStringLiteral("Browse..."));
        grid->addWidget(new QLabel(QStringLiteral("Map file:"), this), row, 0);
        grid->addWidget(mapFile_, row, 1);
        grid->addWidget(browseMap, row++, 2);
        nameLabel_ = new QLabel(QStringLiteral("NAME:"), this);
        nameLabel_->setObjectName(QStringLiteral("104"));
        name_ = edit(this, "105", record_.mapName);
        grid->addWidget(nameLabel_, row, 0);
        grid->addWidget(name_, row++, 1);
        connect(browsePicture, &QPushButton::clicked, this, &CMapFileDlg::BrowsePicture);
        connect(browseMap, &QPushButton::clicked, this, &CMapFileDlg::BrowseMapFile);
        for (QLineEdit* e : {picture_, mapFile_, name_})
            connect(e, &QLineEdit::textChanged, this, &CMapFileDlg::checkOk);
    }
    url_ = urlCombo(this, "106", record_.defaultUrl, project);
    auto* browseUrl = button(this, "107", QStringLiteral("Browse..."));
    grid->addWidget(new QLabel(QStringLiteral("HREF:"), this), row, 0);
    grid->addWidget(url_, row, 1);
    grid->addWidget(browseUrl, row++, 2);
    connect(browseUrl, &QPushButton::clicked, this, &CMapFileDlg::BrowseUrl);
    descriptionLabel_ = new QLabel(QStringLiteral("Description:"), this);
    descriptionLabel_->setObjectName(QStringLiteral("108"));
    description_ = edit(this, "109", record_.defaultDescription);
    grid->addWidget(descriptionLabel_, row, 0);
    grid->addWidget(description_, row++, 1);

    auto* radios = new QHBoxLayout;
    const char* names[3] = {"NCSA", "CERN", "Client-side"};
    for (int i = 0; i < 3; ++i) {
        types_[i] = new QRadioButton(QLatin1String(names[i]), this);
        types_[i]->setObjectName(QString::number(110 + i));
        radios->addWidget(types_[i]);
        connect(types_[i], &QRadioButton::toggled, this, [this](bool on) {
            // Changing the type toggles two buttons, the old one off and the new one on. Only the
            // second needs a refresh.
            if (on) typeChanged();
        });
    }
    // A stored type outside 0 to 2 falls back to 0, so a value of 7 selects NCSA and the array
    // index stays in range.
    const int type = record_.mapType >= 0 && record_.mapType <= 2 ? record_.mapType : 0;
    // Checking the button runs typeChanged at once, so the fields that it shows or hides must
    // exist by now. ok_ is still null here, so typeChanged can't use it at this point.
    types_[type]->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(radios);
    buttonsRow(this, layout, ok_);
    typeChanged();
    if (mode_ == 1) checkOk();
    setMinimumWidth(440);
    // The size is taken after typeChanged has hidden the unused rows, and the dialog is centred
    // after that, with its final size.
    adjustSize();
    CentreOnDesktop(this);
    QLineEdit* first = mode_ == 1 ? picture_ : url_->lineEdit();
    first->setFocus();
    first->selectAll();
}

// The position of the checked button is the map type number itself, so the order of the buttons
// must follow the type constants. With none checked the answer is 0.
int CMapFileDlg::mapType() const {
    for (int i = 0; i < 3; ++i)
        if (types_[i] && types_[i]->isChecked()) return i;
    return 0;
}

// Shows only the fields that the chosen type uses. A hidden field keeps its text, which comes back
// when the type is switched again and is still stored by accept.
void CMapFileDlg::typeChanged() {
    const int type = mapType();
    if (nameLabel_) {
        nameLabel_->setVisible(mode_ == 1 && type == kMapClientSide);
        name_->setVisible(mode_ == 1 && type == kMapClientSide);
    }
    descriptionLabel_->setVisible(type != kMapCern);
    description_->setVisible(type != kMapCern);
    descriptionLabel_->setText(type == kMapClientSide ? QStringLiteral("NAME:") : QStringLiteral("Description:"));
}

// In mode 1 OK needs a picture and a map file, and for a client-side map a name as well. Mode 2
// returns at once because those fields are null there and nothing is required.
void CMapFileDlg::checkOk() {
    if (mode_ != 1) return;
    bool on = !picture_->text().isEmpty() && !mapFile_->text().isEmpty();
    if (mapType() == kMapClientSide && name_->text().isEmpty()) on = false;
    ok_->setEnabled(on);
}

void CMapFileDlg::BrowsePicture() {
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    std::string path = choose(ui_, "Select graphic file", project.directory, kPictureFilter);
    if (path.empty()) return;
    picture_->setText(ToQ(path));
    // A map file the user has already entered is left alone; only an empty field gets a
    // suggestion.
    if (mapFile_->text().isEmpty()) {
        std::string stem = path;
        // The extension is looked up in the file name alone, so a dot in a directory name isn't
        // taken for one. With ".gif" as the extension, "maps/photo.gif" loses its last four
        // characters and becomes "maps/photo.htm" for a client-side map or "maps/photo.map" for
        // the other types.
        const std::string extension = ExtensionPart(FileNamePart(path));
        stem.erase(stem.size() - extension.size());
        mapFile_->setText(ToQ(stem + (mapType() == kMapClientSide ? ".htm" : ".map")));
    }
}

void CMapFileDlg::BrowseMapFile() {
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    std::string path =
        choose(ui_, "Select map file", project.directory, mapType() == kMapClientSide ? kHtmlFilter : kMapFilter);
    if (!path.empty()) mapFile_->setText(ToQ(path));
}

void CMapFileDlg::BrowseUrl() {
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    std::string path = choose(ui_, "Select default URL", project.directory, kHtmlFilter);
    // Only the file name is joined to the site URL. The directory it was picked from is dropped,
    // so a page in a subdirectory needs its path typed in.
    if (!path.empty()) url_->setEditText(ToQ(JoinSiteUrl(project.siteUrl, FileNamePart(path))));
}

// Moves the field contents into record_ and calls the base class last, so the record is complete
// by the time exec returns. In mode 2 the paths and the map name stay as they were passed in.
void CMapFileDlg::accept() {
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    if (mode_ == 1) {
        record_.imagePath = FromQ(picture_->text());
        if (services_.copyIntoProject) services_.copyIntoProject(record_.imagePath);
        std::string map = FromQ(mapFile_->text());
        // A bare name goes into the project directory: "photo.map" with the directory "proj/"
        // gives "proj/photo.map". Nothing is put between the two, so the directory must already
        // end in its separator.
        record_.mapPath = HasDirectory(map) ? map : project.directory + FileNamePart(map);
        record_.mapName = FromQ(name_->text());
    }
    record_.defaultUrl = FromQ(url_->currentText());
    // An empty URL is a valid answer here but isn't worth a place in the list of recent URLs.
    if (!record_.defaultUrl.empty() && services_.rememberUrl) services_.rememberUrl(record_.defaultUrl);
    record_.defaultDescription = FromQ(description_->text());
    record_.mapType = static_cast<std::int16_t>(mapType());
    QDialog::accept();
}

// The map type decides only the second field's label and whether that row shows, so it isn't kept.
// The caller's strings are copied into the widgets.
CMapUrlDlg::CMapUrlDlg(QWidget* owner, int mapType, const std::string& url, const std::string& description,
                       UiServices& ui, MapEditorServices& services)
    : QDialog(owner), ui_(ui), services_(services) {
    setObjectName(QStringLiteral("IDD_MAPURL"));
    setWindowTitle(QStringLiteral("Define URL"));
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    auto* grid = new QGridLayout;
    url_ = urlCombo(this, "102", url, project);
    auto* browse = button(this, "103", QStringLiteral("Browse..."));
    grid->addWidget(new QLabel(QStringLiteral("URL:"), this), 0, 0);
    grid->addWidget(url_, 0, 1);
    grid->addWidget(browse, 0, 2);
    label_ = new QLabel(mapType == kMapClientSide ? QStringLiteral("NAME:") : QStringLiteral("Description:"), this);
    label_->setObjectName(QStringLiteral("100"));
    description_ = edit(this, "101", description);
    grid->addWidget(label_, 1, 0);
    grid->addWidget(description_, 1, 1);
    label_->setVisible(mapType != kMapCern);
    description_->setVisible(mapType != kMapCern);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    buttonsRow(this, layout, ok_);
    connect(browse, &QPushButton::clicked, this, &CMapUrlDlg::BrowseUrl);
    // These connections come after buttonsRow because checkOk uses ok_, which has no value before
    // that. The direct call then sets the button's first state from the initial URL.
    connect(url_, &QComboBox::editTextChanged, this, &CMapUrlDlg::checkOk);
    connect(url_, &QComboBox::currentIndexChanged, this, &CMapUrlDlg::checkOk);
    checkOk();
    setMinimumWidth(400);
    adjustSize();
    CentreOnDesktop(this);
    url_->setFocus();
    url_->lineEdit()->selectAll();
}

std::string CMapUrlDlg::url() const { return FromQ(url_->currentText()); }
std::string CMapUrlDlg::description() const { return FromQ(description_->text()); }

// An area must have a URL, so OK is off while the field is empty. The description may be left
// empty.
void CMapUrlDlg::checkOk() { ok_->setEnabled(!url_->currentText().isEmpty()); }

void CMapUrlDlg::BrowseUrl() {
    const ProjectMapInfo project = services_.project ? services_.project() : ProjectMapInfo();
    std::string path = choose(ui_, "Select URL", project.directory, kHtmlFilter);
    if (!path.empty()) url_->setEditText(ToQ(JoinSiteUrl(project.siteUrl, FileNamePart(path))));
}

void CMapUrlDlg::accept() {
    // The empty test is repeated because accept is public and can be called without going through
    // the OK button.
    if (services_.rememberUrl && !url().empty()) services_.rememberUrl(url());
    QDialog::accept();
}

// The two strings are both input and output. They are written only after OK, so on cancel the
// caller still has the old values.
bool CMapUrlDlg::Edit(QWidget* owner, int mapType, std::string& url, std::string& description, UiServices& ui,
                      MapEditorServices& services) {
    CMapUrlDlg dialog(owner, mapType, url, description, ui, services);
    if (dialog.exec() != QDialog::Accepted) return false;
    url = dialog.url();
    description = dialog.description();
    return true;
}

CMapNameDlg::CMapNameDlg(QWidget* owner, const std::vector<std::string>& names) : QDialog(owner) {
    setObjectName(QStringLiteral("IDD_MAPNAME"));
    setWindowTitle(QStringLiteral("Select an image map"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("100"));
    for (const std::string& name : names) list_->addItem(ToQ(name));
    // The first row is selected beforehand, so pressing OK right away gives index 0. An empty list
    // has no current row.
    if (list_->count() > 0) list_->setCurrentRow(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    // OK is always enabled in this dialog, so the button is needed only as a local.
    QPushButton* ok = nullptr;
    buttonsRow(this, layout, ok);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { QDialog::accept(); });
    adjustSize();
    CentreOnDesktop(this);
}

// Gives -1 when no row is current, which callers of Choose see as a cancel.
int CMapNameDlg::chosen() const { return list_->currentRow(); }

int CMapNameDlg::Choose(QWidget* owner, const std::vector<std::string>& names) {
    CMapNameDlg dialog(owner, names);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return dialog.chosen();
}

}  // namespace sl::ui
