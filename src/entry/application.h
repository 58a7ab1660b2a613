// The module's application object: it makes sure a QApplication exists for the report window.
#pragma once

#include <string>

namespace tessarel::entry {

class CReportApp {
public:
    // True when widgets can be shown on this thread; otherwise why not.
    static bool InitInstance(std::string& whyNot);
};

} // namespace tessarel::entry
