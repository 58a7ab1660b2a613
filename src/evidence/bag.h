// A BagIt bag (RFC 8493, version 1.0) with SHA-256 manifests: written around a filled data/
// folder, and read back for the checks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarel::evidence {

// A package that cannot be written or read; what() names the file and the reason.
class EvidenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kBagitFile[] = "bagit.txt";
inline constexpr char kBagInfoFile[] = "bag-info.txt";
inline constexpr char kManifestFile[] = "manifest-sha256.txt";
inline constexpr char kTagManifestFile[] = "tagmanifest-sha256.txt";
inline constexpr char kSignatureFile[] = "tagmanifest-sha256.txt.p7s";
// bag-info's label for the hash of the custody log's last line.
inline constexpr char kCustodyLabel[] = "Custody-Last-Line-SHA256";
// Beside External-Identifier when that is a stand-in for a transaction the incident lacks.
inline constexpr char kStandInIdentifierLabel[] = "Internal-Sender-Identifier";

// bag-info.txt's lines, in order: label and value.
using BagInfo = std::vector<std::pair<std::string, std::string>>;

// The value of label in info; empty when it is missing.
std::string InfoValue(const BagInfo& info, std::string_view label);

// The payload's files: every file below bag/data, as "data/..." paths in byte order. Throws
// EvidenceError for anything that is not a folder or a regular file (a link, a FIFO).
std::vector<std::string> PayloadFiles(const std::string& bag);

// Writes bagit.txt, manifest-sha256.txt over the payload, bag-info.txt (info, after the
// Payload-Oxum it works out) and tagmanifest-sha256.txt over those three. Throws EvidenceError.
void WriteBagFiles(const std::string& bag, const BagInfo& info);

struct ManifestEntry {
    std::string digest; // lower-case hex
    std::string path;   // decoded
};

// A manifest's lines ("DIGEST  PATH", %0A %0D %25 decoded); throws EvidenceError on a line of
// another form.
std::vector<ManifestEntry> ParseManifest(std::string_view text, const std::string& name);

// bag-info.txt's lines, continuation lines joined; throws EvidenceError.
BagInfo ParseBagInfo(std::string_view text);

// "OCTETS.FILES" of the payload's files.
std::string PayloadOxum(std::uint64_t octets, std::size_t files);

} // namespace tessarel::evidence
