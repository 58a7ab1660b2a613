// The plug-in's dynamic symbol table holds the six Simple MAPI entry points and nothing else.

#include "plugin_support.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace tessarel::plugintest;

TEST(PluginExports, ExactlyTheSixSimpleMapiEntryPoints) {
    // The -D switch reads the dynamic symbol table and --defined-only drops symbols the library
    // merely imports, so each line left reads address, type, name.
    const RunResult nm =
        RunProcess({"/usr/bin/nm", "-D", "--defined-only", TESSAREL_MAPI_PLUGIN_PATH},
                   std::chrono::seconds(60));
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    // A set makes the comparison independent of the order in which nm lists the symbols.
    std::set<std::string> exported;
    std::istringstream lines(nm.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        // A line with fewer than three fields leaves name empty and is skipped.
        if (!name.empty())
            exported.insert(name);
    }
    const std::set<std::string> expected{"MAPIAddress", "MAPIFreeBuffer",  "MAPILogoff",
                                         "MAPILogon",   "MAPIResolveName", "MAPISendMail"};
    EXPECT_EQ(exported, expected) << nm.out;
}
