// A PDF handed to a CUPS queue as one print job, through libcups: the printer's own options
// (its instance's, lpoptions) with the print dialog's choices over them. The queue receives the
// PDF itself, a vector document that its filters turn into what the printer speaks.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tessarel {

struct CupsJobRequest {
    // The queue as the print dialog names it: "NAME" or "NAME/INSTANCE".
    QString queue;
    // The job's title, which the queue shows and cups-pdf names its file after.
    QString title;
    int copies = 1;
    bool collate = true;
    // The sides option's values: "one-sided", "two-sided-long-edge", "two-sided-short-edge";
    // empty: the printer's own choice.
    QString sides;
    // print-color-mode: "color" or "monochrome"; empty: the printer's own choice.
    QString colorMode;
    // Further options by name and value (the printer's properties chosen in the dialog), below
    // those above.
    QList<QPair<QByteArray, QByteArray>> more;
};

struct CupsJobResult {
    int jobId = 0; // the queue's number of the job; 0 when it was not taken
    QString error; // why not, as CUPS words it; empty when the job was taken
    bool ok() const { return jobId > 0; }
};

// Sends pdf to the queue as one PDF job. The scheduler is the one libcups talks to (CUPS_SERVER,
// client.conf, else the local one). The exchange runs beside the calling thread, whose events
// go on (user input excluded) for at most timeoutMs: a scheduler that does not answer by then
// is reported so, and whatever it takes later is left to it.
CupsJobResult SubmitPdfJob(const QByteArray& pdf, const CupsJobRequest& request, int timeoutMs);

} // namespace tessarel
