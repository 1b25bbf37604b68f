/*
 * Shows a project's particulars and totals in a dialog whose only editable value is the time in
 * use. The file totals are counted afresh from disk each time it opens, and the upload times are
 * derived from them. On OK the hours and minutes are joined to seconds and written to the project
 * header; on cancel nothing is written.
 */
#include "ui/dialogs/project_stats.h"

#include "base/paths.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "ui/dialogs/dialog_kit.h"
#include "ui/kit/text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace sl::ui {

// The hours are not wrapped at a day: 3725 gives "01:02:05" and 360000 gives "100:00:00".
std::string ElapsedText(long seconds) {
    if (seconds < 0) seconds = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

std::string TimeText(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

// An entry with a path counts as a file even when nothing is found on disk; it then adds no bytes,
// because only sizes above zero are summed.
ProjectTotals CountProjectFiles(const CDoc& doc) {
    ProjectTotals totals;
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e || e->freeSlot || e->path().empty()) continue;
        ++totals.files;
        const long long size = FileSize(e->path());
        if (size > 0) totals.bytes += size;
    }
    return totals;
}

bool ShowProjectStatistics(QWidget* owner, CDoc& doc) {
    CKbnDialog dialog(owner, QStringLiteral("IDD_PROJECTSTATS"), QStringLiteral("Project statistics"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    const ProjectHeader& h = doc.header();
    const ProjectTotals totals = CountProjectFiles(doc);
    // The values are labels and not edit fields, so they can be selected and copied but not
    // changed.
    auto field = [&](int number, const QString& label, const std::string& value) {
        auto* text = new QLabel(ToQ(value), &dialog);
        text->setObjectName(QString::number(number));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, text);
    };
    field(100, QStringLiteral("Project name:"), h.name.str());
    field(101, QStringLiteral("Project file:"), doc.FilePath());
    field(102, QStringLiteral("Project directory:"), doc.ProjectDirectory());
    field(103, QStringLiteral("Created on"), TimeText(static_cast<std::time_t>(h.creationTime)));
    field(104, QStringLiteral("Last accessed on"), TimeText(static_cast<std::time_t>(h.lastSaveTime)));
    // Zero stands for no upload yet; as a time it would be shown as the start of 1970.
    field(105, QStringLiteral("Last uploaded on"),
          h.lastUploadTime == 0 ? std::string("<Never>") : TimeText(static_cast<std::time_t>(h.lastUploadTime)));
    field(106, QStringLiteral("Number of files:"), std::to_string(totals.files));
    field(107, QStringLiteral("Total size:"), SizeText(totals.bytes));
    // The divisors are bytes per second, the line speed in bits divided by 8: 14400 / 8 = 1800,
    // 28800 / 8 = 3600 and 56000 / 8 = 7000. A project of 1800000 bytes takes 1000 seconds at the
    // lowest speed, shown as "00:16:40", and 500 at the next, "00:08:20". Protocol overhead is not
    // counted.
    field(110, QStringLiteral("Upload time at 14.4k:"), ElapsedText(static_cast<long>(totals.bytes / 1800)));
    field(111, QStringLiteral("Upload time at 28.8k:"), ElapsedText(static_cast<long>(totals.bytes / 3600)));
    field(112, QStringLiteral("Upload time at 56k:"), ElapsedText(static_cast<long>(totals.bytes / 7000)));
    QLineEdit* hours = DigitsEdit(&dialog, 108, 5);
    QLineEdit* minutes = DigitsEdit(&dialog, 109, 2);
    // A negative stored time is shown as zero. 7384 seconds appear as 2 hours and "03" minutes.
    const long inUse = h.totalTimeInUse > 0 ? h.totalTimeInUse : 0;
    hours->setText(QString::number(inUse / 3600));
    char mm[8];
    std::snprintf(mm, sizeof mm, "%02ld", (inUse / 60) % 60);
    minutes->setText(QString::fromLatin1(mm));
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(hours);
    timeRow->addWidget(new QLabel(QStringLiteral("hours"), &dialog));
    timeRow->addWidget(minutes);
    timeRow->addWidget(new QLabel(QStringLiteral("minutes"), &dialog));
    timeRow->addStretch(1);
    form->addRow(QStringLiteral("Total time in use:"), timeRow);
    layout->addLayout(form);
    dialog.AddOkCancel(layout);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Counts whole minutes only, so OK turns 7384 seconds into 7380 even when neither field was
    // edited. Minutes above 59 carry over: 2 hours and 75 minutes give 11700 seconds, which is
    // shown as 3 and "15" the next time. The sum is done in long long before it is narrowed to the
    // header's 32 bits.
    const long long total =
        static_cast<long long>(NumberOf(hours)) * 3600 + static_cast<long long>(NumberOf(minutes)) * 60;
    doc.header().totalTimeInUse = static_cast<std::int32_t>(total);
    return true;
}

}  // namespace sl::ui
