#include "ui/prefs/browser_dlg.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "ui/kit/desktop.h"
#include "ui/kit/draw.h"
#include "ui/kit/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sl::ui {

CBrowserDlg::CBrowserDlg(QWidget* owner, CConfig& config, UiServices& ui) : QDialog(owner), config_(config), ui_(ui) {
    setObjectName(QStringLiteral("IDD_BROWSER"));
    setWindowTitle(QStringLiteral("Please select your web browser"));

    auto* text = new QLabel(
        QStringLiteral("Quillmore Siteloom uses an external web browser application to display your HTML files. "
                       "We support Netscape, Microsoft Internet Explorer, NCSA Mosaic and most other browsers. "
                       "Please specify the complete path to your web browser application (i.e., "
                       "\"C:\\NETSCAPE\\NETSCAPE.EXE\") here. "),
        this);
    text->setWordWrap(true);
    // About sixty characters a line at the dialog's font.
    text->setMinimumWidth(60 * text->fontMetrics().averageCharWidth());
    auto* label = new QLabel(QStringLiteral("Web browser application:"), this);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("100"));
    path_->setMaxLength(kPathLimit);
    label->setBuddy(path_);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("101"));
    browse->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);

    connect(ok_, &QPushButton::clicked, this, &CBrowserDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CBrowserDlg::browse);
    connect(path_, &QLineEdit::textChanged, this, &CBrowserDlg::updateOk);

    auto* row = new QHBoxLayout;
    row->addWidget(path_, 1);
    row->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (config_.toolCount() > kToolWebBrowser) path_->setText(ToQ(config_.tool(kToolWebBrowser).path.str()));
    updateOk();
    adjustSize();
    CentreOnDesktop(this);
    path_->setFocus();
    path_->selectAll();
}

void CBrowserDlg::updateOk() { ok_->setEnabled(!path_->text().isEmpty()); }

void CBrowserDlg::browse() {
    FileChooserRequest request;
    request.title = "Web browser application";
    const std::string current = FromQ(path_->text());
    // The chooser starts where the current path is, or where the
    // system's programs live.
    request.directory = current.empty() ? std::string("/usr/bin/") : DirectoryPart(current);
    request.file = current.empty() ? std::string() : FileNamePart(current);
    // Programs here carry no ".exe" ending: every file may be one.
    request.filter = "Application Files|*|";
    request.mode = 0;
    FileChooserResult result;
    // A cancelled chooser, or one that returns no path, leaves the box as it was.
    if (!ui_.ChooseFile(request, result) || result.paths.empty()) return;
    // One program is wanted, so the first path is taken and further ones are ignored. The new text
    // updates OK through textChanged.
    path_->setText(ToQ(result.paths.front()));
    path_->setFocus();
}

void CBrowserDlg::accept() {
    const std::string path = FromQ(path_->text());
    // With no text or no browser entry to write to, the dialog stays open and nothing is stored.
    if (path.empty() || config_.toolCount() <= kToolWebBrowser) return;
    ToolRecord& browser = config_.tool(kToolWebBrowser);
    // A path beyond the record's capacity is reported and the dialog stays open, so the user can
    // shorten it.
    if (!browser.path.assign(path)) {
        Log().Report(kLogError | kLogBox, "The web browser path is longer than %zu characters",
                     browser.path.capacity());
        return;
    }
    // The base class closes the dialog and sets the Accepted result that AskForWebBrowser() tests.
    QDialog::accept();
}

bool AskForWebBrowser(QWidget* owner, CConfig& config, UiServices& ui) {
    CBrowserDlg dialog(owner, config, ui);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace sl::ui
