#include "composed_incident.h"

#include "commands.h"
#include "composer.h"
#include "files.h"
#include "incident_file.h"
#include "printable.h"
#include "stringtable.h"
#include "templatecheck.h"

#include <cstdio>
#include <string_view>

namespace tessarel::tool {
namespace {

// A receipt row whose line ends break the page (tessarel::ReceiptRowBreaksTheCells) composes
// all the same; the page stays as composed, the user is told.
void WarnOnRowLineEnd(std::u16string_view html, const std::string& incidentPath) {
    if (!tessarel::ReceiptRowBreaksTheCells(html))
        return;
    CString warning;
    warning.LoadString(tessarel::res::IDS_TEMPLATE_ROW_LINE_END);
    std::fprintf(stderr, "tessarel: warning: %s: %s\n", Printable(incidentPath).c_str(),
                 warning.ToUtf8().c_str());
}

} // namespace

ComposedIncident ComposeIncident(const std::string& incidentPath, const MailArgs* mail,
                                 ReportFile reportFile) {
    IncidentFile f = LoadIncidentFile(incidentPath);
    RequireTemplate(f, incidentPath);
    EnterIncidentFolder(f);

    const MailArgs none;
    const MailArgs& m = mail ? *mail : none;
    if (!mail && f.templateText)
        WarnOnRowLineEnd(*f.templateText, incidentPath);
    ComposedIncident result;
    {
        // The template, with the receipt lines by far the largest text, is moved into the
        // record instead of being copied by its constructor; the lines stay in their block,
        // which the composer reads: what a host's arguments would give, without a second copy.
        IncidentArgs args = ArgsOf(f);
        args.reportHtml = nullptr;
        args.mail = {.askMailSettings = mail ? 0 : 1,
                     .authenticate = m.authenticate ? 1 : 0,
                     .server = m.server.c_str(),
                     .sender = m.sender.c_str(),
                     .user = m.user.c_str()};
        result.record = std::make_unique<CIncidentRecord>(args);
        // Handed over as it is held: no UTF-16 copy on the way.
        result.record->m_strMailPassword = m.password;
    }
    if (f.templateText)
        result.record->m_strReportHtml = CString(std::move(*f.templateText));
    f.templateText.reset();
    CIncidentRecord& record = *result.record;
    result.composed = (f.receiptLines ? tessarel::ComposeReportPage(record, *f.receiptLines)
                                      : tessarel::ComposeReportPage(record)) != 0;
    // What the file gave is in the page now.
    f = IncidentFile();
    // The report file as CIncidentRecord::ComposeReport writes it.
    if (result.composed && reportFile == ReportFile::Write)
        tessarel::WriteUtf16File(record.m_strReportPath, record.m_strReportHtml);
    return result;
}

void SayNoReceiptTable(const std::string& incidentPath, const char* outcome) {
    std::fprintf(stderr,
                 "tessarel: %s: the template has no receipt table (id=\"TrTable\">) or no table "
                 "row (<TR id=\"TRRow\">) behind the report title; %s\n",
                 Printable(incidentPath).c_str(), outcome);
}

namespace {
bool g_quiet = false;
bool g_allowMissingFrame = false;
} // namespace

MissingPictures MissingPicturesOf(const CIncidentRecord& record) {
    return {record.ImageProblem().ToUtf8(), record.LogoProblem().ToUtf8()};
}

std::string MissingFrameRefusal(const std::string& frame, const char* outcome) {
    return frame + "; " + outcome + " (--allow-missing-frame lets the report go without it)";
}

std::vector<std::string> MissingPictureWarnings(const MissingPictures& missing, bool allowFrame,
                                                const char* outcome) {
    std::vector<std::string> lines;
    if (!missing.frame.empty() && allowFrame)
        lines.push_back(missing.frame + "; " + outcome +
                        " without it, as --allow-missing-frame asks");
    if (!missing.logo.empty())
        lines.push_back(missing.logo + "; " + outcome + " without it");
    return lines;
}

void SetAllowMissingFrame(bool allow) {
    g_allowMissingFrame = allow;
}

bool AllowMissingFrame() {
    return g_allowMissingFrame;
}

void SetQuiet(bool quiet) {
    g_quiet = quiet;
}
bool Quiet() {
    return g_quiet;
}

void Progress(const std::string& text) {
    if (g_quiet)
        return;
    Tell(text);
}

} // namespace tessarel::tool
