// One evidence package written whole: its payload beside data/report.pdf, the custody log, the
// bag's tag files and the signature, in a temporary sibling of its place that is renamed into
// place when complete. Shared by `tessarel export` and the window's Save As.
#pragma once

#include "signing.h"

#include <string>
#include <utility>
#include <vector>

namespace tessarel::evidence {

// The files that go into data/ beside report.pdf, and what bag-info says of the incident.
struct PackageContents {
    std::vector<std::pair<std::string, std::string>> files; // name in data/, bytes
    std::string incidentSha256; // of the incident as the host gave it (custody's first line)
    std::string identifier;     // External-Identifier
    // False when identifier is a stand-in (the incident has no transaction): it is written as
    // Internal-Sender-Identifier too, and the report PDF's title is not expected to name it.
    bool identifierIsTransaction = true;
    std::string site; // Source-Organization; none when empty
    // The incident's times as bag-info labels and values ("Frame-Time-UTC"), in order; also
    // on custody's "composed" line, the labels in lower case.
    std::vector<std::pair<std::string, std::string>> times;
};

// Refuses a target that exists and is not an empty folder: a package is never merged into an
// earlier one. shown names it in the message. Throws EvidenceError.
void RequireEmptyTarget(const std::string& target, const std::string& shown);

// Removes what killed runs left beside target, then makes a fresh `.tessarel-export-XXXXXX`
// beside it with an empty data/, held through held (close it once the folder is placed or
// removed). Throws EvidenceError.
std::string MakePackageFolder(const std::string& target, int& held);

// Writes contents, the custody log, the bag's tag files and, with signer, the signature (a
// time-stamp from tsa when not empty) into folder, whose data/report.pdf is written already.
// Throws EvidenceError.
void WritePackage(const std::string& folder, const PackageContents& contents,
                  const SigningKey* signer, const std::string& tsa);

// Renames folder to target (an empty folder there is replaced); throws EvidenceError when
// something was put there meanwhile.
void PlacePackage(const std::string& folder, const std::string& target, const std::string& shown);

// Removes a package folder that was not placed, and closes its hold.
void DiscardPackage(const std::string& folder, int& held) noexcept;

// The extension of an image by its first bytes (jpg, png, gif, bmp, webp, tif), else fallback.
std::string ImageExtension(const std::string& bytes, const std::string& fallback);

} // namespace tessarel::evidence
