/*
 * Collects a window's icon from separate picture files, one per size, skipping those that do not
 * load. The directory name must end in a slash, because "res/" is appended directly.
 */
#include "ui/kit/window_icon.h"

#include "base/program_dir.h"
#include "ui/kit/pictures.h"

#include <QApplication>

#include <QPixmap>

namespace sl::ui {

QIcon WindowIcon(const QString& name, const QImage& fallback) {
    const QString res = QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/");
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        const QImage picture(res + QStringLiteral("window_%1_%2.png").arg(name).arg(size));
        // A picture of another size than its name says is not taken.
        if (!picture.isNull() && picture.size() == QSize(size, size)) icon.addPixmap(QPixmap::fromImage(picture));
    }
    if (icon.isNull() && !fallback.isNull()) icon.addPixmap(QPixmap::fromImage(fallback));
    return icon;
}

// QPixmap needs a running QApplication, so call this only after that object has been created.
void SetProgramIconForAllWindows() {
    QApplication::setWindowIcon(WindowIcon(QStringLiteral("app"), ProgramPicture(kPictureProgramIcon)));
}

}  // namespace sl::ui
