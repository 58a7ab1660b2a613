// tessarel export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
//
// Each incident as an evidence package: a BagIt bag holding the report's PDF, the frame and the
// logo as the host's bytes, the composed page, the receipt, the incident file and the custody
// log, with SHA-256 manifests and, with --sign, a detached CMS signature over the tag manifest.
// Every package is written in a temporary sibling and renamed into place when complete.
#include "commands.h"
#include "composed_incident.h"
#include "export_prompt.h"
#include "keep_secret.h"
#include "pdf_job.h"
#include "pdf_leftovers.h"
#include "pdf_renderer.h"
#include "printable.h"
#include "usage.h"

#include "bag.h"
#include "digest.h"
#include "files.h"
#include "incident_file.h"
#include "incidenttimes.h"
#include "package.h"
#include "reportfiles.h"
#include "signing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessarel::tool {
namespace {

namespace fs = std::filesystem;
namespace ev = tessarel::evidence;

constexpr char kUsage[] =
    "usage: tessarel export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N]\n"
    "       [--timeout SECONDS] [--quiet] [--verbose] [--allow-missing-frame]\n"
    "  writes each incident as an evidence package (a BagIt bag): one incident into\n"
    "  CASE/ itself, several into CASE/NAME/ after each incident file; CASE/ must not\n"
    "  hold anything yet\n"
    "  --sign      a PEM file with the private key and its certificate (and chain), or a\n"
    "              PKCS#12 file; its password from TESSAREL_SIGN_PASSWORD, else asked\n"
    "              at the terminal\n"
    "  --tsa       an RFC 3161 time-stamp authority (http or https) for the signature\n"
    "  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)\n"
    "  --timeout   the limit for loading the page and for writing the PDF, each\n"
    "              (1 to 3600 seconds; default 60)\n"
    "  --quiet     no step lines; failures are still told\n"
    "  --allow-missing-frame  write the package when the camera frame cannot be read,\n"
    "              saying so on standard error (else that is bad input, exit 2)\n"
    "  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,\n"
    "  3 not rendered or not written, 4 not signed (the key or the time-stamp\n"
    "  authority failed); several incidents: the highest of theirs\n";

// Ordered so that the higher value is the one to report: RunExport ends with the highest among its
// incidents.
enum ExportExit { kExported = 0, kNoReceipt = 1, kBad = 2, kNotWritten = 3, kNotSigned = 4 };

int Usage(const std::string& why) {
    return UsageError("export", why, kUsage);
}

struct ExportOptions {
    std::vector<std::string> incidents;
    std::string out;
    std::string key;
    std::string tsa;
    int timeoutSeconds = 60;
    // hardware_concurrency may give 0 when it cannot tell, which becomes 1; 16 cores become 4.
    // --jobs may go above this, up to 64.
    int parallel = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    bool quiet = false;
    bool verbose = false;
};

// Returns the exit code to end with, for --help or a usage error, or nullopt when the call may go
// on. Checks that join several options wait until the loop is done, so their order on the command
// line does not matter.
std::optional<int> ParseOptions(int argc, char** argv, ExportOptions& o) {
    // Takes a decimal number only if it runs to the end of the text and lies in the range: "8"
    // passes, "8x" and "" fail. An overflowing number comes back from strtol as the largest or
    // smallest long and fails the range check. On failure value is left as it was.
    auto number = [](const char* text, long lo, long hi, int& value) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (!end || end == text || *end || v < lo || v > hi)
            return false;
        value = static_cast<int>(v);
        return true;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            return PrintHelp(kUsage);
        // Checked once for the options that take a value, so the branches below can step to
        // argv[++i] without looking.
        if ((a == "-o" || a == "--sign" || a == "--tsa" || a == "--jobs" || a == "--timeout") &&
            i + 1 >= argc)
            return Usage(a + " needs a value");
        if (a == "-o") {
            o.out = argv[++i];
        } else if (a == "--sign") {
            o.key = argv[++i];
        } else if (a == "--tsa") {
            o.tsa = argv[++i];
        } else if (a == "--jobs") {
            if (!number(argv[++i], 1, 64, o.parallel))
                return Usage(std::string("--jobs ") + argv[i] + ": not a number from 1 to 64");
        } else if (a == "--timeout") {
            if (!number(argv[++i], 1, 3600, o.timeoutSeconds))
                return Usage(std::string("--timeout ") + argv[i] +
                             ": not a whole number of seconds from 1 to 3600");
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--allow-missing-frame") {
            // The renderer refuses a report without its frame unless this is set.
            SetAllowMissingFrame(true);
        } else if (a.empty() || a[0] != '-') {
            // Whatever does not start with a dash is an incident, an empty argument included; a
            // lone "-" is refused as an unknown option.
            o.incidents.push_back(a);
        } else {
            return Usage("unknown option " + a);
        }
    }
    if (o.incidents.empty())
        return Usage("no incident given");
    if (o.out.empty())
        return Usage("no -o given: name the package's folder (-o CASE/)");
    if (!o.tsa.empty() && o.key.empty())
        return Usage("--tsa time-stamps the signature, so it needs --sign");
    if (!o.tsa.empty() && o.tsa.rfind("http://", 0) != 0 && o.tsa.rfind("https://", 0) != 0)
        return Usage("--tsa " + o.tsa + ": not an http or https URL");
    return std::nullopt;
}

