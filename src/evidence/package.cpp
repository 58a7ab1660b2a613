/*
 * Builds an evidence package in a hidden work folder beside its target and moves it into place
 * with one rename, so that a half-written package does not appear under the final name. The calls
 * go in order: RequireEmptyTarget, MakePackageFolder, the caller's data/report.pdf, WritePackage,
 * PlacePackage, with DiscardPackage to clean up. The held descriptor marks the work folder as in
 * use throughout. Inside WritePackage each step hashes or signs what earlier ones wrote, so their
 * order is fixed.
 */
#include "package.h"

#include "bag.h"
#include "custody.h"
#include "digest.h"
#include "pdfseal.h"
#include "timestamp.h"

#include "files.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::evidence {
namespace {

namespace fs = std::filesystem;

constexpr char kWorkPrefix[] = ".tessarel-export-";

// Works on the text alone: "out/case1" gives "out", "/case1" gives "/", and "case1" gives ".".
std::string ParentOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The date is the UTC one, so near midnight it can differ from the local calendar day.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

} // namespace

void RequireEmptyTarget(const std::string& target, const std::string& shown) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at target is refused as no folder even when
    // it points to an empty one.
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return;
        throw EvidenceError("cannot write " + shown + ": " + ErrnoText(errno));
    }
    if (!S_ISDIR(st.st_mode))
        throw EvidenceError("cannot write " + shown + ": it exists and is not a folder");
    std::error_code ec;
    // A folder that cannot be listed is refused too.
    if (!fs::is_empty(target, ec) || ec)
        throw EvidenceError("cannot write " + shown +
                            ": the folder holds files already (a package is never merged)");
}

std::string MakePackageFolder(const std::string& target, int& held) {
    const std::string parent = ParentOf(target);
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw EvidenceError("cannot write " + target + ": the folder " + parent +
                            " does not exist");
    // What killed runs left where this one writes; those of live runs are held.
    RemoveAbandoned(parent + "/", kWorkPrefix, true);
    // Made in the target's own parent so that the later rename stays within one directory.
    std::string folder = parent + "/" + kWorkPrefix + "XXXXXX";
    held = MakeHeldFolder(folder);
    if (held < 0)
        throw EvidenceError("cannot write " + target + ": " + ErrnoText(errno));
    if (::mkdir((folder + "/data").c_str(), 0700) != 0) {
        // Saved first, since the clean-up makes system calls that may change errno.
        const int err = errno;
        DiscardPackage(folder, held);
        throw EvidenceError("cannot write " + target + ": " + ErrnoText(err));
    }
    return folder;
}

// Needs data/report.pdf in folder before the call. When it throws, the folder is left half written
// for the caller to discard.
void WritePackage(const std::string& folder, const PackageContents& contents,
                  const SigningKey* signer, const std::string& tsa) {
    const std::string data = folder + "/data/";
    CustodyLog custody;
    std::vector<std::pair<std::string, std::string>> composed = {
        {"incident-sha256", contents.incidentSha256}};
    for (const auto& [label, value] : contents.times) {
        std::string key = label;
        // "Frame-Time-UTC" becomes "frame-time-utc". The cast to unsigned char is needed because
        // tolower is undefined for negative values other than EOF.
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        composed.emplace_back(std::move(key), value);
    }
    custody.Append("composed", composed);
    for (const auto& [name, bytes] : contents.files)
        WriteFileBytes(data + name, bytes);

    // Stays empty without a signer or a tsa, and an empty source means signing without a
    // time-stamp. It holds tsa by reference, which is enough because it does not outlive this
    // call.
    TimestampSource stamp;
    if (signer && !tsa.empty())
        stamp = [&tsa](std::string_view value) { return RequestTimestamp(tsa, value); };
    // The PDF's own signature, inside the file, before its hash goes into the manifest.
    if (signer && PdfSealAvailable())
        WriteFileBytes(data + "report.pdf",
                       SealPdf(ReadFileBytes(data + "report.pdf"), *signer, stamp));
    custody.Append("exported");
    if (signer)
        custody.Append("signed",
                       {{"certificate-sha256", CertificateSha256(signer->certificate.get())},
                        {"signer", SubjectOf(signer->certificate.get())}});
    // Written after the last Append, so that the text on disk ends with the entry whose hash goes
    // into bag-info below. An Append after this point would make the two disagree.
    WriteFileBytes(folder + "/" + kCustodyFile, custody.Text());

    BagInfo info = {{"Bagging-Date", Today()},
                    {"External-Identifier", contents.identifier},
                    {"Bag-Software-Agent", "tessarel"},
                    {kCustodyLabel, custody.LastHash()}};
    if (!contents.site.empty())
        info.emplace_back("Source-Organization", contents.site);
    info.insert(info.end(), contents.times.begin(), contents.times.end());
    if (!contents.identifierIsTransaction)
        info.emplace_back(kStandInIdentifierLabel, contents.identifier);
    // Comes after the payload, the sealed PDF and the custody log have their final bytes; a later
    // change to one of them would no longer match its recorded hash.
    WriteBagFiles(folder, info);

    // Signs the tag manifest, which exists only once WriteBagFiles has run. The signature file is
    // written last and so is not listed in the manifest it signs.
    if (signer)
        WriteFileBytes(
            folder + "/" + kSignatureFile,
            SignDetached(ReadFileBytes(folder + "/" + kTagManifestFile), *signer, stamp));
}

void PlacePackage(const std::string& folder, const std::string& target, const std::string& shown) {
    // rename replaces an empty folder but fails on one with entries, which catches files put there
    // since RequireEmptyTarget looked. Systems report that as either ENOTEMPTY or EEXIST.
    if (::rename(folder.c_str(), target.c_str()) != 0) {
        const int err = errno;
        throw EvidenceError(
            "cannot write " + shown + ": " + ErrnoText(err) +
            (err == ENOTEMPTY || err == EEXIST ? " (something was put there meanwhile)" : ""));
    }
}

void DiscardPackage(const std::string& folder, int& held) noexcept {
    std::error_code ec;
    // Once the folder has been placed, its old name is gone and this removes nothing, leaving just
    // the hold to close.
    if (!folder.empty())
        fs::remove_all(folder, ec);
    if (held >= 0)
        ::close(held);
    // Makes a second call harmless: the descriptor is not closed twice, which could hit an
    // unrelated file that was given the same number.
    held = -1;
}

std::string ImageExtension(const std::string& bytes, const std::string& fallback) {
    const auto starts = [&bytes](std::string_view magic, std::size_t at = 0) {
        // The length is tested first because compare throws when at lies past the end. "WEBP" at 8
        // thus needs at least 12 bytes.
        return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0;
    };
    if (starts("\xFF\xD8\xFF"))
        return "jpg";
    if (starts("\x89PNG\r\n\x1A\n"))
        return "png";
    if (starts("GIF87a") || starts("GIF89a"))
        return "gif";
    if (starts("BM"))
        return "bmp";
    if (starts("RIFF") && starts("WEBP", 8))
        return "webp";
    // The explicit length 4 keeps the zero byte in the pattern. Taken as a plain C string, "MM\0*"
    // would shrink to "MM" and match far too much.
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)))
        return "tif";
    return fallback;
}

} // namespace tessarel::evidence
