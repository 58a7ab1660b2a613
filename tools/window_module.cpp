// libtessarel-tool-window.so: the tool's commands that need the web engine or a window.
#include "commands.h"

#include <cstring>

// Matches the command name exactly and runs its handler through RunGuarded, returning that result.
// C linkage and default visibility keep the symbol findable by its plain name.
extern "C" __attribute__((visibility("default"))) int tessarel_tool_run(const char* command,
                                                                        int argc, char** argv) {
#ifdef TESSAREL_HAVE_SHOW
    if (std::strcmp(command, "show") == 0)
        return tessarel::tool::RunGuarded(tessarel::tool::RunShow, argc, argv);
#endif
    if (std::strcmp(command, "pdf") == 0)
        return tessarel::tool::RunGuarded(tessarel::tool::RunPdf, argc, argv);
    if (std::strcmp(command, "export") == 0)
        return tessarel::tool::RunGuarded(tessarel::tool::RunExport, argc, argv);
    // Without TESSAREL_HAVE_SHOW, "show" ends here like an unknown name.
    return 2;
}
