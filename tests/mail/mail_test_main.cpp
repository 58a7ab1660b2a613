// main() of the mail suites: a private temporary folder for the process (ctest runs each test
// in its own process), the chosen mail plug-in, and the QApplication the widgets need.
#include "temp_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    std::unique_ptr<tessarel::test::TempFolder> folder;
    try {
        folder = std::make_unique<tessarel::test::TempFolder>("tessarel-mail-test");
    } catch (const std::runtime_error&) {
        return 2;
    }
    ::setenv("TMPDIR", folder->path().c_str(), 1);
#ifdef TESSAREL_TEST_PRESET_PLUGIN
    // Before any client is made: the plug-in is loaded once per process.
    ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_PRESET_PLUGIN, 1);
#else
    // Each test chooses its plug-in; the caller's environment must not choose for it.
    ::unsetenv("TESSAREL_MAPI_LIBRARY");
#endif
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    return rc;
}
