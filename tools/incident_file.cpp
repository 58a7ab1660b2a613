#include "incident_file.h"

#include "cstring.h"
#include "files.h"
#include "json.h"
#include "timetext.h"

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

using json::Kind;

// The text members in the order in which their errors are reported.
struct TextKey {
    const char* name;
    std::optional<std::u16string> IncidentFile::*member;
};
constexpr TextKey kTextKeys[] = {
    {"image", &IncidentFile::image},
    {"logo", &IncidentFile::logo},
    {"template", &IncidentFile::templatePath},
    {"site", &IncidentFile::site},
    {"camera", &IncidentFile::camera},
    {"date", &IncidentFile::date},
    {"frameTime", &IncidentFile::frameTime},
    {"siteNumber", &IncidentFile::siteNumber},
    {"description", &IncidentFile::description},
    {"transaction", &IncidentFile::transaction},
    {"transactionTime", &IncidentFile::transactionTime},
    {"terminal", &IncidentFile::terminal},
    {"liability", &IncidentFile::liability},
    {"timeZone", &IncidentFile::timeZone},
    {"frameTimeUtc", &IncidentFile::frameTimeUtc},
    {"transactionTimeUtc", &IncidentFile::transactionTimeUtc},
};
constexpr std::size_t kTextKeyCount = std::size(kTextKeys);
// A member that is JSON but not an incident's, at the place its name begins.
class MemberError : public InputError {
public:
    MemberError(const std::string& what, std::pair<int, int> at)
        : InputError(what), line(at.first), column(at.second) {}
    int line;
    int column;
};

constexpr const char* kNulText = " holds U+0000, which a zero-terminated text cannot carry";

// The keys whose values say when and where, checked as they are read: a wrong one is told at its
// place, since a report whose times are off by an hour cannot be matched to the till's receipt.
bool IsTimeKey(std::optional<std::u16string> IncidentFile::*member) {
    return member == &IncidentFile::timeZone || member == &IncidentFile::frameTimeUtc ||
           member == &IncidentFile::transactionTimeUtc;
}

// Why the text of a time key is refused; empty when it is taken (an empty text is no value).
std::string TimeKeyError(std::optional<std::u16string> IncidentFile::*member,
                         const std::string& quoted, const std::u16string& text) {
    if (text.empty())
        return {};
    if (member == &IncidentFile::timeZone) {
        const std::string name = tessarel::Utf16ToUtf8(text);
        if (!tessarel::IsZoneNameForm(name))
            return quoted + " is not a time zone name: an IANA name such as Europe/Berlin";
        if (!tessarel::ZoneNameKnown(name))
            return quoted + " names the time zone " + name +
                   ", which this machine's zone database (tzdata) does not hold";
        return {};
    }
    std::string why;
    if (!tessarel::ParseRfc3339(text, &why))
        return quoted + " is not an RFC 3339 time with its offset, such as 2026-10-25T00:30:07Z " +
               "or 2026-10-25T02:30:07+02:00: " + why;
    return {};
}

// The members of the incident object, read as they come. A key given twice is refused: readers
// differ on which of the two counts, so the file does not say which incident it is. A wrong
// member does not stop the reading: the whole file must be JSON before a member's error counts;
// then a second key is told first, the others in the order of kTextKeys, then the receipt lines.
void ReadMembers(json::Reader& r, IncidentFile& f) {
    std::string errors[kTextKeyCount + 1];
    // Where a time key's refused value begins.
    std::optional<std::pair<int, int>> errorAt[kTextKeyCount + 1];
    bool seen[kTextKeyCount + 1] = {};
    std::string& linesError = errors[kTextKeyCount];
    std::set<std::string> keys;
    std::optional<MemberError> twice;
    r.BeginObject();
    std::string key;
    while (r.NextMember(key)) {
        if (!keys.insert(key).second && !twice)
            twice.emplace("the key \"" + key + "\" is given twice", r.MemberPosition());
        std::size_t k = 0;
        while (k < kTextKeyCount && key != kTextKeys[k].name)
            ++k;
        if (k == kTextKeyCount && key != "receiptLines") {
            r.SkipValue();
            continue;
        }
        if (seen[k]) {
            r.SkipValue();
            continue;
        }
        seen[k] = true;
        if (k < kTextKeyCount && kTextKeys[k].member == &IncidentFile::templatePath)
            f.templateKey = true;
        const Kind kind = r.Peek();
        if (k < kTextKeyCount) {
            const std::string quoted = std::string("\"") + key + "\"";
            if (IsTimeKey(kTextKeys[k].member))
                errorAt[k] = r.ValuePosition();
            if (kind == Kind::String) {
                std::u16string text = r.ReadString();
                // A zero unit would end the text that a host passes; it cannot be represented.
                if (text.find(u'\0') != std::u16string::npos)
                    errors[k] = quoted + kNulText;
                else if (IsTimeKey(kTextKeys[k].member))
                    errors[k] = TimeKeyError(kTextKeys[k].member, quoted, text);
                if (errors[k].empty())
                    f.*kTextKeys[k].member = std::move(text);
            } else {
                if (kind != Kind::Null)
                    errors[k] = quoted + " must be a string, not " + json::KindName(kind);
                r.SkipValue();
            }
            continue;
        }
        if (kind != Kind::Array) {
            if (kind != Kind::Null)
                linesError = std::string("\"receiptLines\" must be an array of strings, not ") +
                             json::KindName(kind);
            r.SkipValue();
            continue;
        }
        ReceiptLineBlock& lines = f.receiptLines.emplace();
        // No line is longer than the text still to read, in units as in bytes: the block never
        // moves, and the room it claims beyond its lines is never touched.
        lines.Reserve(r.Left());
        r.BeginArray();
        for (int i = 0; r.NextElement(); ++i) {
            const Kind lineKind = r.Peek();
            if (lineKind != Kind::String || !linesError.empty()) {
                if (lineKind != Kind::String && linesError.empty())
                    linesError = "\"receiptLines\"[" + std::to_string(i) +
                                 "] must be a string, not " + json::KindName(lineKind);
                r.SkipValue();
                continue;
            }
            r.ReadStringTo(lines.Open());
            if (lines.OpenLine().find(u'\0') != std::u16string_view::npos) {
                linesError = "\"receiptLines\"[" + std::to_string(i) + "]" + kNulText;
                lines.DropLine();
            } else {
                lines.EndLine();
            }
        }
        if (!linesError.empty())
            f.receiptLines.reset();
    }
    r.End();
    if (twice)
        throw *twice;
    for (std::size_t k = 0; k <= kTextKeyCount; ++k) {
        if (errors[k].empty())
            continue;
        if (errorAt[k])
            throw MemberError(errors[k], *errorAt[k]);
        throw InputError(errors[k]);
    }
}

