/*
 * Edits the caller's tool table in place through one shared set of fields. Each list row carries
 * its tool's table index, so the rows can be sorted by name while the table keeps its own order.
 * storeFields() copies the fields into the tool at selected_, and showFields() copies that tool
 * back and decides which fields can be edited. When the user moves to another row, the page
 * stores, then moves selected_, then shows. Adding or deleting a tool ends in refill(), which
 * rebuilds the rows with current indexes.
 */
#include "ui/prefs/tools_page.h"

#include "base/paths.h"
#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"
#include "ui/kit/file_dlg.h"
#include "ui/kit/text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace sl::ui {

namespace {

// The tool's index in the table, which differs from the row number once the rows are sorted.
constexpr int kToolRole = Qt::UserRole + 1;
// The file name of the external program, left empty for a built-in tool.
constexpr int kProgramRole = Qt::UserRole + 2;

// A row: the name 3 pixels from the left and, 32 average character widths
// further right, the file name of the tool's program.
class ToolRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Measures with the same font that paint() uses. Change both together or the text no longer
    // fits the row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), QFontMetrics(SansTextFont(11)).height() + 2);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        const QFont font = SansTextFont(11);
        p->setFont(font);
        const QFontMetrics fm(font);
        QRect r = option.rect.adjusted(3, 0, 0, 0);
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
        // Only the left edge moves, so the second text still reaches to the end of the row. With
        // an average character width of 7 and a row starting at 0, it begins at 3 + 32 * 7 = 227.
        r.setLeft(option.rect.left() + 3 + 32 * fm.averageCharWidth());
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, index.data(kProgramRole).toString());
    }
};

}  // namespace

CToolsPage::CToolsPage(QWidget* parent, std::vector<ToolRecord>& tools)
    : CKbnDialog(parent, QStringLiteral("IDD_TOOLS"), QStringLiteral("Tool settings")), tools_(tools) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("100"));
    // The view does not take ownership of a delegate, so the list is passed as its parent to have
    // it deleted.
    list_->setItemDelegate(new ToolRowDelegate(list_));
    list_->setMinimumSize(FontScaled(420), FontScaled(150));
    top->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    auto* add = NumberedButton(this, 101, QStringLiteral("&New..."));
    delete_ = NumberedButton(this, 102, QStringLiteral("De&lete"));
    side->addWidget(add);
    side->addWidget(delete_);
    side->addStretch(1);
    top->addLayout(side);
    layout->addLayout(top);

    auto* form = new QFormLayout;
    name_ = NumberedEdit(this, 103, 63);
    description_ = NumberedEdit(this, 104, 63);
    menuText_ = NumberedEdit(this, 105, 63);
    useFor_ = NumberedEdit(this, 106, 63);
    defaultFor_ = NumberedEdit(this, 107, 63);
    form->addRow(BuddyLabel(this, QStringLiteral("&Name:"), name_), name_);
    form->addRow(BuddyLabel(this, QStringLiteral("&Description:"), description_), description_);
    form->addRow(BuddyLabel(this, QStringLiteral("&Menu text:"), menuText_), menuText_);
    form->addRow(BuddyLabel(this, QStringLiteral("&Use for:"), useFor_), useFor_);
    form->addRow(BuddyLabel(this, QStringLiteral("De&fault for:"), defaultFor_), defaultFor_);
    layout->addLayout(form);
    builtIn_ = NumberedCheck(this, 111, QStringLiteral("Use built-in tool"));
    onMenu_ = NumberedCheck(this, 113, QStringLiteral("Include on tool menu"));
    layout->addWidget(builtIn_);
    layout->addWidget(onMenu_);

    auto* external = new QGroupBox(QStringLiteral("&External application"), this);
    auto* extForm = new QFormLayout(external);
    path_ = NumberedEdit(external, 108, 260);
    browse_ = NumberedButton(external, 109, QStringLiteral("Browse..."));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse_);
    extForm->addRow(QStringLiteral("Path:"), pathRow);
    command_ = NumberedEdit(external, 110, 63);
    extForm->addRow(QStringLiteral("Command line:"), command_);
    newCopy_ = NumberedCheck(external, 112, QStringLiteral("Always start a new copy"));
    extForm->addRow(newCopy_);
    layout->addWidget(external);
    AddOkCancel(layout);

    // The order matters: storeFields() must run while selected_ still names the tool whose texts
    // are in the fields. Otherwise the old texts would be written into the newly chosen tool.
    // Without a current item selected_ becomes -1 and the fields go blank.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        storeFields();
        selected_ = item ? item->data(kToolRole).toInt() : -1;
        showFields();
    });
    // The clicked signal comes from the user and not from setChecked(), so showFields() cannot
    // trigger this handler again. Storing first keeps the texts typed so far and gives
    // showFields() the new built-in state, on which the external fields depend.
    connect(builtIn_, &QCheckBox::clicked, this, [this] {
        storeFields();
        showFields();
    });
    connect(add, &QPushButton::clicked, this, [this] { newTool(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteTool(); });
    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    // Zero is a table index here, so the tool selected at the start need not be in the top row.
    refill(tools_.empty() ? -1 : 0);
}

