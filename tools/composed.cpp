#include "composed.h"

#include "commands.h"
#include "composer.h"
#include "incident_file.h"

#include <cstdio>

namespace tessarel::tool {

ComposedIncident ComposeIncident(const std::string& incidentPath, const MailArgs* mail,
                                 ReportFile reportFile) {
    IncidentFile f = LoadIncidentFile(incidentPath);
    EnterIncidentFolder(f);

    const MailArgs none;
    const MailArgs& m = mail ? *mail : none;
    ComposedIncident result;
    {
        const IncidentArgs args(f);
        result.record = std::make_unique<CIncidentRecord>(
            args.image(), args.receiptLines(), args.site(), args.camera(), args.date(),
            args.frameTime(), args.siteNumber(), args.description(), args.transaction(),
            args.transactionTime(), args.terminal(), args.liability(), args.logo(),
            args.reportHtml(), mail ? 0 : 1, m.authenticate ? 1 : 0, m.server.c_str(),
            m.sender.c_str(), m.user.c_str(), m.password.c_str());
    }
    // The record holds its own copies: the file's lines and template go before the page grows.
    f.receiptLines.reset();
    f.templateText.reset();
    f.description.reset();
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
