// The module's application object: it makes sure a QApplication exists for the report window.
#pragma once

#include <string>

namespace tessarel::entry {

class CReportApp {
public:
    // True when widgets can be shown on this thread; otherwise why not.
    static bool InitInstance(std::string& whyNot);
    // After each call: when this library made the QApplication, has ExitInstance run among
    // the process's exit handlers.
    static void ArrangeExitInstance();
    // Destroys the QApplication this library made, shutting the web engine down; nothing when
    // the host owns its application. Safe to run more than once.
    static void ExitInstance();
};

} // namespace tessarel::entry
