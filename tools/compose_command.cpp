// tessarel compose INCIDENT.json [-o OUT] [--utf8]: what the window does before it shows the
// page, without a window.
#include "commands.h"
#include "composed_incident.h"
#include "printable.h"
#include "usage.h"

#include "cstring.h"
#include "files.h"
#include "incident.h"
#include "incident_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

constexpr char kUsage[] =
    "usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]\n"
    "  writes the report page to OUT, else to standard output: UTF-16LE without a\n"
    "  byte-order mark, as the report file holds it, or UTF-8 with --utf8\n"
    "  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input\n";

int Usage(const std::string& why) {
    return UsageError("compose", why, kUsage);
}

// An empty out means standard output, anything else the path of a file. Failures leave as
// CFileException, which RunCompose turns into exit 2.
void WriteOut(const std::string& out, const char* data, std::size_t size) {
    if (out.empty()) {
        while (size > 0) {
            // A pipe may take less than asked, so the loop moves on by what was taken: of 100000
            // bytes with 65536 written, 34464 are left for the next turn.
            const ssize_t n = ::write(STDOUT_FILENO, data, size);
            // A signal that came before anything was written is no failure; the same bytes are
            // tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw CFileException("standard output", ErrnoText(errno));
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return;
    }
    // A link at the output is replaced, as pdf's move into place replaces it: never written
    // through to wherever it points.
    struct stat st {};
    // lstat looks at the link itself, where stat would look at its target. A path that does not
    // exist yet fails here and goes straight to the write.
    if (::lstat(out.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(out.c_str()) != 0)
        throw CFileException(out, ErrnoText(errno));
    WriteBytesFile(CString::FromUtf8(out), data, size);
}

// The page as the report file holds it: UTF-16LE, no byte-order mark.
void WritePage(const std::string& out, const CString& page) {
    const std::u16string& units = page.str();
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The units already lie in memory low byte first, so they go out without a copy; the size is
    // in bytes, two to a unit.
    WriteOut(out, reinterpret_cast<const char*>(units.data()), units.size() * 2);
#else
    std::string bytes;
    bytes.reserve(units.size() * 2);
    // The low byte goes first whatever the machine's own order: 0x20AC is written as AC 20.
    for (const char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    WriteOut(out, bytes.data(), bytes.size());
#endif
}

} // namespace

int RunCompose(int argc, char** argv) {
    std::string incidentPath;
    std::string out;
    bool utf8 = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            return PrintHelp(kUsage);
        if (a == "-o") {
            if (i + 1 >= argc)
                return Usage("-o needs a value");
            out = argv[++i];
        } else if (a == "--utf8") {
            utf8 = true;
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else if (incidentPath.empty()) {
            incidentPath = a;
        } else {
            return Usage("a second incident, " + a + ": compose takes one");
        }
    }
    if (incidentPath.empty())
        return Usage("no incident given");

    try {
        // Made absolute before ComposeIncident enters the incident's folder; a relative OUT would
        // otherwise count from there instead of from where the tool was started.
        if (!out.empty())
            out = AbsolutePath(out);
        // The report file is the window's; the page goes once, where the user asked.
        ComposedIncident c = ComposeIncident(incidentPath, nullptr, ReportFile::Skip);
        if (!c.composed) {
            SayNoReceiptTable(incidentPath, "nothing was composed");
            return 1;
        }
        // A reference into the record, so c has to outlive the writing.
        CString& page = c.record->m_strReportHtml;
        if (utf8) {
            const std::string bytes = page.ToUtf8();
            // Frees the UTF-16 text before the write, so that the page is not held twice; clear()
            // could keep its memory.
            std::u16string().swap(page.str());
            WriteOut(out, bytes.data(), bytes.size());
        } else {
            WritePage(out, page);
        }
        return 0;
    } catch (const InputError& e) {
        Tell(e.what());
        return 2;
    } catch (const CFileException& e) {
        Tell(e.what());
        return 2;
    }
}

} // namespace tessarel::tool
