/*
 * Writes the tag files of a BagIt folder whose payload already lies under data/, and parses
 * manifests and bag-info text back into entries. WriteBagFiles lists the payload through
 * PayloadFiles, has ManifestOf hash it, and finishes with the manifest of the tag files. The
 * payload must therefore be complete before that call, as later changes would not match the
 * written digests. Malformed text and unsuitable payload entries are reported as EvidenceError.
 */
#include "bag.h"

#include "digest.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tessarel::evidence {
namespace {

namespace fs = std::filesystem;

// RFC 8493 2.1.3: a path in a manifest has CR, LF and % percent-encoded.
std::string EncodePath(std::string_view path) {
    std::string out;
    for (const char c : path) {
        // The percent sign is encoded as well, or a file really named "a%0Ab" would come back from
        // DecodePath with a line break in it.
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::string DecodePath(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::string_view rest = path.substr(i, 3);
        // Only the sequences EncodePath produces, in either letter case, are decoded; "%41" stays
        // as it is. Decoded text is not looked at again, so "%250A" gives "%0A" and not a line
        // break.
        if (rest == "%25" || rest == "%0A" || rest == "%0a" || rest == "%0D" || rest == "%0d") {
            out += rest == "%25" ? '%' : (rest[2] == 'A' || rest[2] == 'a') ? '\n' : '\r';
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

std::string ManifestOf(const std::string& bag, const std::vector<std::string>& files,
                       std::uint64_t* octets) {
    std::string text;
    for (const std::string& file : files) {
        const std::string bytes = ReadFileBytes(bag + "/" + file);
        // Adds to the caller's count instead of setting it, so the count must start at zero. Null
        // means that no total is wanted.
        if (octets)
            *octets += bytes.size();
        text += Sha256Hex(bytes) + "  " + EncodePath(file) + "\n";
    }
    return text;
}

} // namespace

// The first entry wins when a label is repeated. A missing label and an empty value both give an
// empty string.
std::string InfoValue(const BagInfo& info, std::string_view label) {
    for (const auto& [l, v] : info)
        if (l == label)
            return v;
    return {};
}

std::vector<std::string> PayloadFiles(const std::string& bag) {
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path data = fs::path(bag) / "data";
    // The status is that of the entry itself, so a data that is a symbolic link is refused even if
    // it leads to a folder.
    if (!fs::is_directory(fs::symlink_status(data, ec)))
        throw EvidenceError(bag + "/data: not a folder");
    // An error while opening or advancing ends the loop and is thrown below it, so a partial
    // listing is never returned.
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec)
            break;
        // Folders get no entry of their own, so an empty one leaves no trace in the manifest.
        if (fs::is_directory(st))
            continue;
        const std::string rel = fs::relative(it->path(), bag, ec).generic_string();
        // Links are not followed, so a symbolic link in the payload throws here, as do sockets and
        // FIFOs.
        if (!fs::is_regular_file(st))
            throw EvidenceError(bag + "/" + rel + ": not a regular file");
        files.push_back(rel);
    }
    if (ec)
        throw EvidenceError(bag + "/data: " + ec.message());
    // Directory order is unspecified; sorting gives the same payload the same manifest text each
    // time.
    std::sort(files.begin(), files.end());
    return files;
}

// Octets and file count joined by a dot: 2048 bytes in 3 files give "2048.3".
std::string PayloadOxum(std::uint64_t octets, std::size_t files) {
    return std::to_string(octets) + "." + std::to_string(files);
}

void WriteBagFiles(const std::string& bag, const BagInfo& info) {
    WriteFileBytes(bag + "/" + kBagitFile,
                   "BagIt-Version: 1.0\nTag-File-Character-Encoding: UTF-8\n");
    const std::vector<std::string> files = PayloadFiles(bag);
    std::uint64_t octets = 0;
    WriteFileBytes(bag + "/" + kManifestFile, ManifestOf(bag, files, &octets));
    // Has to follow ManifestOf, which fills octets while hashing.
    std::string infoText = "Payload-Oxum: " + PayloadOxum(octets, files.size()) + "\n";
    for (const auto& [label, value] : info) {
        // A value is one line: a line break would start a label of its own.
        std::string line = value;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        infoText += label + ": " + line + "\n";
    }
    WriteFileBytes(bag + "/" + kBagInfoFile, infoText);
    // Written last, because it hashes the three other tag files as they stand on disk.
    WriteFileBytes(bag + "/" + kTagManifestFile,
                   ManifestOf(bag, {kBagInfoFile, kBagitFile, kManifestFile}, nullptr));
}

std::vector<ManifestEntry> ParseManifest(std::string_view text, const std::string& name) {
    std::vector<ManifestEntry> entries;
    std::size_t lineNo = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Blank lines are counted too, so the number in an error matches the line in the file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::size_t space = line.find_first_of(" \t");
        const std::size_t path = space == std::string_view::npos
                                     ? std::string_view::npos
                                     : line.find_first_not_of(" \t", space);
        // Without a blank, space is npos and the whole line becomes the digest; path is then npos
        // as well, and the line is refused.
        const std::string_view digest = line.substr(0, space);
        if (path == std::string_view::npos || digest.size() != 64 ||
            digest.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
            throw EvidenceError(name + " line " + std::to_string(lineNo) +
                                ": not a SHA-256 and a path");
        // Digests are accepted in either case but returned in lower case, so that callers can
        // compare them as plain text.
        std::string lower(digest);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        entries.push_back({lower, DecodePath(line.substr(path))});
    }
    return entries;
}

BagInfo ParseBagInfo(std::string_view text) {
    BagInfo info;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        // An indented line continues the value before it: "Note: a" followed by "  b" gives "a b".
        // With no entry yet, it goes on to the label check instead.
        if ((line[0] == ' ' || line[0] == '\t') && !info.empty()) {
            info.back().second += " " + std::string(line.substr(line.find_first_not_of(" \t")));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            throw EvidenceError(std::string(kBagInfoFile) +
                                ": a line without a label: " + std::string(line));
        // Only the first colon separates, so "Time: 10:30" keeps "10:30" as its value.
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        info.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return info;
}

} // namespace tessarel::evidence