// One incident's package.
struct BagJob {
    std::string incident; // as given
    std::string shown;    // the package's folder as shown
    std::string target;   // absolute, no trailing '/'
    std::string work;     // the temporary sibling it is written in
    // Passed to MakePackageFolder when the folder is made and to DiscardPackage at the end; -1
    // until then.
    int held = -1;
    // -1 while undecided, an exit code from 0 up. RunExport makes no folder for a job that already
    // has one.
    int result = -1;
};

// Names the package's folder among several and, without a transaction, its identifier:
// "in/case.v2.json" gives "case.v2". A name whose only dot comes first, such as ".json", stays
// whole.
std::string Stem(const std::string& incident) {
    std::string name = fs::path(incident).filename().string();
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// Gives the path's extension in lower case, "cam/Shot.JPG" as "jpg", or fallback when there is
// none to use: no dot, the last dot at the start or the end of the name, more than 8 characters,
// or anything but ASCII letters and digits.
std::string ExtensionOf(const std::string& path, const std::string& fallback) {
    const std::string name = fs::path(path).filename().string();
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return fallback;
    std::string ext = name.substr(dot + 1);
    // The name is ours; only a plain extension passes into it.
    if (ext.size() > 8 ||
        ext.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                              "0123456789") != std::string::npos)
        return fallback;
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// bag-info's label for one of the times' fields: "FrameTimeUtc" is "Frame-Time-UTC", the zone's
// "TimeZone" is "Incident-Time-Zone".
std::string TimeLabel(const std::string& field) {
    std::string label = field.rfind("TimeZone", 0) == 0 ? "Incident-" : "";
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(field[i])))
            label += '-';
        label += field[i];
    }
    // The loop has split "FrameTimeUtc" into "Frame-Time-Utc"; its last three letters are now
    // raised.
    if (label.size() >= 4 && label.compare(label.size() - 4, 4, "-Utc") == 0)
        label.replace(label.size() - 3, 3, "UTC");
    return label;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty from matches everywhere, and the loop below would not end.
    if (from.empty())
        return;
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" and ends.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

std::string Utf8(const std::optional<std::u16string>& text) {
    return text ? Utf16ToUtf8(*text) : std::string();
}

// The host's file for one of the incident's paths, as the record resolves it (from the
// incident's folder, which ComposeIncident has entered). Empty when it cannot be read.
std::optional<std::string> HostFile(const std::optional<std::u16string>& path,
                                    const std::string& what, const std::string& incident) {
    // A picture the incident does not name is passed over silently; one that cannot be read is
    // told, and the package goes on without it.
    if (!path || path->empty())
        return std::nullopt;
    try {
        return ev::ReadFileBytes(Utf16ToUtf8(*path));
    } catch (const ev::EvidenceError& e) {
        Tell(incident + ": the " + what + " is not in the package: " + e.what());
        return std::nullopt;
    }
}