InputError TooLarge(const std::string& path, const char* what, long long maxBytes) {
    return InputError(std::string("refused: the ") + what + " " + path + " is larger than " +
                      std::to_string(maxBytes / (1024 * 1024)) + " MiB");
}

} // namespace

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/')
        return path;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return path;
    return std::string(buf) + "/" + path;
}

void RequireTemplate(const IncidentFile& f, const std::string& path) {
    if (f.templatePath)
        return;
    throw InputError(path +
                     (f.templateKey ? ": the \"template\" key is null" : ": no \"template\" key") +
                     ": the incident names no template to fill (the path of an HTML file)");
}

void EnterIncidentFolder(const IncidentFile& f) {
    if (::chdir(f.folder.c_str()) != 0)
        throw InputError("cannot enter " + f.folder + ": " + ErrnoText(errno));
}

LargeBytes ReadWholeFile(const std::string& path, const char* what, long long maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw InputError(std::string("cannot read the ") + what + " " + path + ": " +
                         ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw InputError(std::string("cannot read the ") + what + " " + path +
                         ": not a regular file");
    }
    // Checked before a byte is read or held: a sparse file of a terabyte takes no disk.
    if (st.st_size > maxBytes) {
        ::close(fd);
        throw TooLarge(path, what, maxBytes);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    LargeBytes data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw InputError(std::string("cannot read the ") + what + " " + path + ": " +
                             ErrnoText(err));
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same ceiling.
        if (static_cast<long long>(data.size()) > maxBytes) {
            ::close(fd);
            throw TooLarge(path, what, maxBytes);
        }
    }
    ::close(fd);
    return data;
}

std::u16string DecodeTemplate(std::string_view bytes) {
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool le = bytes.size() >= 2 && u8(0) == 0xFF && u8(1) == 0xFE;
    const bool be = bytes.size() >= 2 && u8(0) == 0xFE && u8(1) == 0xFF;
    if (le || be) {
        std::u16string out;
        out.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            out += le ? static_cast<char16_t>(u8(i) | (u8(i + 1) << 8))
                      : static_cast<char16_t>((u8(i) << 8) | u8(i + 1));
        }
        return out;
    }
    std::string_view text = bytes;
    if (text.size() >= 3 && u8(0) == 0xEF && u8(1) == 0xBB && u8(2) == 0xBF)
        text.remove_prefix(3);
    return tessarel::Utf8ToUtf16(text);
}

IncidentFile LoadIncidentFile(const std::string& path) {
    IncidentFile f;
    {
        // The file's text lives only while it is read.
        const LargeBytes bytes = ReadWholeFile(path, "incident file", kMaxIncidentFileBytes);
        std::string_view text(bytes);
        // An editor's UTF-8 byte-order mark is no part of the document.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        json::Reader r(text);
        Kind kind = Kind::Null;
        try {
            kind = r.Peek();
            if (kind == Kind::Object) {
                ReadMembers(r, f);
            } else {
                r.SkipValue();
                r.End();
            }
        } catch (const json::ParseError& e) {
            throw InputError(path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
                             ": malformed JSON: " + e.what());
        } catch (const MemberError& e) {
            throw InputError(path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
                             ": " + e.what());
        } catch (const InputError& e) {
            throw InputError(path + ": " + e.what());
        }
        if (kind != Kind::Object)
            throw InputError(path + ": the incident must be a JSON object, not " +
                             json::KindName(kind));
    }

    const auto slash = path.rfind('/');
    f.folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

    if (f.templatePath) {
        std::string tpath = tessarel::Utf16ToUtf8(*f.templatePath);
        if (!tpath.empty() && tpath[0] != '/')
            tpath = f.folder + "/" + tpath;
        f.templateText = DecodeTemplate(ReadWholeFile(tpath, "template", kMaxTemplateBytes));
        if (f.templateText->find(u'\0') != std::u16string::npos)
            throw InputError("the template " + tpath +
                             " holds U+0000, which a zero-terminated text cannot carry");
    }
    return f;
}

} // namespace tessarel::tool
