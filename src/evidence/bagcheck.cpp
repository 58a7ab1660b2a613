/*
 * Checks a finished package folder link by link and turns the findings into one exit code. The
 * payload's hashes are held to the manifest, the manifest and bag-info.txt to the tag manifest,
 * the tag manifest to the CMS signature, and the signer to a certificate store. The custody log
 * hangs from a hash in bag-info.txt, so the signature reaches it too. Run calls the checks in an
 * order that hands on results: the tag manifest's text and the custody result go to the signature
 * check, and the signer it finds goes to the PDF check. Findings are reported as they come and
 * kept in three flags, which Run reads last.
 */
#include "bagcheck.h"

#include "bag.h"
#include "custody.h"
#include "digest.h"
#include "opensslhandles.h"
#include "pdfseal.h"
#include "signing.h"

#include <openssl/err.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace tessarel::evidence {
namespace {

namespace fs = std::filesystem;

// The files a package holds beside data/.
const std::set<std::string> kTagFiles = {kBagitFile, kBagInfoFile, kManifestFile, kTagManifestFile,
                                         kSignatureFile};
// The tag manifest must list exactly these three, once each. It cannot list itself, and the
// signature is made over it, so that file cannot be listed either.
const std::set<std::string> kTagManifestCovers = {kBagitFile, kBagInfoFile, kManifestFile};

// Runs one verification. Paths are built from the bag's folder, and each check reports for itself,
// so Run needs only the flags.
class Checker {
public:
    Checker(std::string bag, std::string trust, const CheckReport& report)
        : m_bag(std::move(bag)), m_trust(std::move(trust)), m_report(report) {}

    // Once the folder has proved to be a bag, a failed check does not stop the later ones, so one
    // run reports as much as it can. The order of the returns ranks the findings: an unsigned
    // package with a changed file sets both m_altered and m_untrusted and returns 1, not 4.
    int Run() {
        if (!IsBag())
            return kVerifyNotABag;
        CheckTopLevel();
        // The raw text is kept because the signature has to be verified over the very bytes that
        // were checked here.
        const std::string tagManifest = CheckTagManifest();
        const BagInfo info = ReadInfo();
        CheckPayload(info);
        const CustodyCheck custody = CheckCustodyChain(info);
        const std::string signer = CheckSignature(tagManifest, custody);
        CheckPdf(signer);
        CheckPdfIdentity(info);
        if (m_altered)
            return kVerifyAltered;
        // A signer not trusted vouches for nothing, its time-stamp included.
        if (m_untrusted)
            return kVerifyUntrusted;
        if (m_badTimestamp)
            return kVerifyBadTimestamp;
        return kVerifyIntact;
    }

private:
    void Ok(const std::string& text) { m_report(CheckState::Ok, text); }
    void Note(const std::string& text) { m_report(CheckState::Note, text); }
    // Sets the flag that decides the exit code and returns normally, so the caller must itself
    // stop or go on. No check clears the flag again.
    void Altered(const std::string& text) {
        m_altered = true;
        m_report(CheckState::Failed, text);
    }
    std::string Path(const std::string& name) const { return m_bag + "/" + name; }

    // Empty when the file cannot be read (said as altered).
    std::optional<std::string> Read(const std::string& name) {
        try {
            return ReadFileBytes(Path(name));
        } catch (const EvidenceError& e) {
            // The failure is reported here, so callers only have to stop or skip the file, without
            // a second message.
            Altered(std::string(e.what()));
            return std::nullopt;
        }
    }

    // Reads bagit.txt directly and not through Read: a folder without it is no package at all,
    // which has its own exit code, and must not count as an altered one.
    bool IsBag() {
        std::string bagit;
        try {
            bagit = ReadFileBytes(Path(kBagitFile));
        } catch (const EvidenceError& e) {
            m_report(CheckState::Failed, "not a package: " + std::string(e.what()));
            return false;
        }
        if (bagit.find("BagIt-Version: 1.0") == std::string::npos) {
            m_report(CheckState::Failed,
                     "not a package: " + Path(kBagitFile) + " does not declare BagIt 1.0");
            return false;
        }
        return true;
    }

