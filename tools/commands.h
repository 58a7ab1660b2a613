// The tool's commands, each taking the arguments behind its name.
#pragma once

#include "cstring.h"
#include "incident_file.h"

#include <cstdio>
#include <new>
#include <vector>

namespace tessarel::tool {

int RunCompose(int argc, char** argv);
int RunShow(int argc, char** argv);
int RunPdf(int argc, char** argv);
int RunMail(int argc, char** argv);

// Silences Qt's and the web engine's own messages unless verbose; before the engine starts.
void QuietEngine(bool verbose);

// Runs a command; running out of memory anywhere in it ends in one line and exit 2, not in an
// abort with a core file.
inline int RunGuarded(int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tessarel: not enough memory to go on\n", stderr);
        std::fflush(stderr);
        return 2;
    }
}

// The arguments of one incident in the form a host passes them: zero-terminated UTF-16 texts,
// null where the file had none. They point into the file, which must outlive them.
class IncidentArgs {
public:
    explicit IncidentArgs(const IncidentFile& f) : m_file(f) {}

    LPCWSTR image() const { return Text(m_file.image); }
    LPCWSTR logo() const { return Text(m_file.logo); }
    LPCWSTR site() const { return Text(m_file.site); }
    LPCWSTR camera() const { return Text(m_file.camera); }
    LPCWSTR date() const { return Text(m_file.date); }
    LPCWSTR frameTime() const { return Text(m_file.frameTime); }
    LPCWSTR siteNumber() const { return Text(m_file.siteNumber); }
    LPCWSTR description() const { return Text(m_file.description); }
    LPCWSTR transaction() const { return Text(m_file.transaction); }
    LPCWSTR transactionTime() const { return Text(m_file.transactionTime); }
    LPCWSTR terminal() const { return Text(m_file.terminal); }
    LPCWSTR liability() const { return Text(m_file.liability); }
    LPCWSTR reportHtml() const { return Text(m_file.templateText); }
    // Null when the file had no receipt lines.
    const CStringArray* receiptLines() const {
        return m_file.receiptLines ? &*m_file.receiptLines : nullptr;
    }
    // The same lines as zero-terminated texts, for the C interface.
    std::vector<const char16_t*> ReceiptLinePointers() const {
        std::vector<const char16_t*> pointers;
        if (m_file.receiptLines)
            for (const CString& line : *m_file.receiptLines)
                pointers.push_back(line.str().c_str());
        return pointers;
    }
    bool hasReceiptLines() const { return m_file.receiptLines.has_value(); }

private:
    static LPCWSTR Text(const std::optional<std::u16string>& s) {
        return s ? s->c_str() : nullptr;
    }
    const IncidentFile& m_file;
};

} // namespace tessarel::tool
