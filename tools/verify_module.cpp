// libtessarel-tool-evidence.so: the check of evidence packages (OpenSSL, no Qt, no web engine).
#include "commands.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) int tessarel_tool_run(const char* command,
                                                                        int argc, char** argv) {
    if (std::strcmp(command, "verify") == 0)
        return tessarel::tool::RunGuarded(tessarel::tool::RunVerify, argc, argv);
    return 2;
}
