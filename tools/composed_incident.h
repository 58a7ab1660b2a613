// The record a host's call builds from an incident file, composed as the window composes it
// before it shows the page: shared by compose, pdf and mail.
#pragma once

#include "incident.h"
#include "secret.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// What the incident's pictures leave out of its report, in the operator's words (the record's
// ImageProblem and LogoProblem); empty for a picture that is in it.
struct MissingPictures {
    std::string frame;
    std::string logo;
};
MissingPictures MissingPicturesOf(const CIncidentRecord& record);

// The line that ends a pdf or mail run whose camera frame is missing: a report without its
// evidence leaves only when --allow-missing-frame asks for it. outcome: what did not happen.
std::string MissingFrameRefusal(const std::string& frame, const char* outcome);
// The warnings of a run that goes on: the frame (allowed) and the logo, which is no evidence.
// outcome: what goes out without it ("the PDF is written").
std::vector<std::string> MissingPictureWarnings(const MissingPictures& missing, bool allowFrame,
                                                const char* outcome);

// --allow-missing-frame
void SetAllowMissingFrame(bool allow);
bool AllowMissingFrame();

// --quiet: no step lines and no progress bars. Failures are still told.
void SetQuiet(bool quiet);
bool Quiet();

} // namespace tessarel::tool
