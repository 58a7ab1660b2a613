// Save As for a report page, so that what is saved holds its own evidence: the frame and the
// logo travel with the page instead of pointing into the private temporary folder, where the
// next report overwrites them.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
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

class CCopyCollector;

// A report page read from its file (UTF-16LE, a byte-order mark allowed) with the local files
// it refers to, found the way a browser resolves them: against the page's own <base> when it
// has one, else against the file's location.
//
// A save carries off only what the page shows as its own: the images and stylesheets (and the
// images and fonts those stylesheets name) that the view really loaded, each checked by its
// content (an image or font format the engine decodes; a stylesheet that is text), never a
// /proc, /sys or /dev file, never readable by more than the file it copies, each within
// kMaxLocalResourceBytes and all of them within kMaxReportLocalBytes. Every other local
// reference of the page points to nothing in the saved copy, and the save names it.
class CReportPageFile {
public:
    // loaded tells whether the view loaded a local file (by path). Throws CSaveError when the
    // file cannot be read.
    CReportPageFile(const QString& path, std::function<bool(const QString&)> loaded);

    const QString& text() const { return m_text; }

    // "Web Page, complete": NAME.htm as UTF-16LE with a byte-order mark (read correctly by any
    // browser straight from disk), and NAME_files/ with a copy of every file it may carry, the
    // page's references rewritten to those copies. A <base> of the page is dropped from the copy
    // and its other relative references made absolute, so they still lead where they led.
    // One file that cannot be copied leaves no part of itself and fails nothing: the page is
    // saved without it. Returns the local files left out, by path.
    QStringList SaveComplete(const QString& target) const;

    // "Web Archive, single file": multipart/related with the page as UTF-8 and every file it
    // may carry under the address the page resolves it to, so the archive shows them wherever
    // it lands. Returns the local files left out, by path.
    QStringList SaveArchive(const QString& target) const;

private:
    enum class Kind {
        Image,      // shown as a picture
        Stylesheet, // applied as a stylesheet
        Other,      // any other local file the page loads (a frame, a script, an icon, media)
    };
    struct Reference {
        qsizetype start = 0;
        qsizetype length = 0;
        Kind kind = Kind::Other;
        bool loads = false;  // a reference the engine fetches (not a link to click)
        bool srcset = false; // a list of image candidates
        bool css = false;    // CSS text: a style attribute or a <style> element
    };
    void Scan();
    QString Rewrite(CCopyCollector& collector,
                    const std::function<QString(const QString& id)>& pageReference,
                    bool dropBase) const;

    QString m_path;
    QString m_text;
    QUrl m_base;
    std::function<bool(const QString&)> m_loaded;
    // The page's <base> elements as [start, length) of their tags.
    QList<QPair<qsizetype, qsizetype>> m_baseTags;
    QList<Reference> m_references;
};

} // namespace tessarel
