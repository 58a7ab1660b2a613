#include "application.h"

#include "webbrowser2.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tessarel::entry {
namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Qt aborts the process when its platform plugin cannot open the display: find out first.
bool DisplayReachable(std::string& whyNot) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool wantsXcb = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
    if (!wantsXcb)
        return true;
    if (!Set("DISPLAY")) {
        if (Set("WAYLAND_DISPLAY") && (!platform || !*platform))
            return true;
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

} // namespace

bool CReportApp::InitInstance(std::string& whyNot) {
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
    // The web engine's sandbox cannot run as root; a user's own setting is left alone.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The report page's URL scheme must be known before the web engine starts.
    RegisterReportUrlScheme();
    static int argc = 1;
    static char name[] = "tessarel";
    static char* argv[] = {name, nullptr};
    // Kept for the process: a web engine torn down at unload takes the host with it.
    new QApplication(argc, argv);
    return true;
}

} // namespace tessarel::entry
