// tessarel: the command-line face of the report component.
#include "commands.h"
#include "files.h"
#include "printable.h"
#include "usage.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The module's path in the first folder of the tool's own library search (its run path, with
// $ORIGIN expanded) that holds it; the bare name when none does. Asked of the loader, not left
// to dlopen: with a sanitizer's dlopen in between, the run path searched would be the
// sanitizer's, not the tool's.
std::string ModulePath(const char* name) {
    void* self = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (!self || ::dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0)
        return name;
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    if (::dlinfo(self, RTLD_DI_SERINFOSIZE, info) != 0 ||
        ::dlinfo(self, RTLD_DI_SERINFO, info) != 0)
        return name;
    for (unsigned i = 0; i < info->dls_cnt; ++i) {
        const std::string path = std::string(info->dls_serpath[i].dls_name) + "/" + name;
        if (::access(path.c_str(), F_OK) == 0)
            return path;
    }
    return name;
}

// Runs command from the module that holds it, loaded only now: compose and a wrong command
// never load the libraries the other commands need. failed: the exit code when it cannot load.
[[maybe_unused]] int RunFromModule(const char* module, const char* command, int argc, char** argv,
                                   int failed) {
    void* handle = ::dlopen(ModulePath(module).c_str(), RTLD_NOW | RTLD_LOCAL);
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

constexpr char kUsage[] =
    "usage: tessarel COMMAND ...\n"
    "  compose INCIDENT.json [-o OUT] [--utf8]   compose the report page\n"
    "  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]\n"
    "       [--user NAME] [--authenticate] [--verbose]\n"
    "                                            open the report window\n"
    "  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]\n"
    "                                            save the report as PDF\n"
    "  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
    "                                            one PDF per incident; - reads\n"
    "                                            the incidents from stdin\n"
    "  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
    "       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
    "       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]\n"
    "                                            send the report over SMTP\n"
    "  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]\n"
    "       [--user NAME [--oauth2]] [--security MODE]\n"
    "                                            check the SMTP server, send nothing\n"
    "  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]\n"
    "                                            write an evidence package (BagIt)\n"
    "  verify CASE/ [--trust CA.pem]             check an evidence package\n"
    "  --version                                 the tool's and the library's version\n"
    "  (tessarel COMMAND --help: that command's options; tessarel mail --help: also\n"
    "   the sign-in and TLS choices)\n";

// The version of the library the commands show and pdf load: the real name of
// libtessarel.so.N (the name hosts link, a link to libtessarel.so.N.M.P) in the first folder of
// the tool's own library search that holds it, as the window module finds it beside itself. Read
// from the file's name rather than asked of the library, so that --version neither starts the web
// engine nor fails where it cannot start.
void PrintVersion() {
    std::printf("tessarel %s\n", TESSAREL_VERSION);
#ifdef TESSAREL_LIBRARY_SONAME
    const std::string soname = TESSAREL_LIBRARY_SONAME;
    const std::string path = ModulePath(soname.c_str());
    char* real = path.find('/') == std::string::npos ? nullptr : ::realpath(path.c_str(), nullptr);
    if (!real) {
        std::printf("libtessarel: not found (no %s in the tool's library folders)\n",
                    soname.c_str());
        return;
    }
    const std::string file = real;
    std::free(real);
    const std::string name = file.substr(file.rfind('/') + 1);
    // libtessarel.so.0.1.0 -> 0.1.0; a name of another form is shown as it is.
    const std::string stem = "libtessarel.so.";
    const std::string version = name.rfind(stem, 0) == 0 ? name.substr(stem.size()) : name;
    std::printf("libtessarel %s (%s)\n", tessarel::tool::Printable(version).c_str(),
                tessarel::tool::Printable(file).c_str());
#endif
}

// A relative TMPDIR names a folder from where the tool was started; the commands enter the
// incident's folder before the private folder is first made, so it is made absolute here.
void AnchorTmpdir() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (!tmpdir || !*tmpdir || *tmpdir == '/')
        return;
    std::string cwd(4096, '\0');
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return;
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    ::setenv("TMPDIR", (cwd + "/" + tmpdir).c_str(), 1);
}

// The paths of every command (the incidents and -o) are carried as text from here on: a byte
// that is not UTF-8 would reach the files as U+FFFD, naming another file than the one given. So
// such a path is refused before anything is checked or written. valueOptions are the command's
// options that take a value other than a path. Returns false when a path was refused.
bool PathsAreText(int argc, char** argv, std::initializer_list<std::string_view> valueOptions) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            ++i;
            continue;
        }
        if (a == "-o" && i + 1 < argc)
            ++i;
        else if (!a.empty() && a[0] == '-')
            continue;
        if (!tessarel::EscapedIfNotUtf8(argv[i]).empty()) {
            tessarel::tool::Tell(std::string(argv[i]) +
                                 ": refused: the path is not valid UTF-8 (name the file by a "
                                 "path that is)");
            return false;
        }
    }
    return true;
}

// The options of each command that take a value that is not a path.
bool CommandPathsAreText(std::string_view command, int argc, char** argv) {
    if (command == "compose")
        return PathsAreText(argc, argv, {});
    if (command == "pdf")
        return PathsAreText(argc, argv, {"--timeout", "--jobs"});
    if (command == "export")
        return PathsAreText(argc, argv, {"--timeout", "--jobs", "--tsa"});
    if (command == "verify")
        return PathsAreText(argc, argv, {});
    if (command == "show")
        return PathsAreText(argc, argv, {"--smtp-server", "--sender", "--user"});
    if (command == "mail")
        return PathsAreText(argc, argv,
                            {"--to", "--cc", "--subject", "--message", "--smtp-server", "--sender",
                             "--user", "--security"});
    return true;
}

} // namespace

int main(int argc, char** argv) {
    AnchorTmpdir();
    if (argc < 2)
        return tessarel::tool::UsageError("", "no command given", kUsage);
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "help") == 0)
        return tessarel::tool::PrintHelp(kUsage);
    if (std::strcmp(command, "--version") == 0) {
        PrintVersion();
        return 0;
    }
    if (!CommandPathsAreText(command, argc - 2, argv + 2))
        return 2;
    if (std::strcmp(command, "compose") == 0)
        return tessarel::tool::RunGuarded(tessarel::tool::RunCompose, argc - 2, argv + 2);
#ifdef TESSAREL_HAVE_SHOW
    if (std::strcmp(command, "show") == 0)
        return RunFromModule(TESSAREL_WINDOW_MODULE, command, argc - 2, argv + 2, 2);
#endif
#ifdef TESSAREL_WINDOW_MODULE
    if (std::strcmp(command, "pdf") == 0)
        return RunFromModule(TESSAREL_WINDOW_MODULE, command, argc - 2, argv + 2, 3);
#endif
#ifdef TESSAREL_WINDOW_MODULE
    if (std::strcmp(command, "export") == 0)
        return RunFromModule(TESSAREL_WINDOW_MODULE, command, argc - 2, argv + 2, 3);
#endif
    if (std::strcmp(command, "verify") == 0)
        return RunFromModule(TESSAREL_EVIDENCE_MODULE, command, argc - 2, argv + 2, 2);
#ifdef TESSAREL_MAIL_MODULE
    if (std::strcmp(command, "mail") == 0)
        return RunFromModule(TESSAREL_MAIL_MODULE, command, argc - 2, argv + 2, 8);
#endif
    return tessarel::tool::UsageError(
        "", std::string(command[0] == '-' ? "unknown option " : "unknown command ") + command,
        kUsage);
}
