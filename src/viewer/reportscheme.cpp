#include "reportscheme.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace tessarel {

bool ReportSchemeRegistered() {
    return QWebEngineUrlScheme::schemeByName(kReportScheme).name() == kReportScheme;
}

QUrl ReportUrlForFile(const QString& localPath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kReportScheme));
    url.setPath(localPath, QUrl::DecodedMode);
    return url;
}

QUrl OutsideFormOfUrl(const QUrl& url) {
    if (url.scheme() != QLatin1String(kReportScheme))
        return url;
    QUrl file = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
    file.setFragment(url.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    return file;
}

namespace {

bool IsSystemFolder(const std::string& path) {
    for (const char* root : {"/proc", "/sys", "/dev"}) {
        const std::size_t n = std::strlen(root);
        if (path.compare(0, n, root) == 0 && (path.size() == n || path[n] == '/')) {
            // A memory file system for ordinary files, where a private folder may lie.
            if (path.compare(0, 8, "/dev/shm") == 0 && (path.size() == 8 || path[8] == '/'))
                return false;
            return true;
        }
    }
    return false;
}

// The device of /proc, /sys and /dev, where each is a mount of its own: a file found on one of
// them through a path that never names them (a bind mount, a hard link) is refused too.
bool OnSystemFileSystem(const struct stat& st) {
    struct stat root {};
    if (::stat("/", &root) != 0)
        return false;
    for (const char* folder : {"/proc", "/sys", "/dev"}) {
        struct stat f {};
        if (::stat(folder, &f) == 0 && f.st_dev != root.st_dev && f.st_dev == st.st_dev)
            return true;
    }
    return false;
}

} // namespace

bool LeadsIntoSystemFolders(const QString& path) {
    // Resolved one name at a time, as the kernel does, looking at every place passed through:
    // realpath() would turn /proc/self/fd/N into the name of the file behind it.
    std::deque<std::string> todo;
    const auto push = [&todo](const std::string& text, bool front) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t slash = text.find('/', from);
            const std::size_t to = slash == std::string::npos ? text.size() : slash;
            if (to > from)
                parts.push_back(text.substr(from, to - from));
            from = to + 1;
        }
        if (front)
            todo.insert(todo.begin(), parts.begin(), parts.end());
        else
            todo.insert(todo.end(), parts.begin(), parts.end());
    };
    std::string done;
    const std::string name = QFile::encodeName(path).toStdString();
    if (name.empty() || name[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return true;
        push(cwd, false);
    }
    push(name, false);
    int links = 0;
    while (!todo.empty()) {
        const std::string part = todo.front();
        todo.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            done = done.substr(0, done.rfind('/') == std::string::npos ? 0 : done.rfind('/'));
            continue;
        }
        const std::string next = done + "/" + part;
        if (IsSystemFolder(next))
            return true;
        struct stat st {};
        if (::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (++links > 40)
                return true; // as the kernel gives up: ELOOP
            char target[PATH_MAX];
            const ssize_t n = ::readlink(next.c_str(), target, sizeof target - 1);
            if (n <= 0)
                return true;
            const std::string to(target, static_cast<std::size_t>(n));
            if (to[0] == '/')
                done.clear();
            push(to, true);
            continue;
        }
        done = next;
    }
    return false;
}

int OpenLocalResource(const QString& path, struct stat* st) {
    if (LeadsIntoSystemFolders(path))
        return -1;
    const QByteArray native = QFile::encodeName(path);
    // Opened before anything else is checked, so that the checks are of what is read: a FIFO
    // swapped in after a check would otherwise block the thread that serves the page.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat own {};
    // /proc and /sys files call themselves regular, report no size and may never end.
    struct statfs fs {};
    if (::fstat(fd, &own) != 0 || !S_ISREG(own.st_mode) || own.st_size > kMaxLocalResourceBytes ||
        ::fstatfs(fd, &fs) != 0 || fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC ||
        OnSystemFileSystem(own)) {
        ::close(fd);
        return -1;
    }
    if (st)
        *st = own;
    return fd;
}

bool ReadLocalResource(const QString& path, QByteArray* contents, CLocalBudget* budget,
                       bool* overCeiling, struct stat* opened) {
    struct stat st {};
    const int fd = OpenLocalResource(path, &st);
    if (fd < 0)
        return false;
    if (opened)
        *opened = st;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (budget && !budget->Take(st.st_size)) {
        if (overCeiling)
            *overCeiling = true;
        return false;
    }
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break; // shrank while read: what is there
        done += n;
    }
    bytes.truncate(done);
    *contents = std::move(bytes);
    return true;
}

