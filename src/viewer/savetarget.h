// Where a saved or printed report goes: the folder the Save As and print dialogs start in, and
// the file name they suggest.
#pragma once

#include <QString>

namespace tessarel {

// The folder saved or printed into last in this process, else the user's documents folder,
// else the home folder.
QString StartFolder();

// Remembers the folder of file for StartFolder, when that folder exists; an empty file name
// changes nothing.
void RememberFolderOf(const QString& file);

// "TITLE.suffix", the page's title made fit for a file name; "Incident Report.suffix" for a page
// without a title.
QString SuggestedFileName(const QString& pageTitle, const QString& suffix);

} // namespace tessarel
