/*
 * Keeps the folder last saved or printed into in memory shared by the whole process, so
 * RememberFolderOf steers later StartFolder calls, and builds file names from page titles.
 */
#include "savetarget.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessarel {

namespace {

// The folder the operator saved or printed into last; shared by every report of the process.
QString& LastUsedFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString StartFolder() {
    // Tested on every call, since the folder may have vanished after it was remembered.
    if (!LastUsedFolder().isEmpty() && QFileInfo(LastUsedFolder()).isDir())
        return LastUsedFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberFolderOf(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!file.isEmpty() && QFileInfo(folder).isDir())
        LastUsedFolder() = folder;
}

QString SuggestedFileName(const QString& pageTitle, const QString& suffix) {
    const QString title = pageTitle.trimmed();
    QString name = title.isEmpty() ? QStringLiteral("Incident Report") : title;
    // A slash would split the name into folders: "Case 3/4" with "pdf" gives "Case 3_4.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QLatin1Char('.') + suffix;
}

} // namespace tessarel
