// Save As for a report page, so that what is saved holds its own evidence: the frame and the
// logo travel with the page instead of pointing into the private temporary folder, where the
// next report overwrites them.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <stdexcept>

#include <sys/types.h>

namespace tessarel {

// The mode a program's newly saved file gets: 0666 (a folder 0777) less the user's umask.
mode_t SavedFileMode(bool folder = false);

// Gives a saved file (or folder) that mode, whatever wrote it: the web engine writes its PDF
// 0600 and copies keep the private mode of the temporary folder. A link is left alone.
void ApplySavedFileMode(const QString& path, bool folder = false);

// Saving failed; what() is the reason, fit to follow "Could not save the report to PATH: ".
class CSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A report page read from its file (UTF-16LE, a byte-order mark allowed) with the local images
// and stylesheets it uses, found the way a browser resolves them: against the page's own
// <base> when it has one, else against the file's location.
class CReportPageFile {
public:
    // Throws CSaveError when the file cannot be read.
    explicit CReportPageFile(const QString& path);

    struct Resource {
        QString localPath; // a regular file
        QUrl url;          // as the page resolves it
        // Every attribute value that refers to it: [start, start + length) in text().
        QList<QPair<qsizetype, qsizetype>> spans;
    };

    const QString& text() const { return m_text; }
    const QList<Resource>& resources() const { return m_resources; }

    // "Web Page, complete": NAME.htm as UTF-16LE with a byte-order mark (read correctly by any
    // browser straight from disk), and NAME_files/ with a copy of every resource, the page's
    // references rewritten to those copies. The page, the folder and the copies get the
    // saved-file mode. A <base> of the page is dropped from the copy
    // and its other relative references made absolute, so they still lead where they led.
    void SaveComplete(const QString& target) const;

    // "Web Archive, single file": multipart/related with the page as UTF-8 and every resource
    // under the address the page resolves it to, so the archive shows them wherever it lands.
    // The archive gets the saved-file mode.
    void SaveArchive(const QString& target) const;

private:
    struct Reference {
        qsizetype start = 0;
        qsizetype length = 0;
        bool resource = false; // an image or stylesheet the page shows
    };
    void Scan();

    QString m_path;
    QString m_text;
    QUrl m_base;
    // The page's <base> elements as [start, length) of their tags.
    QList<QPair<qsizetype, qsizetype>> m_baseTags;
    QList<Reference> m_references;
    QList<Resource> m_resources;
};

} // namespace tessarel