// Rebuilds the list and selects the tool with table index `select`, or none for -1. It sorts
// indexes instead of tools: a table of "Zip", "Edit" gives the order 1, 0, and the rows store
// those numbers. Tools with equal names stay in table order.
void CToolsPage::refill(int select) {
    std::vector<int> order(tools_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return tools_[std::size_t(a)].name.str() < tools_[std::size_t(b)].name.str();
    });
    // Keeps the selection handler from running while the rows are replaced, when it would store
    // the fields and change selected_ midway. For that reason selected_ and the fields are set by
    // hand below.
    QSignalBlocker block(list_);
    list_->clear();
    QListWidgetItem* chosen = nullptr;
    for (int i : order) {
        const ToolRecord& t = tools_[static_cast<std::size_t>(i)];
        auto* item = new QListWidgetItem(ToQ(t.name.str()), list_);
        item->setData(kToolRole, i);
        if (!t.builtIn) item->setData(kProgramRole, ToQ(FileNamePart(t.path.str())));
        if (i == select) chosen = item;
    }
    selected_ = chosen ? select : -1;
    if (chosen) list_->setCurrentItem(chosen);
    showFields();
}

// Goes through the list's current row, so the selection handler stores the old tool and shows the
// new one. An index that no row carries leaves the selection alone.
void CToolsPage::SelectTool(int index) {
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(kToolRole).toInt() == index) list_->setCurrentRow(row);
}

void CToolsPage::storeFields() {
    if (selected_ < 0 || selected_ >= static_cast<int>(tools_.size())) return;
    ToolRecord& t = tools_[static_cast<std::size_t>(selected_)];
    // A text that does not fit keeps the tool's old value and says so.
    StoreText(t.name, name_, "tool name");
    StoreText(t.description, description_, "description");
    StoreText(t.menuText, menuText_, "menu text");
    StoreText(t.useFor, useFor_, "use-for list");
    StoreText(t.defaultFor, defaultFor_, "default-for list");
    StoreText(t.path, path_, "path");
    StoreText(t.commandTemplate, command_, "command line");
    t.builtIn = builtIn_->isChecked() ? 1 : 0;
    t.onMenu = onMenu_->isChecked() ? 1 : 0;
    t.newCopy = newCopy_->isChecked() ? 1 : 0;
    // The row of the tool whose fields these were: when the selection moves,
    // the list's current row is already the next tool's.
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(kToolRole).toInt() != selected_) continue;
        item->setText(ToQ(t.name.str()));
        // A built-in tool shows no program, though its path stays in the record and returns when
        // the box is cleared.
        item->setData(kProgramRole, t.builtIn ? QString() : ToQ(FileNamePart(t.path.str())));
        break;
    }
}

void CToolsPage::showFields() {
    const bool have = selected_ >= 0 && selected_ < static_cast<int>(tools_.size());
    // Stands in when no tool is selected, so the code below needs no second path. It must outlive
    // `t`, which may refer to it.
    ToolRecord blank;
    const ToolRecord& t = have ? tools_[static_cast<std::size_t>(selected_)] : blank;
    SetText(name_, t.name.str());
    SetText(description_, t.description.str());
    SetText(menuText_, t.menuText.str());
    SetText(useFor_, t.useFor.str());
    SetText(defaultFor_, t.defaultFor.str());
    SetText(path_, t.path.str());
    SetText(command_, t.commandTemplate.str());
    builtIn_->setChecked(t.builtIn != 0);
    onMenu_->setChecked(t.onMenu != 0);
    newCopy_->setChecked(t.newCopy != 0);
    // Having no tool counts as locked, which disables the fields. Deleting depends on `permanent`
    // instead, so a locked tool can still be deletable.
    const bool locked = !have || t.locked != 0;
    delete_->setEnabled(have && t.permanent == 0);
    for (QWidget* w : std::initializer_list<QWidget*>{name_, description_, menuText_, useFor_, defaultFor_, onMenu_})
        w->setEnabled(!locked);
    // Only table indexes 0 to 5 may switch between built-in and external.
    builtIn_->setEnabled(!locked && selected_ <= 5);
    const bool external = !locked && t.builtIn == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{path_, browse_, command_, newCopy_}) w->setEnabled(external);
}

// The fields are stored first because refill() overwrites them without storing. The new tool goes
// to the end, so the existing indexes stay valid.
void CToolsPage::newTool() {
    storeFields();
    ToolRecord fresh;
    fresh.name = "<New>";
    tools_.push_back(fresh);
    refill(static_cast<int>(tools_.size()) - 1);
    description_->setFocus();
}

void CToolsPage::deleteTool() {
    if (selected_ < 0 || selected_ >= static_cast<int>(tools_.size())) return;
    const std::string name = tools_[static_cast<std::size_t>(selected_)].name.str();
    if (!AskYesNoQuestion(this, "Delete tool", "Delete tool \"" + name + "\"?")) return;
    // Later tools move down by one: after tool 2 is erased, the former tool 3 is tool 2, and the
    // rows hold outdated indexes until refill().
    tools_.erase(tools_.begin() + selected_);
    // The selection is forgotten without storing the fields.
    selected_ = -1;
    refill(-1);
}

void CToolsPage::browse() {
    const std::string current = TextOf(path_);
    const std::string start = current.empty() ? std::string("/") : DirectoryPart(current);
    std::string chosen;
    // Programs here have no ".exe"; files without an extension are listed too.
    if (!BrowseWithFileDlg(this, start, "Application Files (*.exe)|*.exe,*.|All files|*.*|", current,
                           kFileDlgOpen | kFileDlgMustExist, chosen))
        return;
    // The path passes through the field so that storeFields() treats it like typed text and
    // updates the row. showFields() then displays what the record really holds.
    SetText(path_, chosen);
    storeFields();
    showFields();
}

// New and deleted tools are already in the table, so just the fields on show remain to be stored.
void CToolsPage::Ok() {
    if (!tools_.empty()) storeFields();
    accept();
}

}  // namespace sl::ui
