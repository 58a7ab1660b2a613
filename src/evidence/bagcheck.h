// The checks of an evidence package, as `tessarel verify` runs them.
#pragma once

#include <functional>
#include <string>

namespace tessarel::evidence {

// Its exit codes.
enum VerifyExit {
    kVerifyIntact = 0,       // intact and signed by a trusted signer
    kVerifyAltered = 1,      // a file missing, added, renamed or changed; a signature broken
    kVerifyNotABag = 2,      // not a package at all (also: a command line that cannot run)
    kVerifyUntrusted = 4,    // intact, but unsigned or signed by a signer not trusted
    kVerifyBadTimestamp = 5, // a trusted signer, but its time-stamp token does not verify
};

enum class CheckState { Ok, Failed, Note };

// Receives one line per check.
using CheckReport = std::function<void(CheckState, const std::string& text)>;

// Checks the package in folder bag: complete with every SHA-256 matching, the CMS signature
// over the tag manifest and its signer's chain to the certificates of trustFile (the system's
// store when empty), the time-stamp token against the signature and the signer's validity at
// its time, the PDF's own signature, and the custody chain up to bag-info's hash. Returns a
// VerifyExit.
int VerifyBag(const std::string& bag, const std::string& trustFile, const CheckReport& report);

} // namespace tessarel::evidence
