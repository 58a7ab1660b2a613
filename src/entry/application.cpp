#include "application.h"

#include "secretenv.h"
#include "webbrowser2.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace tessarel::entry {
namespace {

// The QApplication this library made for a host that had none, and the thread that made it.
// Null when the host owns its application: that one is never ours to destroy.
QPointer<QApplication> g_ownApplication;
pthread_t g_ownApplicationThread;

void ExitInstanceAtExit() {
    CReportApp::ExitInstance();
}

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// Whether Qt can find a platform plugin of that name (libqxcb.so, libqwayland-generic.so, ...).
bool PluginInstalled(const std::string& name) {
    std::vector<std::string> folders;
    if (const char* p = std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"); p && *p)
        folders.push_back(p);
    if (const char* p = std::getenv("QT_PLUGIN_PATH"); p && *p) {
        for (const std::string& f : Split(p, ':'))
            folders.push_back(f + "/platforms");
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    const std::string prefix = "libq" + name;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                return true;
        }
    }
    return false;
}

bool XcbReachable(std::string& whyNot) {
    if (!Set("DISPLAY")) {
        whyNot = "no display to open the report window on (DISPLAY is not set)";
        return false;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    if (!ok)
        whyNot = std::string("cannot open the display ") + std::getenv("DISPLAY") +
                 " for the report window";
    return ok;
}

bool WaylandReachable(std::string& whyNot) {
    std::string path = Set("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
    if (path[0] != '/')
        path =
            std::string(Set("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "") + "/" + path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool ok = path.size() < sizeof address.sun_path;
    if (ok) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!ok)
        whyNot = "cannot connect to the Wayland display " + path;
    return ok;
}

// Qt aborts the process when none of its platform plugins can start: find out first, trying
// the candidates in Qt's order (QT_QPA_PLATFORM may list several, separated by ';').
bool DisplayReachable(std::string& whyNot) {
    std::vector<std::string> candidates;
    if (Set("QT_QPA_PLATFORM")) {
        candidates = Split(std::getenv("QT_QPA_PLATFORM"), ';');
    } else {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        if (Set("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0))
            candidates.push_back("wayland");
        candidates.push_back("xcb");
    }
    std::string reasons;
    for (const std::string& candidate : candidates) {
        const std::string name = candidate.substr(0, candidate.find(':'));
        std::string why;
        bool ok = false;
        if (name.empty())
            continue;
        if (!PluginInstalled(name))
            why = "the Qt platform plugin \"" + name + "\" is not installed";
        else if (name == "xcb")
            ok = XcbReachable(why);
        else if (name.rfind("wayland", 0) == 0)
            ok = WaylandReachable(why);
        else
            ok = true;
        if (ok)
            return true;
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    whyNot = reasons.empty() ? std::string("no display to open the report window on") : reasons;
    return false;
}

// Qt's and the web engine's own messages (the start-up banner, the graphics and sandbox notes,
// the page's console) go to the host's standard error on every call, where they bury the host's
// own; they help only whoever debugs the engine, who sets TESSAREL_VERBOSE=1.
bool Verbose() {
    const char* v = std::getenv("TESSAREL_VERBOSE");
    return v && std::strcmp(v, "1") == 0;
}

void DropMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Before the QApplication and the engine exist, so that their first messages are caught too.
// Only for the application this library makes: a host with its own keeps its own handler.
void QuietEngine() {
    if (Verbose())
        return;
    qInstallMessageHandler(DropMessage);
    // Chromium logs beside Qt, in this process and in the engine's; its switches are read when
    // the engine starts.
    std::string flags;
    if (const char* f = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        flags = std::string(f) + " ";
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + "--disable-logging --log-level=3").c_str(), 1);
}

} // namespace

bool CReportApp::InitInstance(std::string& whyNot) {
    // The web engine's processes, which parse the page, and anything the window starts inherit
    // the environment as it is when they start: the SMTP secrets leave it first, kept where the
    // mail component reads them at send time.
    tessarel::secrets::TakeFromEnvironment();
    // The web engine's sandbox cannot run as root: the engine ends the whole process when it
    // starts there with the sandbox on. It starts with the first report window, also in a
    // host that has its own QApplication. A user's own setting is left alone.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app)) {
            whyNot = "the host's Qt application is not a QApplication: no window can be shown";
            return false;
        }
        if (QThread::currentThread() != app->thread()) {
            whyNot = "called off the host's user-interface thread: no window can be shown";
            return false;
        }
        RegisterReportUrlScheme();
        return true;
    }
    if (!DisplayReachable(whyNot))
        return false;
    QuietEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The report page's URL scheme must be known before the web engine starts.
    RegisterReportUrlScheme();
    static int argc = 1;
    static char name[] = "tessarel";
    static char* argv[] = {name, nullptr};
    // Kept for the process (a second call reuses the running web engine, which cannot be
    // started twice); ExitInstance ends it when the process exits.
    g_ownApplication = new QApplication(argc, argv);
    g_ownApplicationThread = ::pthread_self();
    return true;
}

void CReportApp::ArrangeExitInstance() {
    if (!g_ownApplication)
        return;
    // Exit handlers run in the reverse order of their registration: registered again after
    // every call, ExitInstance runs before the destructors of anything Qt set up during the
    // calls, and before the libraries' own finalisers (_dl_fini) in any case.
    std::atexit(ExitInstanceAtExit);
}

void CReportApp::ExitInstance() {
    QApplication* app = g_ownApplication.data();
    g_ownApplication = nullptr;
    // On another thread Qt objects cannot be destroyed safely, nor while a report window is
    // still open (an exit from inside its loop): leave them as they are.
    if (!app || QCoreApplication::instance() != app ||
        !::pthread_equal(::pthread_self(), g_ownApplicationThread) ||
        QApplication::activeModalWidget())
        return;
    // Left alive at exit, the web engine's in-process GPU and compositor threads keep drawing
    // while the exit handlers unload libGLdispatch and libGLX under them (SIGSEGV in
    // glXGetCurrentContext). Destroying the QApplication runs the web engine's post routine,
    // which stops those threads in order while the process is still whole. Objects whose
    // deleteLater came from the last window's loop go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete app;
}

} // namespace tessarel::entry