// Fills the package's folder around data/report.pdf, which the renderer has written. Throws.
void FillPackage(const BagJob& job, const ev::SigningKey* signer, const std::string& tsa) {
    // Taken before ComposeIncident changes the working folder, while a relative path still counts
    // from where the tool was started.
    const std::string incidentPath = AbsolutePath(job.incident);
    // This copy serves the picture paths, the receipt and the identifiers below; ComposeIncident
    // loads its own and empties it.
    const IncidentFile file = LoadIncidentFile(incidentPath);
    ev::PackageContents contents;
    // The same bytes are hashed and packed, so incidentSha256 belongs to the incident.json in the
    // package. The hash has to come before they are moved away further down.
    std::string incidentBytes = ev::ReadFileBytes(incidentPath);
    contents.incidentSha256 = ev::Sha256Hex(incidentBytes);
    // The page is taken from the record, so the report file is skipped. HostFile may be called
    // only after this, once the working folder is the incident's.
    ComposedIncident composed = ComposeIncident(incidentPath, nullptr, ReportFile::Skip);
    if (!composed.composed)
        throw InputError("the template lacks the receipt table");

    std::string page = composed.record->m_strReportHtml.ToUtf8();
    if (auto frame = HostFile(file.image, "frame", job.incident)) {
        // The extension comes from the host's path; ImageExtension, given the picture's bytes,
        // stands in where ExtensionOf finds none it accepts.
        const std::string name =
            "frame." + ExtensionOf(Utf8(file.image), ev::ImageExtension(*frame, "img"));
        // The page names the record's copies; the package's page names the files beside it.
        ReplaceAll(page, "src=\"" + FileNameOf(composed.record->m_strImagePath).ToUtf8() + "\"",
                   "src=\"" + name + "\"");
        contents.files.emplace_back(name, std::move(*frame));
    }
    if (auto logo = HostFile(file.logo, "logo", job.incident)) {
        const std::string name =
            "logo." + ExtensionOf(Utf8(file.logo), ev::ImageExtension(*logo, "img"));
        // The logo's src is matched by the record's whole path, the frame's above by its file name
        // alone. A src written in another way stays as it is.
        ReplaceAll(page, "src=\"" + composed.record->m_strLogoPath.ToUtf8() + "\"",
                   "src=\"" + name + "\"");
        contents.files.emplace_back(name, std::move(*logo));
    }
    for (const auto& [field, value] : DescribeIncidentTimes(composed.record->Times()).fields)
        contents.times.emplace_back(TimeLabel(field), value);
    composed.record.reset();
    contents.files.emplace_back("report.htm", std::move(page));
    std::string receipt;
    // Each line ends in a newline, the last one too. Without receipt lines receipt.txt is still
    // packed, empty.
    if (file.receiptLines)
        for (std::size_t i = 0; i < file.receiptLines->size(); ++i)
            receipt += Utf16ToUtf8(file.receiptLines->CText(i)) + "\n";
    contents.files.emplace_back("receipt.txt", std::move(receipt));
    contents.files.emplace_back("incident.json", std::move(incidentBytes));
    contents.identifier = Utf8(file.transaction);
    // Without a transaction the incident file's name stands in, and the flag tells that it is not
    // one.
    if (contents.identifier.empty()) {
        contents.identifier = Stem(job.incident);
        contents.identifierIsTransaction = false;
    }
    contents.site = Utf8(file.site);
    ev::WritePackage(job.work, contents, signer, tsa);
}

// Hands over the folder and held together, then empties the name so that the job no longer points
// at a folder that was given up.
void Discard(BagJob& job) {
    ev::DiscardPackage(job.work, job.held);
    job.work.clear();
}

} // namespace

