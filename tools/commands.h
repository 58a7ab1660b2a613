// The tool's commands, each taking the arguments behind its name.
#pragma once

#include "cstring.h"
#include "files.h"
#include "incident_file.h"
#include "incidentargs.h"
#include "printable.h"

#include <cstdio>
#include <new>
#include <vector>

namespace tessarel::tool {

int RunCompose(int argc, char** argv);
int RunShow(int argc, char** argv);
int RunPdf(int argc, char** argv);
int RunMail(int argc, char** argv);
int RunExport(int argc, char** argv);
int RunVerify(int argc, char** argv);

// Silences Qt's and the web engine's own messages unless verbose; before the engine starts.
void QuietEngine(bool verbose);

// Runs a command; running out of memory anywhere in it ends in one line and exit 2, not in an
// abort with a core file.
inline int RunGuarded(int (*run)(int, char**), int argc, char** argv) {
    // The component's notices (a refused private folder) are printed as the tool's own lines.
    SetNoticeSink([](const std::string& line) { Tell(line); });
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tessarel: not enough memory to go on\n", stderr);
        std::fflush(stderr);
        return 2;
    }
}

// The incident of a file in the form a host passes it: zero-terminated UTF-16 texts, null where
// the file had none, and no mail settings. They point into the file, which must outlive them.
// The receipt lines are not among them: they stay in the file's block (ReceiptLinePointers).
inline IncidentArgs ArgsOf(const IncidentFile& f) {
    const auto text = [](const std::optional<std::u16string>& s) -> LPCWSTR {
        return s ? s->c_str() : nullptr;
    };
    return {.imagePath = text(f.image),
            .site = text(f.site),
            .camera = text(f.camera),
            .date = text(f.date),
            .frameTime = text(f.frameTime),
            .siteNumber = text(f.siteNumber),
            .description = text(f.description),
            .transaction = text(f.transaction),
            .transactionTime = text(f.transactionTime),
            .terminal = text(f.terminal),
            .liability = text(f.liability),
            .logoPath = text(f.logo),
            .reportHtml = text(f.templateText),
            .timeZone = text(f.timeZone),
            .frameTimeUtc = text(f.frameTimeUtc),
            .transactionTimeUtc = text(f.transactionTimeUtc)};
}

// The receipt lines as zero-terminated texts, for the C interface; empty when there are none.
inline std::vector<const char16_t*> ReceiptLinePointers(const IncidentFile& f) {
    std::vector<const char16_t*> pointers;
    if (f.receiptLines) {
        pointers.reserve(f.receiptLines->size());
        for (std::size_t i = 0; i < f.receiptLines->size(); ++i)
            pointers.push_back(f.receiptLines->CText(i));
    }
    return pointers;
}

} // namespace tessarel::tool
