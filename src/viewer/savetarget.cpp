/*
 * Chooses the folder a save or print dialog opens in and the name it proposes. StartFolder takes
 * the first source that is still a folder, so a deleted one is passed over, and ends at the home
 * folder. RememberFolderOf feeds the first two sources, the process-wide static and the kept
 * setting.
 */
#include "savetarget.h"

#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>

namespace tessarel {

namespace {

// The folder the operator saved or printed into last; shared by every report of the process.
QString& LastUsedFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString StartFolder() {
    if (!LastUsedFolder().isEmpty() && QFileInfo(LastUsedFolder()).isDir())
        return LastUsedFolder();
    if (const QString kept = ui::LoadLastFolder(); !kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberFolderOf(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    // A folder that does not exist must not displace the one remembered before, in memory or in
    // the settings.
    if (!file.isEmpty() && QFileInfo(folder).isDir()) {
        LastUsedFolder() = folder;
        ui::SaveLastFolder(folder);
    }
}

QString SuggestedFileName(const QString& pageTitle, const QString& suffix) {
    const QString title = pageTitle.trimmed();
    QString name = title.isEmpty() ? QStringLiteral("Incident Report") : title;
    // A title "Incident 4/7" gives "Incident 4_7"; a slash left in would read as a folder
    // separator.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QLatin1Char('.') + suffix;
}

namespace {
constexpr char kSuggestedName[] = "tessarelSuggestedName";
} // namespace

void SetSuggestedName(QWidget* view, const QString& name) {
    if (view)
        view->setProperty(kSuggestedName, name);
}

QString SuggestedFileNameFor(const QWidget* view, const QString& pageTitle, const QString& suffix) {
    const QString name = view ? view->property(kSuggestedName).toString() : QString();
    // A null view, a view never given a name and an empty name all end here.
    if (name.isEmpty())
        return SuggestedFileName(pageTitle, suffix);
    return name + QLatin1Char('.') + suffix;
}

} // namespace tessarel