int RunExport(int argc, char** argv) {
    ExportOptions o;
    if (const std::optional<int> ended = ParseOptions(argc, argv, o))
        return *ended;
    if (o.quiet)
        SetQuiet(true);
    const bool several = o.incidents.size() > 1;

    std::optional<ev::SigningKey> signer;
    std::vector<BagJob> jobs;
    try {
        // The key is loaded before any folder is made, so a key whose password is missing ends the
        // call with nothing created.
        if (!o.key.empty()) {
            // From here no core file and no other process of the user may read the key.
            KeepSecretsInProcess();
            signer = ev::LoadSigningKey(o.key, [](const std::string& what) {
                std::optional<Secret> password = SigningPassword(what);
                if (!password)
                    throw ev::EvidenceError(what + ": needs a password: set "
                                                   "TESSAREL_SIGN_PASSWORD or run at a terminal");
                return std::move(*password);
            });
        }
        // Trailing slashes are dropped so that root names the folder itself: "/tmp/CASE/" becomes
        // "/tmp/CASE", and a stem can be joined to it with one "/". A bare "/" is kept.
        std::string root = AbsolutePath(o.out);
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        std::string shownRoot = o.out;
        if (several) {
            if (shownRoot.back() != '/')
                shownRoot += '/';
            struct stat st {};
            if (::stat(root.c_str(), &st) != 0) {
                if (::mkdir(root.c_str(), 0777) != 0 && errno != EEXIST)
                    throw InputError("cannot make the folder " + o.out + ": " + ErrnoText(errno));
            } else if (!S_ISDIR(st.st_mode)) {
                throw InputError("cannot write into " + o.out + ": not a folder");
            } else {
                ev::RequireEmptyTarget(root, o.out);
            }
        } else {
            ev::RequireEmptyTarget(root, o.out);
        }
        std::map<std::string, std::string> taken;
        for (const std::string& incident : o.incidents) {
            BagJob job;
            job.incident = incident;
            job.target = several ? root + "/" + Stem(incident) : root;
            job.shown = several ? shownRoot + Stem(incident) + "/" : o.out;
            // Two incidents with one stem, such as a/x.json and b/x.json, would share CASE/x. The
            // first keeps it; the later one is marked bad and the rest go on.
            if (!taken.emplace(job.target, incident).second) {
                Tell(incident + ": another incident of this call is written to " + job.shown +
                     "; no package was written");
                job.result = kBad;
            }
            // A refused job is kept too, so that its result counts in the exit code.
            jobs.push_back(std::move(job));
        }
    } catch (const ev::EvidenceError& e) {
        Tell(e.what());
        return kBad;
    } catch (const InputError& e) {
        Tell(e.what());
        return kBad;
    } catch (const CFileException& e) {
        Tell(e.what());
        return kBad;
    }

    // work[i] and rendered[i] stand for the same incident, so both must grow together. The
    // pointers hold because jobs gets no more entries from here on.
    std::vector<PdfJob> work;
    std::vector<BagJob*> rendered;
    for (BagJob& job : jobs) {
        if (job.result >= 0)
            continue;
        try {
            job.work = ev::MakePackageFolder(job.target, job.held);
        } catch (const ev::EvidenceError& e) {
            Tell(job.incident + ": " + e.what());
            job.result = job.result < 0 ? kBad : job.result;
            continue;
        }
        work.push_back(
            {job.incident, job.shown + "data/report.pdf", job.work + "/data/report.pdf", -1});
        rendered.push_back(&job);
    }

    // Opened while the tool is still in its starting folder, as the way back after ComposeIncident
    // has entered an incident's.
    const int start = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Leftovers::Install();
    bool timedOut = false;
    // With every incident refused already, the engine is not started at all.
    if (!work.empty()) {
        QuietEngine(o.verbose);
        // One engine for every incident of the call.
        Renderer renderer(work, several, o.parallel, o.timeoutSeconds * 1000);
        // Rendering comes first for the whole call; the packages are filled afterwards, from the
        // outcomes read back out of work.
        timedOut = renderer.Run();
    }
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        BagJob& job = *rendered[i];
        job.result = work[i].result;
        if (job.result != kWritten) {
            Discard(job);
            continue;
        }
        try {
            // Each incident's paths are relative to where the tool was started.
            if (start >= 0 && ::fchdir(start) != 0)
                throw InputError("cannot return to the starting folder: " + ErrnoText(errno));
            FillPackage(job, signer ? &*signer : nullptr, o.tsa);
            // Placed only once it is filled. The name is emptied after the move, so Discard is
            // left with held and no folder; if placing throws, the name is still there for the
            // Discard in the handler.
            ev::PlacePackage(job.work, job.target, job.shown);
            job.work.clear();
            Discard(job);
            Progress("wrote the evidence package " + job.shown +
                     (signer ? (o.tsa.empty() ? " (signed)" : " (signed, time-stamped)")
                             : " (unsigned)"));
        } catch (const ev::EvidenceError& e) {
            Tell(job.incident + ": no package written: " + e.what());
            job.result = signer ? kNotSigned : kNotWritten;
            Discard(job);
        } catch (const InputError& e) {
            Tell(job.incident + ": no package written: " + e.what());
            job.result = kBad;
            Discard(job);
        } catch (const CFileException& e) {
            Tell(job.incident + ": no package written: " + e.what());
            job.result = kNotWritten;
            Discard(job);
        }
    }
    if (start >= 0)
        ::close(start);
    // The highest result wins: 0, 2 and 3 end in 3.
    int code = kExported;
    for (const BagJob& job : jobs)
        code = std::max(code, job.result);
    std::fflush(stderr);
    // _Exit ends the process without running destructors or exit handlers and need not flush
    // streams, hence the flush of stderr before it.
    if (timedOut)
        std::_Exit(code);
    return code;
}

} // namespace tessarel::tool
