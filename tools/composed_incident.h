// The record a host's call builds from an incident file, composed as the window composes it
// before it shows the page: shared by compose, pdf and mail.
#pragma once

#include "incident.h"
#include "secret.h"

#include <memory>
#include <optional>
#include <string>

namespace tessarel::tool {

// The SMTP settings a host passes to TessarelDlgEx.
struct MailArgs {
    bool authenticate = false;
    std::u16string server, sender, user;
    Secret password; // UTF-8
};

struct ComposedIncident {
    // Lives while the page is used: its destructor deletes the report file.
    std::unique_ptr<CIncidentRecord> record;
    // False when the template lacks the receipt table or its row: no page, no report file then.
    bool composed = false;
};

// Whether the record's report file is written, as the window writes it before it shows the
// page. The page is in the record either way.
enum class ReportFile { Write, Skip };

// Loads the incident file (which must name a template), enters its folder, builds the record and
// composes it; what the
// record has copied of the file is freed before the page is built. Throws InputError or
// tessarel::CFileException for bad input.
ComposedIncident ComposeIncident(const std::string& incidentPath, const MailArgs* mail = nullptr,
                                 ReportFile reportFile = ReportFile::Write);

// The exit-1 message: the template lacks the receipt table or its row. outcome: what did not
// happen, e.g. "nothing was composed".
void SayNoReceiptTable(const std::string& incidentPath, const char* outcome);

// One progress line on standard error ("tessarel: composing samples/incident.json..."); none
// when quiet.
void Progress(const std::string& text);

// --quiet: no step lines and no progress bars. Failures are still told.
void SetQuiet(bool quiet);
bool Quiet();

} // namespace tessarel::tool