    // Looks for names at the top of the bag that do not belong there. Neither manifest would show
    // them: one is compared with the files below data/, the other with three fixed names.
    void CheckTopLevel() {
        std::error_code ec;
        std::vector<std::string> extra;
        for (const fs::directory_entry& e : fs::directory_iterator(m_bag, ec)) {
            const std::string name = e.path().filename().string();
            if (name != "data" && !kTagFiles.count(name))
                extra.push_back(name);
        }
        // A directory is iterated in no fixed order; sorting gives the same report on every run.
        std::sort(extra.begin(), extra.end());
        for (const std::string& name : extra)
            Altered("an extra file beside the payload: " + name);
    }

    std::string CheckTagManifest() {
        const std::optional<std::string> text = Read(kTagManifestFile);
        if (!text)
            return {};
        std::vector<ManifestEntry> entries;
        try {
            entries = ParseManifest(*text, kTagManifestFile);
        } catch (const EvidenceError& e) {
            Altered(e.what());
            // The text goes back even though it does not parse, since the signature covers bytes,
            // not entries, and can still be checked.
            return *text;
        }
        std::set<std::string> seen;
        bool ok = true;
        for (const ManifestEntry& entry : entries) {
            // Refuses a foreign name and a repeated one in one test: the insert runs only for a
            // known name, and its second is false when the name was already there. With bagit.txt
            // listed twice, the second line is reported. Since this comes before Read, a path from
            // the manifest is opened only when it is one of the three names.
            if (!kTagManifestCovers.count(entry.path) || !seen.insert(entry.path).second) {
                Altered(std::string(kTagManifestFile) + " lists " + entry.path);
                ok = false;
                continue;
            }
            const std::optional<std::string> bytes = Read(entry.path);
            if (bytes && Sha256Hex(*bytes) != entry.digest) {
                Altered(entry.path + ": SHA-256 does not match " + kTagManifestFile);
                ok = false;
            }
        }
        // The loop above judges only the lines that are there; this one finds a name that has no
        // line.
        for (const std::string& name : kTagManifestCovers)
            if (!seen.count(name)) {
                Altered(std::string(kTagManifestFile) + " does not cover " + name);
                ok = false;
            }
        if (ok)
            Ok("tag files: bagit.txt, bag-info.txt and manifest-sha256.txt match " +
               std::string(kTagManifestFile));
        return *text;
    }

    BagInfo ReadInfo() {
        const std::optional<std::string> text = Read(kBagInfoFile);
        // An empty BagInfo lets the later checks run on. Their lookups then give empty values, and
        // the package already counts as altered.
        if (!text)
            return {};
        try {
            return ParseBagInfo(*text);
        } catch (const EvidenceError& e) {
            Altered(e.what());
            return {};
        }
    }

    // Compares the files on disk with the manifest in both directions. Each file found is looked
    // up and its entry struck off, so what is left in the map at the end was listed but not found.
    void CheckPayload(const BagInfo& info) {
        std::vector<std::string> files;
        try {
            files = PayloadFiles(m_bag);
        } catch (const EvidenceError& e) {
            // Goes on with no files, so the entries of the manifest are then reported as missing
            // as well.
            Altered(e.what());
        }
        const std::optional<std::string> text = Read(kManifestFile);
        if (!text)
            return;
        std::map<std::string, std::string> listed;
        try {
            for (const ManifestEntry& entry : ParseManifest(*text, kManifestFile))
                if (!listed.emplace(entry.path, entry.digest).second)
                    Altered(std::string(kManifestFile) + " lists " + entry.path + " twice");
        } catch (const EvidenceError& e) {
            Altered(e.what());
            return;
        }
        bool ok = true;
        std::uint64_t octets = 0;
        for (const std::string& file : files) {
            const auto it = listed.find(file);
            if (it == listed.end()) {
                Altered("a file the manifest does not list: " + file);
                ok = false;
                continue;
            }
            // The size is added to octets for each listed file that could be read, whether or not
            // its hash matches. That does no harm, because the total is used only while ok still
            // holds.
            const std::optional<std::string> bytes = Read(file);
            if (!bytes) {
                ok = false;
            } else if (octets += bytes->size(); Sha256Hex(*bytes) != it->second) {
                Altered(file + ": SHA-256 does not match " + kManifestFile);
                ok = false;
            }
            // Struck off even when the file was unreadable or changed, so that it is not reported
            // a second time as missing.
            listed.erase(it);
        }
        for (const auto& [path, digest] : listed) {
            Altered("a file the manifest lists is missing: " + path);
            ok = false;
        }
        const std::string oxum = InfoValue(info, "Payload-Oxum");
        // Compared only when the files themselves agree, since an extra, missing or unread file
        // has already been reported and would upset the totals too. Two files of 1000 and 24 bytes
        // must give "1024.2".
        if (ok && oxum != PayloadOxum(octets, files.size())) {
            Altered("bag-info.txt's Payload-Oxum " + oxum + " is not the payload's " +
                    PayloadOxum(octets, files.size()));
            ok = false;
        }
        if (ok)
            Ok("payload: " + std::to_string(files.size()) +
               " files, none missing, none extra, every SHA-256 matches");
    }

