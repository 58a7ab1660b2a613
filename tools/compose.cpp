// tessarel compose INCIDENT.json [-o OUT] [--utf8]: what the window does before it shows the
// page, without a window.
#include "commands.h"

#include "cstring.h"
#include "files.h"
#include "incident.h"
#include "incident_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

int Usage() {
    std::fprintf(stderr, "usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]\n");
    return 2;
}

void WriteOut(const std::string& out, const std::string& bytes) {
    if (out.empty()) {
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw CFileException("standard output", ErrnoText(errno));
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        return;
    }
    WriteBytesFile(CString::FromUtf8(out), bytes.data(), bytes.size());
}

} // namespace

int RunCompose(int argc, char** argv) {
    std::string incidentPath;
    std::string out;
    bool utf8 = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--utf8")
            utf8 = true;
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else if (incidentPath.empty())
            incidentPath = a;
        else
            return Usage();
    }
    if (incidentPath.empty())
        return Usage();

    try {
        if (!out.empty())
            out = AbsolutePath(out);
        const IncidentFile f = LoadIncidentFile(incidentPath);
        const IncidentArgs args(f);
        // The record sees the paths exactly as written, so they resolve from the incident's
        // folder, as they would in a host that runs there.
        if (::chdir(f.folder.c_str()) != 0)
            throw InputError("cannot enter " + f.folder + ": " + ErrnoText(errno));

        CIncidentRecord record(args.image(), args.receiptLines(), args.site(), args.camera(),
                               args.date(), args.frameTime(), args.siteNumber(),
                               args.description(), args.transaction(), args.transactionTime(),
                               args.terminal(), args.liability(), args.logo(),
                               args.reportHtml(), 1, 0, nullptr, nullptr, nullptr, nullptr);
        if (!record.ComposeReport()) {
            std::fprintf(stderr,
                         "tessarel: %s: the template has no receipt table (id=\"TrTable\">) or "
                         "no table row (<TR id=\"TRRow\">) behind the report title; nothing "
                         "was composed\n",
                         incidentPath.c_str());
            return 1;
        }
        const std::string bytes =
            utf8 ? record.m_strReportHtml.ToUtf8()
                 : ReadWholeFile(record.m_strReportPath.ToUtf8(), "report file");
        WriteOut(out, bytes);
        return 0;
    } catch (const InputError& e) {
        std::fprintf(stderr, "tessarel: %s\n", e.what());
        return 2;
    } catch (const CFileException& e) {
        std::fprintf(stderr, "tessarel: %s\n", e.what());
        return 2;
    }
}

} // namespace tessarel::tool
