// tessarel verify CASE/ [--trust CA.pem]: the checks of an evidence package, one line each on
// standard error, and an exit code that says how it stands.
#include "commands.h"
#include "printable.h"
#include "usage.h"

#include "bagcheck.h"

#include <cstdio>
#include <string>

namespace tessarel::tool {
namespace {

// Reads one package path and an optional trust file from the arguments, hands both to
// evidence::VerifyBag and prints each check it reports through a callback. The code VerifyBag
// returns then picks the closing verdict and is passed on unchanged as the result. Bad arguments
// end the run before any check starts.
constexpr char kUsage[] =
    "usage: tessarel verify CASE/ [--trust CA.pem]\n"
    "  checks an evidence package written by tessarel export: every file there and\n"
    "  none added, each SHA-256, the signature over tagmanifest-sha256.txt and its\n"
    "  signer's chain to the certificates of --trust (else the system's), the\n"
    "  time-stamp, the PDF's signature and the custody log; one line per check\n"
    "  exit codes: 0 intact and trusted, 1 altered, 2 bad input or not a package,\n"
    "  4 intact but unsigned or signed by a signer not trusted, 5 signed by a\n"
    "  trusted signer but with a time-stamp that does not verify\n";

int Usage(const std::string& why) {
    return UsageError("verify", why, kUsage);
}

} // namespace

int RunVerify(int argc, char** argv) {
    std::string bag;
    std::string trust;
    // Starts at 0 because argv[0] is already an argument here, not the program name.
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            return PrintHelp(kUsage);
        if (a == "--trust") {
            if (i + 1 >= argc)
                return Usage("--trust needs a value");
            // Stepping i takes the value whatever it looks like, even with a leading dash; a
            // repeated --trust keeps the last one.
            trust = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" lands here too, so a package whose name starts with a dash has to be
            // given as ./-name.
            return Usage("unknown option " + a);
        } else if (bag.empty()) {
            bag = a;
        } else {
            return Usage("a second package, " + a + ": verify takes one");
        }
    }
    if (bag.empty())
        return Usage("no package given");
    // "CASE//" becomes "CASE", while the size test leaves "/" as it is.
    while (bag.size() > 1 && bag.back() == '/')
        bag.pop_back();
    const int code =
        evidence::VerifyBag(bag, trust, [](evidence::CheckState state, const std::string& text) {
            const char* mark = state == evidence::CheckState::Ok       ? "ok: "
                               : state == evidence::CheckState::Failed ? "FAILED: "
                                                                       : "note: ";
            // The text is an argument, not the format, so a % in it prints literally.
            std::fprintf(stderr, "%s%s\n", mark, Printable(text).c_str());
        });
    // The last arm takes every code not named above it, so a new code needs its own arm or it
    // reads as a time-stamp failure.
    const char* verdict = code == evidence::kVerifyIntact      ? "intact and trusted"
                          : code == evidence::kVerifyAltered   ? "ALTERED"
                          : code == evidence::kVerifyNotABag   ? "not an evidence package"
                          : code == evidence::kVerifyUntrusted ? "intact, but not signed by a "
                                                                 "trusted signer"
                                                               : "the time-stamp does not verify";
    std::fprintf(stderr, "tessarel verify: %s: %s\n", Printable(bag).c_str(), verdict);
    std::fflush(stderr);
    return code;
}

} // namespace tessarel::tool