    // Returns the result, not only a verdict, because CheckSignature compares the certificate
    // named in the log with the real signer. For an unreadable log, the default result has ok
    // false, which turns that comparison off.
    CustodyCheck CheckCustodyChain(const BagInfo& info) {
        const std::optional<std::string> text = Read(kCustodyFile);
        if (!text)
            return {};
        CustodyCheck custody = CheckCustody(*text);
        const std::string expected = InfoValue(info, kCustodyLabel);
        // The chain comes first: lastHash is filled only when the whole chain holds, so comparing
        // it after a break would only add a misleading message.
        if (!custody.ok)
            Altered(std::string("custody: ") + custody.why);
        else if (custody.lastHash != expected)
            Altered(std::string("custody: the last line's SHA-256 is not bag-info.txt's ") +
                    kCustodyLabel);
        else
            Ok("custody: " + std::to_string(custody.lines) +
               " lines, each linked to the one before, up to bag-info.txt's hash");
        return custody;
    }

    // Makes a new store for each call, as the time-stamp check gives its store away. On failure it
    // only leaves a note and returns null; the callers set the flag, m_untrusted for the signer
    // and m_badTimestamp for the token.
    StorePtr TrustStore() {
        StorePtr store(X509_STORE_new());
        const bool loaded = m_trust.empty()
                                ? X509_STORE_set_default_paths(store.get()) == 1
                                : X509_STORE_load_file(store.get(), m_trust.c_str()) == 1;
        if (!loaded) {
            Note("cannot read the trusted certificates " + m_trust + ": " + OpensslError());
            return nullptr;
        }
        return store;
    }