namespace {

// A stylesheet without a declared charset takes the page's, UTF-16LE, and reads as garbage: its
// own @charset rule, else UTF-8 (a byte-order mark still wins in the engine).
QByteArray StylesheetType(const QByteArray& contents) {
    static const QByteArray rule = "@charset \"";
    if (contents.startsWith(rule)) {
        const qsizetype end = contents.indexOf('"', rule.size());
        const QByteArray name = contents.mid(rule.size(), end - rule.size());
        if (end > 0 && end - rule.size() < 40 && std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
            }))
            return "text/css;charset=" + name;
    }
    return "text/css;charset=utf-8";
}

bool IsLocalFileScheme(const QString& scheme) {
    return scheme == QLatin1String("file") || scheme == QLatin1String(kReportScheme);
}

// What TESSAREL_REMOTE_CONTENT=allow lets a report page fetch from the network: the images and
// stylesheets the README names. Fonts, media, prefetches, frames and the rest stay refused.
bool IsAllowedRemoteType(QWebEngineUrlRequestInfo::ResourceType type) {
    return type == QWebEngineUrlRequestInfo::ResourceTypeImage ||
           type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet;
}

bool NamesNoPlace(const QString& scheme) {
    return scheme == QLatin1String("data") || scheme == QLatin1String("about") ||
           scheme == QLatin1String("blob");
}

} // namespace

void CReportRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const auto type = info.resourceType();
    if (!IsLocalFileScheme(url.scheme())) {
        if (NamesNoPlace(url.scheme()))
            return; // names no file and no server
        // Whatever the page's settings let through, a report calls out for no more than this.
        if (!RemoteContentAllowed() || !IsAllowedRemoteType(type))
            info.block(true);
        return;
    }
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        // The engine would open a file: URL itself, FIFOs and devices included: the report
        // scheme opens it the safe way instead.
        if (url.scheme() == QLatin1String("file") && url.isLocalFile()) {
            if (m_handler)
                m_handler->NoteRequest(url.toLocalFile(),
                                       info.firstPartyUrl().path(QUrl::FullyDecoded));
            info.redirect(ReportUrlForFile(url.toLocalFile()));
        } else if (url.scheme() == QLatin1String("file")) {
            info.block(true);
        } else if (m_handler) {
            // Counted against the ceiling of the page that asked.
            m_handler->NoteRequest(url.path(QUrl::FullyDecoded),
                                   info.firstPartyUrl().path(QUrl::FullyDecoded));
        }
        return;
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        if (url.scheme() == QLatin1String(kReportScheme) && m_handler &&
            m_handler->IsReportPage(url.path(QUrl::FullyDecoded)))
            return;
        info.block(true);
        return;
    default:
        // Frames, objects, embeds, media, workers, prefetches and the rest: never a local file.
        info.block(true);
        return;
    }
}

void InstallReportScheme(QWebEngineProfile* profile, CReportSchemeHandler* handler) {
    profile->installUrlSchemeHandler(kReportScheme, handler);
    profile->setUrlRequestInterceptor(new CReportRequestGuard(handler, profile));
}

bool RemoteContentAllowed() {
    return qEnvironmentVariable("TESSAREL_REMOTE_CONTENT") == QLatin1String("allow");
}

void ApplyReportPageSettings(QWebEngineSettings* settings) {
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                           RemoteContentAllowed());
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

void CReportSchemeHandler::StartReport() {
    m_budgets.clear();
    m_pending.clear();
    m_served.clear();
    m_overCeiling.clear();
}

void CReportSchemeHandler::NoteRequest(const QString& path, const QString& page) {
    // Requests the engine never started (a cancelled load) must not pile up.
    if (m_pending.size() > 4096)
        m_pending.clear();
    m_pending.insert(path, page);
}

void CReportSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    QByteArray contents;
    if (path == m_reportFile) {
        if (!ReadLocalResource(path, &contents)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(std::move(contents));
        buffer->open(QIODevice::ReadOnly);
        // The bytes as written: the template's own doctype (or none) decides the rendering mode.
        job->reply("text/html;charset=utf-16le", buffer);
        return;
    }
    // Every load counts, the same file's again too: each is held in memory once more.
    QString page = m_reportFile;
    if (const auto it = m_pending.find(path); it != m_pending.end()) {
        page = it.value();
        m_pending.erase(it);
    }
    bool overCeiling = false;
    bool read = false;
    try {
        read = ReadLocalResource(path, &contents, &m_budgets[page], &overCeiling);
    } catch (const std::bad_alloc&) {
        // Thrown through the engine it would end the process: the page goes without the file.
        read = false;
    }
    if (!read) {
        if (overCeiling && !m_overCeiling[page].contains(path))
            m_overCeiling[page].append(path);
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    m_served.insert(path);
    const QMimeDatabase mimes;
    QByteArray type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    if (type == "text/css")
        type = StylesheetType(contents);
    auto* buffer = new QBuffer(job);
    buffer->setData(std::move(contents));
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
}

} // namespace tessarel
