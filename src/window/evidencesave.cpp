// Save As's "Evidence package (folder)": the report on show written as the same BagIt package
// that `tessarel export` writes, signed with the key TESSAREL_SIGN_KEY names.
#include "reportdlg.h"

#include "bag.h"
#include "browserexception.h"
#include "custody.h"
#include "digest.h"
#include "enginesave.h"
#include "package.h"
#include "qstringconversion.h"
#include "reportfiles.h"
#include "reportpdf.h"
#include "savedpage.h"
#include "savetarget.h"
#include "secretenv.h"
#include "signing.h"
#include "stringtable.h"
#include "webbrowser2.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace ev = tessarel::evidence;

// The limit for writing the PDF, as the browser's own saves have it.
constexpr int kPdfTimeoutMs = 60000;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The incident as the host handed it, as a JSON object of the incident file's keys: the window
// has no incident file, only the texts.
std::string IncidentJson(const CIncidentRecord& r, const CStringArray& receiptLines) {
    const std::pair<const char*, const CString*> texts[] = {
        {"site", &r.m_strSite},
        {"camera", &r.m_strCamera},
        {"date", &r.m_strDate},
        {"frameTime", &r.m_strFrameTime},
        {"siteNumber", &r.m_strSiteNumber},
        {"description", &r.m_strDescription},
        {"transaction", &r.m_strTransaction},
        {"transactionTime", &r.m_strTransactionTime},
        {"terminal", &r.m_strTerminal},
        {"liability", &r.m_strLiability},
    };
    std::string json = "{\n";
    for (const auto& [key, value] : texts)
        json += "  " + ev::JsonString(key) + ": " + ev::JsonString(value->ToUtf8()) + ",\n";
    json += "  \"receiptLines\": [";
    for (int i = 0; i < receiptLines.GetSize(); ++i)
        json += std::string(i ? ", " : "") + ev::JsonString(receiptLines.GetAt(i).ToUtf8());
    return json + "]\n}\n";
}

std::optional<ev::SigningKey> WindowSigner() {
    const char* key = std::getenv("TESSAREL_SIGN_KEY");
    if (!key || !*key)
        return std::nullopt;
    // There is no terminal behind a window: the password comes from the environment only.
    return ev::LoadSigningKey(key, [](const std::string& what) {
        std::optional<tessarel::Secret> password =
            tessarel::secrets::Value("TESSAREL_SIGN_PASSWORD");
        if (!password)
            throw ev::EvidenceError(what + ": needs a password: set TESSAREL_SIGN_PASSWORD");
        return std::move(*password);
    });
}

} // namespace

void CReportDlg::SaveEvidencePackage(const QString& folder) {
    if (!m_browser)
        return;
    QString target = QFileInfo(folder).absoluteFilePath();
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    const QString shown = QDir::toNativeSeparators(target);
    const auto failed = [&shown](const std::string& why) {
        CString text;
        text.Format(tessarel::res::IDS_EVIDENCE_NOT_SAVED, tessarel::FromQString(shown),
                    CString::FromUtf8(why));
        return CBrowserException(tessarel::ToQString(text));
    };
    const std::string place = target.toStdString();
    std::optional<ev::SigningKey> signer;
    std::string work;
    int held = -1;
    try {
        ev::RequireEmptyTarget(place, shown.toStdString());
        signer = WindowSigner();
        const char* tsaUrl = std::getenv("TESSAREL_TSA_URL");
        const std::string tsa = signer && tsaUrl ? tsaUrl : "";
        work = ev::MakePackageFolder(place, held);
        // The package's PDF is the one Save As PDF writes: margins, the incident on every
        // sheet and the metadata verify compares with bag-info.
        tessarel::SaveReportPdf(m_browser->page(),
                                QString::fromStdString(work + "/data/report.pdf"),
                                m_browser->reportPdfInfo(), kPdfTimeoutMs);

        ev::PackageContents contents;
        std::string incident = IncidentJson(*this, m_aReceiptAsGiven);
        contents.incidentSha256 = ev::Sha256Hex(incident);
        std::string page = m_strReportHtml.ToUtf8();
        // The record's copies are the host's bytes; the page of the package names them beside it.
        if (ImageCopied()) {
            std::string frame = ev::ReadFileBytes(m_strImagePath.ToUtf8());
            const std::string name = "frame." + ev::ImageExtension(frame, "jpg");
            ReplaceAll(page, "src=\"" + tessarel::FileNameOf(m_strImagePath).ToUtf8() + "\"",
                       "src=\"" + name + "\"");
            contents.files.emplace_back(name, std::move(frame));
        }
        if (LogoCopied()) {
            std::string logo = ev::ReadFileBytes(m_strLogoPath.ToUtf8());
            const std::string name = "logo." + ev::ImageExtension(logo, "img");
            ReplaceAll(page, "src=\"" + m_strLogoPath.ToUtf8() + "\"", "src=\"" + name + "\"");
            contents.files.emplace_back(name, std::move(logo));
        }
        contents.files.emplace_back("report.htm", std::move(page));
        std::string receipt;
        for (int i = 0; i < m_aReceiptAsGiven.GetSize(); ++i)
            receipt += m_aReceiptAsGiven.GetAt(i).ToUtf8() + "\n";
        contents.files.emplace_back("receipt.txt", std::move(receipt));
        contents.files.emplace_back("incident.json", std::move(incident));
        contents.identifier = m_strTransaction.IsEmpty() ? "incident" : m_strTransaction.ToUtf8();
        contents.identifierIsTransaction = !m_strTransaction.IsEmpty();
        contents.site = m_strSite.ToUtf8();
        ev::WritePackage(work, contents, signer ? &*signer : nullptr, tsa);
        ev::PlacePackage(work, place, shown.toStdString());
        work.clear();
        ev::DiscardPackage(work, held);
    } catch (const ev::EvidenceError& e) {
        ev::DiscardPackage(work, held);
        throw failed(e.what());
    } catch (const tessarel::CSaveError& e) {
        ev::DiscardPackage(work, held);
        throw failed(e.what());
    }
    tessarel::RememberFolderOf(target);
    CString text;
    if (signer)
        text.Format(tessarel::res::IDS_EVIDENCE_SAVED_SIGNED, tessarel::FromQString(shown),
                    CString::FromUtf8(ev::SubjectOf(signer->certificate.get())));
    else
        text.Format(tessarel::res::IDS_EVIDENCE_SAVED_UNSIGNED, tessarel::FromQString(shown));
    ShowStatus(tessarel::ToQString(text), shown);
}
