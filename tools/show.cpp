// tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR] [--user NAME]
//                [--authenticate]: the report window, through the library a host links.
#include "commands.h"
#include "keep_secret.h"
#include "printable.h"
#include "secretenv.h"
#include "usage.h"

#include "tessarel/tessarel.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tessarel::tool {
namespace {

constexpr char kUsage[] =
    "usage: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]\n"
    "       [--user NAME] [--authenticate] [--verbose]\n"
    "  opens the report window; with an SMTP option its \"Email...\" sends through that\n"
    "  server, else its compose dialog asks for the SMTP settings\n"
    "  the SMTP password is read from TESSAREL_SMTP_PASSWORD\n"
    "  --verbose: the web engine's own messages too\n";

int Usage(const std::string& why) {
    return UsageError("show", why, kUsage);
}

} // namespace

int RunShow(int argc, char** argv) {
    std::string incidentPath;
    std::optional<std::u16string> server, sender, user;
    bool authenticate = false;
    bool verbose = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::u16string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return tessarel::Utf8ToUtf16(argv[++i]);
        };
        if (a == "--help")
            return PrintHelp(kUsage);
        if (a == "--smtp-server" || a == "--sender" || a == "--user") {
            std::optional<std::u16string>& target = a == "--smtp-server" ? server
                                                    : a == "--sender"    ? sender
                                                                         : user;
            if (!(target = value()))
                return Usage(a + " needs a value");
        } else if (a == "--authenticate") {
            authenticate = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else if (incidentPath.empty()) {
            incidentPath = a;
        } else {
            return Usage("a second incident, " + a + ": show takes one");
        }
    }
    if (incidentPath.empty())
        return Usage("no incident given");
    QuietEngine(verbose);
    // The library keeps the engine quiet too unless told otherwise.
    if (verbose)
        ::setenv("TESSAREL_VERBOSE", "1", 1);

    try {
        const IncidentFile f = LoadIncidentFile(incidentPath);
        const IncidentArgs args = ArgsOf(f);
        EnterIncidentFolder(f);
        const std::vector<const char16_t*> linePointers = ReceiptLinePointers(f);
        TessarelStrings lines{linePointers.data(), linePointers.size()};
        const TessarelStrings* linesArg = f.receiptLines ? &lines : nullptr;
        // The exported functions take no zone: the library reads a host's from the environment.
        // The UTC times have no way in; the window reads the local texts in this zone.
        if (f.timeZone && !f.timeZone->empty())
            ::setenv("TESSAREL_TIME_ZONE", tessarel::Utf16ToUtf8(*f.timeZone).c_str(), 1);

        // Either window may hold the SMTP password (from the environment, or typed into the
        // compose dialog).
        KeepSecretsInProcess();
        if (server || sender || user || authenticate) {
            const std::optional<Secret> kept = secrets::Take("TESSAREL_SMTP_PASSWORD");
            // The entry point takes UTF-16; the record converts it back into its own Secret.
            const Secret16 password = kept ? Utf16Secret(kept->view()) : Secret16();
            auto text = [](const std::optional<std::u16string>& s) {
                return s ? s->c_str() : nullptr;
            };
            TessarelDlgEx(args.imagePath, linesArg, args.site, args.camera, args.date,
                          args.frameTime, args.siteNumber, args.description, args.transaction,
                          args.transactionTime, args.terminal, args.liability, args.logoPath,
                          args.reportHtml, authenticate ? 1 : 0, text(server), text(sender),
                          text(user), password.c_str(), nullptr);
        } else {
            TessarelDlg(args.imagePath, linesArg, args.site, args.camera, args.date, args.frameTime,
                        args.siteNumber, args.description, args.transaction, args.transactionTime,
                        args.terminal, args.liability, args.logoPath, args.reportHtml, nullptr);
        }
        return 0;
    } catch (const InputError& e) {
        Tell(e.what());
        return 2;
    }
}

} // namespace tessarel::tool
