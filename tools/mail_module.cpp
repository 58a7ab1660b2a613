// libtessarel-tool-mail.so: the mail command, with the mail component's GMime and libcurl.
#include "commands.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) int tessarel_tool_run(const char* command,
                                                                        int argc, char** argv) {
    if (std::strcmp(command, "mail") == 0)
        return tessarel::tool::RunGuarded(tessarel::tool::RunMail, argc, argv);
    return 2;
}
