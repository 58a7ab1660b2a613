// Where a saved or printed report goes: the folder the Save As and print dialogs start in, and
// the file name they suggest.
#pragma once

#include <QString>

class QWidget;

namespace tessarel {

// The folder saved or printed into last in this process, else the one kept from an earlier run
// (tessarel::ui::LoadLastFolder), else the user's documents folder, else the home folder.
QString StartFolder();

// Remembers the folder of file for StartFolder, when that folder exists, for this process and
// the next runs; an empty file name changes nothing.
void RememberFolderOf(const QString& file);

// "TITLE.suffix", the page's title made fit for a file name; "Incident Report.suffix" for a page
// without a title.
QString SuggestedFileName(const QString& pageTitle, const QString& suffix);

// The name the window suggests for the report that view shows (its incident's, already made
// safe for a file name, without extension); the view's own property, so that every dialog that
// saves or prints the view finds it.
void SetSuggestedName(QWidget* view, const QString& name);
// "NAME.suffix" from SetSuggestedName, else SuggestedFileName of the page's title.
QString SuggestedFileNameFor(const QWidget* view, const QString& pageTitle, const QString& suffix);

} // namespace tessarel
