// tessarel compose INCIDENT.json [-o OUT] [--utf8]: what the window does before it shows the
// page, without a window.
#include "commands.h"
#include "composed.h"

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

// An empty out means standard output. There a single write may take only part of the bytes, so the
// loop goes on until left is 0: of 100000 bytes with 65536 taken, the next round offers the
// remaining 34464. Errors leave as CFileException, which RunCompose turns into exit 2.
void WriteOut(const std::string& out, const std::string& bytes) {
    if (out.empty()) {
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, p, left);
            // A signal came before anything was written, so p and left still hold and the same
            // call is repeated.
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
        // A "-o" with nothing behind it fails this test and ends in the usage message through the
        // '-' branch. Given twice, the last "-o" counts.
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
        // This has to come before ComposeIncident, which changes the current directory: a relative
        // OUT would otherwise land in the incident's folder.
        if (!out.empty())
            out = AbsolutePath(out);
        const ComposedIncident c = ComposeIncident(incidentPath);
        if (!c.composed) {
            SayNoReceiptTable(incidentPath, "nothing was composed");
            return 1;
        }
        const CIncidentRecord& record = *c.record;
        // Without --utf8 the bytes come from the report file that ComposeIncident wrote. c must
        // still be alive here, since the record's destructor deletes that file.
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
