// Where the tests read the tree's own samples and templates from.
#pragma once

#include <cstdlib>
#include <string>

namespace tessarel::test {

// The source tree, as ctest gives it in TESSAREL_TEST_SOURCE_DIR; "." when run by hand from it.
inline std::string SourceDir() {
    const char* dir = std::getenv("TESSAREL_TEST_SOURCE_DIR");
    return dir && *dir ? dir : ".";
}

} // namespace tessarel::test
