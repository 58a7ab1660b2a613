#include "composed_incident.h"

#include "commands.h"
#include "composer.h"
#include "files.h"
#include "incident_file.h"
#include "printable.h"

#include <cstdio>
#include <string_view>

namespace tessarel::tool {
namespace {

// The receipt cell goes five characters in front of the row's "</TR>": behind the row's CR LF
// in a template like the sample, whose "</TR>" follows on a line of its own behind three tabs.
// Without CR LF, or with less in front, it lands inside the row's markup and the page is
// broken while composing succeeds; the page stays as composed, the user is told.
void WarnOnRowLineEnd(std::u16string_view html, const std::string& incidentPath) {
    constexpr std::u16string_view row = u"<TR id=\"TRRow\">";
    const std::size_t at = html.find(row);
    if (at == std::u16string_view::npos)
        return;
    const std::size_t end = html.find(u"</TR>", at + row.size());
    if (end == std::u16string_view::npos)
        return;
    std::size_t blank = end;
    while (blank > at + row.size() && (html[blank - 1] == u' ' || html[blank - 1] == u'\t'))
        --blank;
    const bool crlf = blank >= at + row.size() + 2 && html.substr(blank - 2, 2) == u"\r\n";
    if (crlf && end - blank >= 3)
        return;
    std::fprintf(stderr,
                 "tessarel: warning: %s: the template's receipt row (<TR id=\"TRRow\">) has no "
                 "CR LF line end and three tabs before its </TR>, so the receipt cell lands "
                 "inside the row's markup; keep that line as in samples/template.htm\n",
                 Printable(incidentPath).c_str());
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
                     .user = m.user.c_str(),
                     .password = m.password.c_str()};
        result.record = std::make_unique<CIncidentRecord>(args);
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
} // namespace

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
