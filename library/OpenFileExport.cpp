// The exported open-file dialog: the toolkit's standard dialog for one existing file.
#include "library/include/KYRLib.h"

#include "common/Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcLibrary, "kyr.library")

// A dialog needs a widget application, and must be shown on its thread.
bool canShowDialog()
{
    const auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The text of a caller's buffer up to its terminator; empty when there is none within a path buffer.
QString bufferText(const char16_t *buffer)
{
    const char16_t *end = std::find(buffer, buffer + KYR_PATH_UNITS, u'\0');
    return end == buffer + KYR_PATH_UNITS ? QString() : QString::fromUtf16(buffer, end - buffer);
}

QString callerText(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The buffer names the folder to start in, or a file to start on (its folder, with it selected).
void startAt(QFileDialog &dialog, const QString &start)
{
    if (start.isEmpty())
        return;
    const QFileInfo info(start);
    if (info.isDir()) {
        dialog.setDirectory(start);
        return;
    }
    dialog.setDirectory(info.absolutePath());
    if (info.exists())
        dialog.selectFile(start);
}

} // namespace

extern "C" {

int KYR_GetOpenFileName(KYR_WindowId owner, char16_t *buffer, const char16_t *title, const char16_t *filter)
{
    if (!buffer)
        return 0;
    if (!canShowDialog()) {
        qCWarning(lcLibrary) << "the open-file dialog needs a widget application on its thread";
        return 0;
    }
    QFileDialog dialog(owner ? QWidget::find(WId(owner)) : nullptr, callerText(title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QString filters = callerText(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    startAt(dialog, bufferText(buffer));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    const QString chosen = dialog.selectedFiles().constFirst();
    // A name that does not fit is refused, never cut: a cut path names another file.
    if (chosen.isEmpty() || !kyr::fitsPathBuffer(chosen))
        return 0;
    std::fill_n(buffer, KYR_PATH_UNITS, u'\0');
    std::memcpy(buffer, chosen.utf16(), size_t(chosen.size()) * sizeof(char16_t));
    return 1;
}

} // extern "C"
