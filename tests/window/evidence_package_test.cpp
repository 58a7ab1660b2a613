// Save As's "Evidence package (folder)" in the report window: the real dialog, the real web
// engine, and the package checked by `tessarel verify` and by the bytes it holds.
#include "browserexception.h"
#include "bytes.h"
#include "dialogs.h"
#include "modal.h"
#include "process.h"
#include "report_window.h"
#include "reportdlg.h"
#include "source_dir.h"
#include "temp_folder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using tessarel::test::SourceDir;
using tessarel::test::WhenModal;

using namespace tessarel::res;

namespace {

// The build supplies this path through a macro, and the tests run it as argv[0] of the verify
// commands.
const std::string kTool = TESSAREL_TOOL;

tessarel::test::RunResult Program(const std::vector<std::string>& argv, const std::string& cwd) {
    tessarel::test::Command c;
    c.argv = argv;
    c.cwd = cwd;
    // Both signing variables get the same entries for every child, so openssl and the verifier are
    // started alike whether or not MakeSigner has set a key in this process.
    c.env = {"-TESSAREL_SIGN_KEY", "-TESSAREL_SIGN_PASSWORD"};
    return tessarel::test::Run(c);
}

class EvidenceSaveAs : public ::testing::Test {
protected:
    // The folder comes first because every later path is built from it, and the assertion leaves
    // SetUp before a null m_folder is used. The environment is set before the dialog is
    // constructed, so nothing the dialog looks up can come from the developer's own home or
    // signing setup.
    void SetUp() override {
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-pkg"));
        m_base = QString::fromLocal8Bit(m_folder->path().c_str());
        m_env.set("TMPDIR", m_folder->path());
        QDir(m_base).mkpath(QStringLiteral("home/.config"));
        m_env.set("HOME", QFile::encodeName(m_base + "/home").constData());
        m_env.set("XDG_CONFIG_HOME", QFile::encodeName(m_base + "/home/.config").constData());
        // A key inherited from the shell would turn the unsigned test into a signed one.
        m_env.unset("TESSAREL_SIGN_KEY");
        m_env.unset("TESSAREL_TSA_URL");
        m_sample = std::make_unique<tessarel::test::SampleIncident>(SourceDir());
        m_dlg = std::make_unique<CReportDlg>(m_sample->Args(), nullptr);
    }
    // The dialog goes first, while HOME and TMPDIR still name an existing folder. The folder goes
    // last, once nothing refers to it.
    void TearDown() override {
        m_dlg.reset();
        m_env.restore();
        m_folder.reset();
    }

