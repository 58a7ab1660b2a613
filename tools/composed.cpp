/*
 * Turns an incident file into a composed record and holds the messages that go with it.
 * ComposeIncident loads the file, enters its folder, constructs the record, moves the large texts
 * into it and composes last, when everything is in place. A template without the receipt table or
 * row is reported through the composed flag, for which SayNoReceiptTable has the text, while bad
 * input leaves as an exception. Progress reads one process-wide quiet flag that SetQuiet changes.
 */
#include "composed.h"

#include "commands.h"
#include "composer.h"
#include "incident_file.h"

#include <cstdio>

namespace tessarel::tool {

ComposedIncident ComposeIncident(const std::string& incidentPath, const MailArgs* mail,
                                 ReportFile reportFile) {
    // Loading comes first because incidentPath is still relative to the directory the tool was
    // started in.
    IncidentFile f = LoadIncidentFile(incidentPath);
    EnterIncidentFolder(f);

    const MailArgs none;
    const MailArgs& m = mail ? *mail : none;
    ComposedIncident result;
    {
        // The receipt lines and the template, by far the largest texts, are moved into the
        // record instead of being copied by its constructor: what a host's arguments would give,
        // without a second copy of either.
        const IncidentArgs args(f);
        // Without mail settings the ask flag is 1 and the server, sender, user and password come
        // from none, so these pointers are to empty texts, not null.
        result.record = std::make_unique<CIncidentRecord>(
            args.image(), nullptr, args.site(), args.camera(), args.date(), args.frameTime(),
            args.siteNumber(), args.description(), args.transaction(), args.transactionTime(),
            args.terminal(), args.liability(), args.logo(), nullptr, mail ? 0 : 1,
            m.authenticate ? 1 : 0, m.server.c_str(), m.sender.c_str(), m.user.c_str(),
            m.password.c_str());
    }
    if (f.receiptLines)
        result.record->m_aReceiptLines = std::move(*f.receiptLines);
    if (f.templateText)
        result.record->m_strReportHtml = CString(std::move(*f.templateText));
    // Frees what is left of the file before the page is built. Nothing may use args or a pointer
    // into f from here on.
    f = IncidentFile();
    result.composed = (reportFile == ReportFile::Write ? result.record->ComposeReport()
                                                      : ComposeReportPage(*result.record)) != 0;
    return result;
}

void SayNoReceiptTable(const std::string& incidentPath, const char* outcome) {
    std::fprintf(stderr,
                 "tessarel: %s: the template has no receipt table (id=\"TrTable\">) or no table "
                 "row (<TR id=\"TRRow\">) behind the report title; %s\n",
                 incidentPath.c_str(), outcome);
}

namespace {
bool g_quiet = false;
} // namespace

void SetQuiet(bool quiet) { g_quiet = quiet; }
bool Quiet() { return g_quiet; }

void Progress(const std::string& text) {
    if (g_quiet)
        return;
    std::fprintf(stderr, "tessarel: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace tessarel::tool
