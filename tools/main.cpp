// tessarel: the command-line face of the report component.
#include "commands.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: tessarel COMMAND ...\n"
                     "  compose INCIDENT.json [-o OUT] [--utf8]   compose the report page\n"
                     "  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]\n"
                     "       [--user NAME] [--authenticate]        open the report window\n"
                     "  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS]\n"
                     "                                            save the report as PDF\n"
                     "  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
                     "       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
                     "       --sender ADDR [--user NAME]          send the report over SMTP\n");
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
#ifdef TESSAREL_HAVE_WINDOW
    if (std::strcmp(command, "show") == 0)
        return tessarel::tool::RunShow(argc - 2, argv + 2);
#endif
#ifdef TESSAREL_HAVE_PDF
    if (std::strcmp(command, "pdf") == 0)
        return tessarel::tool::RunPdf(argc - 2, argv + 2);
#endif
#ifdef TESSAREL_HAVE_MAIL
    if (std::strcmp(command, "mail") == 0)
        return tessarel::tool::RunMail(argc - 2, argv + 2);
#endif
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "tessarel: unknown command '%s'\n", command);
    PrintUsage(stderr);
    return 2;
}