    // A CA and a signer made by openssl: the signer's PEM (key and certificate) and the CA's.
    void MakeSigner() {
        const std::string d = m_folder->path();
        // The order matters: the first run makes the self-signed CA, the second a P-256 key and a
        // request, and the third has the CA turn that request into s.pem. The bare file names
        // resolve in d because it is passed as the working directory.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                  "ca.pem", "-subj", "/CN=Window Test CA", "-days", "2"},
                 {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                  "-keyout", "s.key", "-out", "s.csr", "-subj", "/CN=Store Manager 0412"},
                 {"x509", "-req", "-in", "s.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                  "-set_serial", "5", "-out", "s.pem", "-days", "2"}}) {
            std::vector<std::string> argv = {"/usr/bin/openssl"};
            argv.insert(argv.end(), args.begin(), args.end());
            const auto r = Program(argv, d);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        // PEM blocks carry their own begin and end lines, so key and certificate can simply be
        // joined in one file.
        const std::string pem =
            tessarel::test::ReadBytes(d + "/s.key") + tessarel::test::ReadBytes(d + "/s.pem");
        std::FILE* f = std::fopen((d + "/signer.pem").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(pem.data(), 1, pem.size(), f);
        std::fclose(f);
        // SetUp has already built the dialog, so the signed test also relies on this variable
        // being read when saving, not at construction.
        m_env.set("TESSAREL_SIGN_KEY", d + "/signer.pem");
    }

    // Null if there is no such label; the tests then compare an empty string and fail instead of
    // crashing.
    QLabel* Status() const { return m_dlg->findChild<QLabel*>(QStringLiteral("saveStatus")); }

    // Clicks "Save...", picks the package's format and names target; the formats offered.
    QStringList SaveAsPackage(const QString& target) {
        QStringList filters;
        // The handler is set up before the click, because the click does not return until the
        // modal file dialog has closed. If the handler never runs, filters stays empty and the
        // caller's check for the format fails.
        WhenModal(
            [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                filters = dialog->nameFilters();
                // As the operator picks it: through the file type box, which tells the
                // dialog that its suffix changes.
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                if (types) {
                    const int at = types->findText(QStringLiteral("Evidence package (folder)"));
                    types->setCurrentIndex(at);
                    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by
                    // the user, so it is emitted by hand.
                    emit types->activated(at);
                }
                // The name goes in after the type, since changing the type can rewrite the suffix
                // of a name already typed.
                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(target);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            });
        qobject_cast<QPushButton*>(m_dlg->GetDlgItem(IDC_SAVE))->click();
        return filters;
    }

    // Members are destroyed in reverse order, so the dialog goes before the sample it was built
    // from, and the folder goes last.
    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    QString m_base;
    std::unique_ptr<tessarel::test::SampleIncident> m_sample;
    std::unique_ptr<CReportDlg> m_dlg;
};

TEST_F(EvidenceSaveAs, UnsignedPackageThroughTheDialogHoldsTheFrameAndVerifiesAsUnsigned) {
    // The space in the name also checks that the path survives the dialog and the command line
    // whole.
    const QString target = m_base + QStringLiteral("/case 118734");
    QStringList filters;
    QString status;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            filters = SaveAsPackage(target);
            // Read before EndDialog, while the dialog is still up; the checks wait until its loop
            // has ended.
            status = Status() ? Status()->text() : QString();
            m_dlg->EndDialog(IDOK);
        },
        90000);
    EXPECT_TRUE(filters.contains(QStringLiteral("Evidence package (folder)")))
        << filters.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(status.toStdString(), ("Saved the evidence package to " + target +
                                     ", unsigned (TESSAREL_SIGN_KEY names no signing key)")
                                        .toStdString());
    const std::string bag = target.toStdString();
    // Compared whole, not printed: the frame is the host's file, byte for byte.
    EXPECT_TRUE(tessarel::test::ReadBytes(bag + "/data/frame.jpg") ==
                tessarel::test::ReadBytes(SourceDir() + "/samples/frame.jpg"));
    // The image link must be relative, so that the report finds the frame beside it wherever the
    // package is moved.
    EXPECT_NE(tessarel::test::ReadBytes(bag + "/data/report.htm").find("src=\"frame.jpg\""),
              std::string::npos);
    EXPECT_EQ(tessarel::test::ReadBytes(bag + "/data/receipt.txt"), "MILK 1 GAL   3.49\n");
    EXPECT_EQ(tessarel::test::ReadBytes(bag + "/data/report.pdf").substr(0, 5), "%PDF-");
    const auto v = Program({kTool, "verify", bag}, m_folder->path());
    // An intact package without a signature is expected to give 4, where the signed and trusted
    // one below gives 0.
    EXPECT_EQ(v.exitCode, 4) << v.err;
    EXPECT_NE(v.err.find("ok: payload: 7 files"), std::string::npos) << v.err;
    // A second check that does not depend on the project's own verifier. Manifest paths are
    // relative, hence the package as working directory, and --strict also fails malformed lines.
    const auto sums = Program({"/usr/bin/sha256sum", "-c", "--strict", "manifest-sha256.txt"}, bag);
    EXPECT_EQ(sums.exitCode, 0) << sums.out;
}

TEST_F(EvidenceSaveAs, WithTessarelSignKeyThePackageIsSignedAndTheStatusNamesTheSigner) {
    MakeSigner();
    const QString target = m_base + QStringLiteral("/signed");
    QString status;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            // Calls the save directly, since the route through the file dialog is covered by the
            // unsigned test.
            m_dlg->SaveEvidencePackage(target);
            status = Status() ? Status()->text() : QString();
            m_dlg->EndDialog(IDOK);
        },
        90000);
    EXPECT_EQ(status.toStdString(),
              ("Saved the evidence package to " + target + ", signed by CN=Store Manager 0412")
                  .toStdString());
    const auto v =
        Program({kTool, "verify", target.toStdString(), "--trust", m_folder->path() + "/ca.pem"},
                m_folder->path());
    EXPECT_EQ(v.exitCode, 0) << v.err;
}

TEST_F(EvidenceSaveAs, AFolderThatHoldsFilesIsRefusedAndLeftAlone) {
    const QString target = m_base + QStringLiteral("/taken");
    QDir(m_base).mkpath(QStringLiteral("taken"));
    QFile keep(target + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    std::string why;
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            // Caught inside the callback so that EndDialog still runs and no exception passes
            // through Qt's event loop. If nothing is thrown, why stays empty and the checks below
            // fail.
            try {
                m_dlg->SaveEvidencePackage(target);
            } catch (const CBrowserException& e) {
                why = e.what();
            }
            m_dlg->EndDialog(IDOK);
        },
        90000);
    EXPECT_NE(why.find("Could not save the evidence package to " + target.toStdString()),
              std::string::npos)
        << why;
    EXPECT_NE(why.find("never merged"), std::string::npos) << why;
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/bagit.txt")));
    // Looks beside the target for leftover work folders; their names start with a dot, so without
    // QDir::Hidden the count would be 0 regardless.
    EXPECT_EQ(QDir(m_base)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(QStringLiteral(".tessarel-export-"))
                  .size(),
              0);
}

} // namespace