    // The signer's certificate SHA-256, or empty when unsigned or broken.
    std::string CheckSignature(const std::string& tagManifest, const CustodyCheck& custody) {
        std::error_code ec;
        // symlink_status does not follow a link, so a dangling link in the signature's place
        // counts as present and fails in Read, instead of passing for an unsigned package.
        if (!fs::exists(fs::symlink_status(Path(kSignatureFile), ec))) {
            m_untrusted = true;
            m_report(CheckState::Failed, "signature: none (the package is unsigned)");
            return {};
        }
        const std::optional<std::string> der = Read(kSignatureFile);
        if (!der)
            return {};
        // d2i_CMS_ContentInfo moves the pointer it is given past what it has parsed, so it gets a
        // pointer of its own.
        const auto* p = reinterpret_cast<const unsigned char*>(der->data());
        CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der->size())));
        if (!cms) {
            Altered(std::string(kSignatureFile) + " is not a CMS signature");
            return {};
        }
        BioPtr content = ReadingBio(tagManifest.data(), tagManifest.size());
        // Verifies the signature alone, without judging the certificate. A broken signature thus
        // counts as altered, while an unknown signer, found by the second CMS_verify below, counts
        // only as untrusted. CMS_BINARY keeps OpenSSL from translating line ends, so the exact
        // bytes are hashed.
        if (CMS_verify(cms.get(), nullptr, nullptr, content.get(), nullptr,
                       CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1) {
            Altered("signature: does not verify over tagmanifest-sha256.txt: " + OpensslError());
            return {};
        }
        // The signers are known only after a successful CMS_verify. The stack belongs to the
        // caller but the certificates to cms, so only the stack is freed, and cert must not be
        // used once cms is gone.
        STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
        X509* cert = signers && sk_X509_num(signers) > 0 ? sk_X509_value(signers, 0) : nullptr;
        sk_X509_free(signers);
        if (!cert) {
            Altered("signature: names no signer certificate");
            return {};
        }
        const std::string signer = CertificateSha256(cert);
        Ok("signature: verifies over tagmanifest-sha256.txt, signed by " + SubjectOf(cert));
        // A log without a "signed" line fails here too, because its signerSha256 is empty. A
        // broken chain has been reported already, and its fields may be half filled, so it is
        // skipped.
        if (custody.ok && custody.signerSha256 != signer)
            Altered("custody: the signed line names another certificate than the signature's");

        const std::string trustName =
            m_trust.empty() ? "the system's trusted certificates" : m_trust;
        if (StorePtr store = TrustStore()) {
            // The first verification has read its BIO to the end, so the second needs a new one
            // over the same bytes.
            BioPtr again = ReadingBio(tagManifest.data(), tagManifest.size());
            if (CMS_verify(cms.get(), nullptr, store.get(), again.get(), nullptr, CMS_BINARY) ==
                1) {
                Ok("signer: chains to " + trustName);
            } else {
                m_untrusted = true;
                m_report(CheckState::Failed,
                         "signer: does not chain to " + trustName + ": " + OpensslError());
            }
        } else {
            // TrustStore has already reported the reason. A signer that cannot be checked counts
            // as untrusted.
            m_untrusted = true;
        }
        CheckTimestamp(cms.get(), cert);
        return signer;
    }

    // Expects a cms whose signature has verified, and looks at its first signer, as CheckSignature
    // does. A missing token is only noted; one that is there but does not hold sets
    // m_badTimestamp.
    void CheckTimestamp(CMS_ContentInfo* cms, X509* signerCert) {
        STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
        CMS_SignerInfo* si = sk_CMS_SignerInfo_value(infos, 0);
        // The token is an unsigned attribute because it is made over the finished signature value,
        // which the signed part could not contain. The -1 starts the search at the first
        // attribute.
        const int at = CMS_unsigned_get_attr_by_NID(si, NID_id_smime_aa_timeStampToken, -1);
        if (at < 0) {
            Note("time-stamp: none");
            return;
        }
        X509_ATTRIBUTE* attr = CMS_unsigned_get_attr(si, at);
        ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attr, 0);
        if (!value || value->type != V_ASN1_SEQUENCE) {
            BadTimestamp("time-stamp: the attribute holds no token");
            return;
        }
        // For a SEQUENCE, OpenSSL keeps the whole DER encoding, header included, so the bytes can
        // be parsed directly as a PKCS7 token.
        const unsigned char* p = value->value.sequence->data;
        Pkcs7Ptr token(d2i_PKCS7(nullptr, &p, value->value.sequence->length));
        if (!token) {
            BadTimestamp("time-stamp: the token cannot be read");
            return;
        }
        ASN1_OCTET_STRING* signature = CMS_SignerInfo_get0_signature(si);
        TsVerifyPtr ctx(TS_VERIFY_CTX_new());
        StorePtr store = TrustStore();
        if (!ctx || !store) {
            BadTimestamp("time-stamp: cannot be checked");
            return;
        }
        // Asks for the version, the token's own signature and its signer, and the hash over the
        // data set below, which is the signature value and not the tag manifest.
        TS_VERIFY_CTX_set_flags(ctx.get(),
                                TS_VFY_VERSION | TS_VFY_SIGNER | TS_VFY_SIGNATURE | TS_VFY_DATA);
        // The context frees what it is given.
        TS_VERIFY_CTX_set_data(ctx.get(), BIO_new_mem_buf(ASN1_STRING_get0_data(signature),
                                                          ASN1_STRING_length(signature)));
        TS_VERIFY_CTX_set_store(ctx.get(), store.release());
        if (TS_RESP_verify_token(ctx.get(), token.get()) != 1) {
            BadTimestamp("time-stamp: does not verify over the signature: " + OpensslError());
            return;
        }
        // The info is a new object that is freed below, while time points into it. Printing and
        // comparing must therefore come before TS_TST_INFO_free.
        TS_TST_INFO* info = PKCS7_to_TS_TST_INFO(token.get());
        const ASN1_GENERALIZEDTIME* time = info ? TS_TST_INFO_get_time(info) : nullptr;
        std::string when = "?";
        if (time) {
            BioPtr out(BIO_new(BIO_s_mem()));
            ASN1_TIME_print(out.get(), time);
            char* data = nullptr;
            // The BIO's memory has no terminating zero and goes away with out, so the text is
            // copied by its length.
            const long size = BIO_get_mem_data(out.get(), &data);
            when.assign(data, static_cast<std::size_t>(size));
        }
        // Both ends count as valid: a time equal to notBefore or notAfter passes. A token without
        // a time fails, with "?" in the message.
        const bool valid = time && ASN1_TIME_compare(X509_get0_notBefore(signerCert), time) <= 0 &&
                           ASN1_TIME_compare(time, X509_get0_notAfter(signerCert)) <= 0;
        TS_TST_INFO_free(info);
        if (!valid) {
            BadTimestamp("time-stamp: the signer's certificate was not valid at " + when);
            return;
        }
        Ok("time-stamp: verifies over the signature, at " + when +
           ", when the signer's certificate was valid");
    }

    void BadTimestamp(const std::string& text) {
        m_badTimestamp = true;
        m_report(CheckState::Failed, text);
    }

    // signer is empty when the package is unsigned or its signature did not verify. An unsealed
    // PDF is then only noted, but a validly sealed one is still reported as altered, since no
    // package signer matches it.
    void CheckPdf(const std::string& signer) {
        std::optional<std::string> pdf;
        try {
            pdf = ReadFileBytes(Path("data/report.pdf"));
        } catch (const EvidenceError&) {
            return; // said with the payload
        }
        const PdfSealCheck check = CheckPdfSeal(*pdf);
        switch (check.state) {
        case PdfSealCheck::State::NotChecked:
            Note("PDF signature: not checked by this build");
            break;
        case PdfSealCheck::State::Absent:
            if (!signer.empty())
                Altered("PDF signature: none in data/report.pdf of a signed package");
            else
                Note("PDF signature: none");
            break;
        case PdfSealCheck::State::Invalid:
            Altered("PDF signature: " + check.why);
            break;
        case PdfSealCheck::State::Valid:
            if (check.signerSha256 != signer)
                Altered("PDF signature: signed by another certificate than the package");
            else
                Ok("PDF signature: covers the whole file, by the package's signer");
            break;
        }
    }

    // The PDF names the incident bag-info names: its Info and XMP titles agree and hold the site
    // and the transaction of bag-info.
    void CheckPdfIdentity(const BagInfo& info) {
        std::optional<std::string> pdf;
        try {
            pdf = ReadFileBytes(Path("data/report.pdf"));
        } catch (const EvidenceError&) {
            return; // said with the payload
        }
        const PdfIdentity identity = PdfIdentityOf(*pdf);
        if (!identity.readable) {
            Altered("PDF metadata: data/report.pdf cannot be read: " + identity.why);
            return;
        }
        const std::string& title = identity.infoTitle;
        // Without an XMP title there is nothing to compare, and the Info title alone goes on to
        // the checks below.
        if (identity.hasXmpTitle && identity.xmpTitle != title) {
            Altered("PDF metadata: the Title \"" + title + "\" and the XMP title \"" +
                    identity.xmpTitle + "\" differ");
            return;
        }
        // A PDF the finishing pass has not titled (the window's own PDF) names nobody.
        if (title.empty() && (!identity.hasXmpTitle || identity.xmpTitle.empty())) {
            Note("PDF metadata: data/report.pdf has no title to compare with bag-info");
            return;
        }
        const std::string site = InfoValue(info, "Source-Organization");
        const std::string id = InfoValue(info, "External-Identifier");
        const bool standIn = !id.empty() && InfoValue(info, kStandInIdentifierLabel) == id;
        // The site only has to occur somewhere in the title. An empty value is skipped, as there
        // is nothing to look for.
        if (!site.empty() && title.find(site) == std::string::npos) {
            Altered("PDF metadata: the title \"" + title +
                    "\" does not name bag-info's Source-Organization " + site);
            return;
        }
        if (!id.empty() && !standIn && title.find(id) == std::string::npos) {
            Altered("PDF metadata: the title \"" + title +
                    "\" does not name bag-info's External-Identifier " + id);
            return;
        }
        Ok("PDF metadata: the title names the package's site and transaction");
    }

    const std::string m_bag;
    const std::string m_trust;
    // A reference, not a copy: the callback must outlive the Checker. VerifyBag ensures this by
    // using a temporary that ends within the call.
    const CheckReport& m_report;
    // The three flags start false and are only ever set, so the order of the checks does not
    // affect the exit code.
    bool m_altered = false;
    bool m_untrusted = false;
    bool m_badTimestamp = false;
};

} // namespace

int VerifyBag(const std::string& bag, const std::string& trustFile, const CheckReport& report) {
    // OpenSSL queues errors per thread. Clearing the queue keeps failures from before this call
    // out of the run.
    ERR_clear_error();
    return Checker(bag, trustFile, report).Run();
}

} // namespace tessarel::evidence
