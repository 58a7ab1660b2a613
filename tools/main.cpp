// tessarel: the command-line face of the report component.
#include "commands.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

// Runs command from the module that holds it, loaded only now: compose and a wrong command
// never load the libraries the other commands need. failed: the exit code when it cannot load.
[[maybe_unused]] int RunFromModule(const char* module, const char* command, int argc,
                                   char** argv, int failed) {
    void* handle = ::dlopen(module, RTLD_NOW | RTLD_LOCAL);
    using Run = int (*)(const char*, int, char**);
    Run run = handle ? reinterpret_cast<Run>(::dlsym(handle, "tessarel_tool_run")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "tessarel: the %s command is not available: %s\n", command,
                     ::dlerror());
        return failed;
    }
    // Never unloaded: the engine's threads and exit handlers live in what it loaded.
    return run(command, argc, argv);
}

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: tessarel COMMAND ...\n"
                     "  compose INCIDENT.json [-o OUT] [--utf8]   compose the report page\n"
                     "  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]\n"
                     "       [--user NAME] [--authenticate]        open the report window\n"
                     "  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet]\n"
                     "                                            save the report as PDF\n"
                     "  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
                     "                                            one PDF per incident; - reads\n"
                     "                                            the incidents from stdin\n"
                     "  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
                     "       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
                     "       --sender ADDR [--user NAME] [--quiet] send the report over SMTP\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "compose") == 0)
        return tessarel::tool::RunCompose(argc - 2, argv + 2);
#ifdef TESSAREL_HAVE_SHOW
    if (std::strcmp(command, "show") == 0)
        return RunFromModule(TESSAREL_WINDOW_MODULE, command, argc - 2, argv + 2, 2);
#endif
#ifdef TESSAREL_WINDOW_MODULE
    if (std::strcmp(command, "pdf") == 0)
        return RunFromModule(TESSAREL_WINDOW_MODULE, command, argc - 2, argv + 2, 3);
#endif
#ifdef TESSAREL_MAIL_MODULE
    if (std::strcmp(command, "mail") == 0)
        return RunFromModule(TESSAREL_MAIL_MODULE, command, argc - 2, argv + 2, 8);
#endif
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "tessarel: unknown command '%s'\n", command);
    PrintUsage(stderr);
    return 2;
}
