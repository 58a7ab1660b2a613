#include "incident_file.h"

#include "cstring.h"
#include "files.h"
#include "json.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

using json::Value;

std::optional<std::u16string> TextMember(const Value& doc, const char* key) {
    const Value* v = doc.Find(key);
    if (!v || v->kind == Value::Kind::Null)
        return std::nullopt;
    if (v->kind != Value::Kind::String)
        throw InputError(std::string("\"") + key + "\" must be a string, not " +
                         json::KindName(v->kind));
    // A zero unit would end the text that a host passes; it cannot be represented.
    if (v->string.find(u'\0') != std::u16string::npos)
        throw InputError(std::string("\"") + key +
                         "\" holds U+0000, which a zero-terminated text cannot carry");
    return v->string;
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

void EnterIncidentFolder(const IncidentFile& f) {
    if (::chdir(f.folder.c_str()) != 0)
        throw InputError("cannot enter " + f.folder + ": " + ErrnoText(errno));
}

std::string ReadWholeFile(const std::string& path, const char* what) {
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
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string data;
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
    }
    ::close(fd);
    return data;
}

std::u16string DecodeTemplate(const std::string& bytes) {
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
    std::string_view text(bytes);
    if (text.size() >= 3 && u8(0) == 0xEF && u8(1) == 0xBB && u8(2) == 0xBF)
        text.remove_prefix(3);
    return Utf8ToUtf16(text);
}

IncidentFile LoadIncidentFile(const std::string& path) {
    const std::string text = ReadWholeFile(path, "incident file");
    Value doc;
    try {
        doc = json::Parse(text);
    } catch (const json::ParseError& e) {
        throw InputError(path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
                         ": malformed JSON: " + e.what());
    }
    if (doc.kind != Value::Kind::Object)
        throw InputError(path + ": the incident must be a JSON object, not " +
                         json::KindName(doc.kind));

    IncidentFile f;
    try {
        f.image = TextMember(doc, "image");
        f.logo = TextMember(doc, "logo");
        f.templatePath = TextMember(doc, "template");
        f.site = TextMember(doc, "site");
        f.camera = TextMember(doc, "camera");
        f.date = TextMember(doc, "date");
        f.frameTime = TextMember(doc, "frameTime");
        f.siteNumber = TextMember(doc, "siteNumber");
        f.description = TextMember(doc, "description");
        f.transaction = TextMember(doc, "transaction");
        f.transactionTime = TextMember(doc, "transactionTime");
        f.terminal = TextMember(doc, "terminal");
        f.liability = TextMember(doc, "liability");
        if (const Value* lines = doc.Find("receiptLines");
            lines && lines->kind != Value::Kind::Null) {
            if (lines->kind != Value::Kind::Array)
                throw InputError(std::string("\"receiptLines\" must be an array of strings, not ") +
                                 json::KindName(lines->kind));
            f.receiptLines.emplace();
            for (std::size_t i = 0; i < lines->array.size(); ++i) {
                const Value& line = lines->array[i];
                if (line.kind != Value::Kind::String)
                    throw InputError("\"receiptLines\"[" + std::to_string(i) +
                                     "] must be a string, not " + json::KindName(line.kind));
                if (line.string.find(u'\0') != std::u16string::npos)
                    throw InputError("\"receiptLines\"[" + std::to_string(i) +
                                     "] holds U+0000, which a zero-terminated text cannot carry");
                f.receiptLines->push_back(line.string);
            }
        }
    } catch (const InputError& e) {
        throw InputError(path + ": " + e.what());
    }

    const auto slash = path.rfind('/');
    f.folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

    if (f.templatePath) {
        std::string tpath = Utf16ToUtf8(*f.templatePath);
        if (!tpath.empty() && tpath[0] != '/')
            tpath = f.folder + "/" + tpath;
        f.templateText = DecodeTemplate(ReadWholeFile(tpath, "template"));
        if (f.templateText->find(u'\0') != std::u16string::npos)
            throw InputError("the template " + tpath +
                             " holds U+0000, which a zero-terminated text cannot carry");
    }
    return f;
}

} // namespace tessarel::tool
