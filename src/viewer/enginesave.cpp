/*
 * Turns the web engine's asynchronous page save and PDF output into blocking calls that return on
 * success and throw CSaveError on failure. Both connect to the engine's signal first, start the
 * work and then run a CEventWait, whose local event loop delivers the answer. The slots write to
 * locals of the waiting function; that holds because the connections hang on the wait's context
 * and end with it. Files written successfully then get their mode through ApplySavedFileModes.
 */
#include "enginesave.h"

#include "eventwait.h"
#include "reportpdf.h"
#include "savedpage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace tessarel {

QPageLayout PdfPageLayout() {
    return ReportPageLayout();
}

namespace {

QString InterruptText(QWebEngineDownloadRequest::DownloadInterruptReason reason) {
    // interruptReasonString() crashes in 6.4 on some finished downloads: word it ourselves.
    switch (reason) {
    case QWebEngineDownloadRequest::FileAccessDenied:
        return QStringLiteral("permission denied");
    case QWebEngineDownloadRequest::FileNoSpace:
        return QStringLiteral("the disk is full");
    case QWebEngineDownloadRequest::FileNameTooLong:
        return QStringLiteral("the file name is too long");
    case QWebEngineDownloadRequest::FileTooLarge:
        return QStringLiteral("the file is too large");
    case QWebEngineDownloadRequest::FileVirusInfected:
    case QWebEngineDownloadRequest::FileBlocked:
    case QWebEngineDownloadRequest::FileSecurityCheckFailed:
        return QStringLiteral("the file was blocked");
    // Reasons without words of their own keep the engine's number, so that the message still tells
    // them apart.
    default:
        return QStringLiteral("the file could not be written (reason %1)")
            .arg(static_cast<int>(reason));
    }
}

[[noreturn]] void Fail(const QString& reason) {
    throw CSaveError(reason.toStdString());
}

// The engine writes its files 0600; a complete page puts its resources into NAME_files beside
// it.
void ApplySavedFileModes(const QString& path, bool withResourceFolder) {
    ApplySavedFileMode(path);
    if (!withResourceFolder)
        return;
    // completeBaseName() drops only the last suffix: "/tmp/report.v2.html" leads to the folder
    // "/tmp/report.v2_files".
    const QFileInfo info(path);
    const QString folder =
        info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_files");
    // isDir() follows symbolic links, so a link is ruled out separately: otherwise the modes of
    // files in some other folder would be changed.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return;
    ApplySavedFileMode(folder, true);
    // Covers the files directly in the folder, hidden ones included; subfolders are not entered.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        ApplySavedFileMode(entry.filePath());
}

} // namespace

QString Seconds(int milliseconds) {
    // Adding 999 before the division rounds up: 30000 gives 30, 30001 gives 31, and 1 gives 1
    // rather than 0.
    return QString::number((milliseconds + 999) / 1000);
}

void SavePageThroughEngine(QWebEnginePage* page, const QString& path, bool archive, int timeoutMs) {
    CEventWait wait;
    QPointer<QWebEngineDownloadRequest> download;
    // The signal belongs to the profile, not to the page, so ordinary downloads arrive here too.
    // The first page save is taken and everything else is left alone. Connecting before save()
    // makes sure that the request is not missed.
    QObject::connect(page->profile(), &QWebEngineProfile::downloadRequested, wait.context(),
                     [&](QWebEngineDownloadRequest* request) {
                         if (download || !request->isSavePageDownload())
                             return;
                         download = request;
                         // A page save arrives already accepted; accept() again is harmless.
                         if (request->state() == QWebEngineDownloadRequest::DownloadRequested)
                             request->accept();
                         wait.wakeOn(request, &QWebEngineDownloadRequest::isFinishedChanged);
                         // A request that has already finished will not signal that again, so the
                         // wait is woken by hand. If the wait has not started yet, its first test
                         // of the condition finds the finished download instead.
                         if (request->isFinished())
                             wait.wake();
                     });
    page->save(path, archive ? QWebEngineDownloadRequest::MimeHtmlSaveFormat
                             : QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
    // The returned bool is not used: the checks below read the download itself, because not
    // started, not finished and failed each get their own message.
    wait.until([&] { return download && download->isFinished(); }, timeoutMs);

    if (!download)
        Fail(QStringLiteral("the browser did not start saving"));
    if (!download->isFinished()) {
        // Asks the engine to stop, so that it does not go on writing a file whose saving has been
        // reported as failed.
        download->cancel();
        Fail(QStringLiteral("saving did not finish within %1 seconds").arg(Seconds(timeoutMs)));
    }
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        ApplySavedFileModes(path, !archive);
        return;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        // Fail does not return, so control cannot run on into the default case.
        Fail(InterruptText(download->interruptReason()));
    default:
        // A cancelled download ends here. The target folder is looked at first, so that a missing
        // folder is named as the cause instead of a cancellation.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            Fail(QStringLiteral("the folder does not exist"));
        Fail(QStringLiteral("saving was cancelled"));
    }
}

void SavePageAsPdf(QWebEnginePage* page, const QString& path, int timeoutMs) {
    CEventWait wait;
    bool finished = false;
    bool success = false;
    QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, wait.context(),
                     [&](const QString& filePath, bool ok) {
                         // The page may also report another PDF during this wait, such as a late
                         // one that an earlier call stopped waiting for. Only the one written to
                         // path counts.
                         if (filePath != path)
                             return;
                         finished = true;
                         success = ok;
                         wait.wake();
                     });
    // A vector PDF with selectable text, unlike the rasterised print path.
    page->printToPdf(path, PdfPageLayout());
    wait.until([&] { return finished; }, timeoutMs);
    if (!finished)
        Fail(QStringLiteral("writing the PDF did not finish within %1 seconds")
                 .arg(Seconds(timeoutMs)));
    // The engine's own success is not enough: a regular file must also be found at path.
    if (!success || !QFileInfo(path).isFile())
        Fail(QStringLiteral("the PDF could not be written"));
    // A PDF has no resource folder beside it, so only the file itself gets the mode.
    ApplySavedFileModes(path, false);
}

} // namespace tessarel
