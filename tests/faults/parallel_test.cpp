// Batch jobs run the composing commands side by side for one user: every output must hold its
// own incident's text and frame. Pairs of `tessarel pdf` and of `tessarel mail` started at
// once, sixteen times each, sharing one TMPDIR.
#include "mail.h"
#include "pdf.h"
#include "qt_bytes.h"
#include "scratch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <sstream>
#include <string>

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;
// Each round starts two runs, so the mail test expects 2 * 16 = 32 stored messages.
constexpr int kRounds = 16;

// The site doubles as the incident's mark: the tests look for it in the output, and the mail test
// also sends it as the subject. The other two are paths of files on disk.
struct Incident {
    std::string json;
    std::string site;
    std::string frame;
};

// An incident of its own folder: template, logo and frame beside its JSON.
Incident WriteIncident(const Scratch& s, const std::string& name, const QImage& frame) {
    const std::string dir = s.path(name);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kSource + "/samples/template.htm", dir + "/template.htm");
    std::filesystem::copy_file(kSource + "/samples/logo.png", dir + "/logo.png");
    Incident i{dir + "/incident.json", "Store " + name, dir + "/frame.png"};
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
    // only in a void function.
    EXPECT_TRUE(frame.save(QString::fromStdString(i.frame), "PNG"));
    // The files are given by bare name, relative to the incident's folder. The name and site are
    // spliced in unescaped, so they must hold no quote or backslash.
    WriteBytes(i.json, "{\"image\": \"frame.png\", \"logo\": \"logo.png\", \"template\": "
                       "\"template.htm\", \"site\": \"" +
                           i.site + "\", \"camera\": \"CAM 1\", \"receiptLines\": [\"TOTAL " +
                           name + "\"]}");
    return i;
}

QImage Filled(int w, int h, Qt::GlobalColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels, so the fill is what makes the
    // frame's content defined.
    image.fill(color);
    return image;
}

// Each run in a folder of its own for the runner's output files; all share one TMPDIR.
RunResult RunTool(const Scratch& s, const std::string& runDir,
                  const std::vector<std::string>& args) {
    // An existing folder is no error here, which lets every round use the same run folders again.
    std::filesystem::create_directories(runDir);
    return RunProgram(kTool, args, runDir, {"TMPDIR=" + s.tmpdir()}, {}, 180);
}

// Folds each run of whitespace into one space and drops it at the start, so "\n Store   A\f"
// becomes "Store A ". Without this, the padding of -layout or a line break inside a site would
// hide it from a plain search.
std::string Words(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

class Parallel : public ::testing::Test {
protected:
    void SetUp() override {
        // Different sizes, so the output tells whose frame it carries.
        m_a = WriteIncident(m_s, "A", Filled(320, 200, Qt::blue));
        m_b = WriteIncident(m_s, "B", Filled(100, 50, Qt::darkGreen));
    }
    Scratch m_s;
    Incident m_a, m_b;
};

TEST_F(Parallel, PdfPairsEachHoldTheirOwnIncident) {
    for (int round = 0; round < kRounds; ++round) {
        const std::string pdfA = m_s.path("a.pdf"), pdfB = m_s.path("b.pdf");
        // The async policy is needed: with the default one the library may defer a run until
        // get(), and the pair would then run one after the other. Capturing by reference holds
        // because both results are collected before the round's variables go.
        auto a = std::async(std::launch::async, [&] {
            return RunTool(m_s, m_s.path("run-a"), {"pdf", m_a.json, "-o", pdfA});
        });
        auto b = std::async(std::launch::async, [&] {
            return RunTool(m_s, m_s.path("run-b"), {"pdf", m_b.json, "-o", pdfB});
        });
        const RunResult ra = a.get(), rb = b.get();
        ASSERT_EQ(ra.exitCode, 0) << "round " << round << ": " << ra.err;
        ASSERT_EQ(rb.exitCode, 0) << "round " << round << ": " << rb.err;
        for (const auto& [pdf, own, other, frame] :
             {std::tuple{pdfA, m_a.site, m_b.site, std::string("320x200")},
              std::tuple{pdfB, m_b.site, m_a.site, std::string("100x50")}}) {
            const RunResult text =
                RunProgram("/usr/bin/pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}, m_s.dir());
            const std::string words = Words(text.out);
            EXPECT_NE(words.find(own), std::string::npos) << "round " << round << ": " << words;
            EXPECT_EQ(words.find(other), std::string::npos) << "round " << round << ": " << words;
            // A multiset keeps equal sizes apart, so a frame embedded twice would show. For
            // incident A, 320x200 must occur once among exactly two images, the second being the
            // logo.
            const std::multiset<std::string> sizes = PdfImageSizes(pdf);
            EXPECT_EQ(sizes.count(frame), 1u)
                << "round " << round << ": not its own frame in " << pdf;
            EXPECT_EQ(sizes.size(), 2u)
                << "round " << round << ": frame and logo expected in " << pdf;
        }
        // The EXPECTs above do not end the test, so this stops at the first bad round instead of
        // repeating its failure.
        if (HasFailure())
            break;
    }
    EXPECT_FALSE(Exists(m_s.privateFolder() + "tempIncident.htm")) << "a report file stayed";
    // The dash after the user id matters: for uid 1000 the folder "tessarel-1000" may stay, while
    // a name with "tessarel-1000-" in it fails.
    for (const auto& entry : std::filesystem::directory_iterator(m_s.tmpdir()))
        EXPECT_EQ(
            entry.path().filename().string().find("tessarel-" + std::to_string(::geteuid()) + "-"),
            std::string::npos)
            << "a folder of a run's own stayed: " << entry.path();
}

using tessarel::test::ReadAll;

TEST_F(Parallel, MailPairsEachCarryTheirOwnIncident) {
    const QString mails = QString::fromStdString(m_s.path("mails"));
    QDir().mkpath(mails);
    // Held in an optional so that a constructor that throws becomes a test failure, and so that
    // the server can be ended before the mails are read.
    std::optional<SmtpServer> sink;
    try {
        sink.emplace("smtp_server.py", NumberedStoreArgs(mails.toStdString()));
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    ASSERT_TRUE(sink.has_value());
    const int port = sink->Port();
    ASSERT_GT(port, 0);
    const std::string server = "127.0.0.1:" + std::to_string(port);

    for (int round = 0; round < kRounds; ++round) {
        auto send = [&](const Incident& i, const std::string& run) {
            return RunTool(m_s, m_s.path(run),
                           {"mail", i.json, "--to", "ops@example.com", "--subject", i.site,
                            "--smtp-server", server, "--sender", "loss@example.com"});
        };
        auto a = std::async(std::launch::async, send, m_a, "run-a");
        auto b = std::async(std::launch::async, send, m_b, "run-b");
        const RunResult ra = a.get(), rb = b.get();
        ASSERT_EQ(ra.exitCode, 0) << "round " << round << ": " << ra.err;
        ASSERT_EQ(rb.exitCode, 0) << "round " << round << ": " << rb.err;
    }
    sink.reset();

    // Frames are compared as file bytes, so a part counts only if it carries the PNG unchanged,
    // not decoded and encoded again.
    const QByteArray frameA = ReadAll(m_a.frame), frameB = ReadAll(m_b.frame);
    int read = 0;
    // Files are numbered from 1 across all rounds. Within a pair either run may be stored first,
    // so the number does not tell whose mail it is.
    for (int n = 1; n <= 2 * kRounds; ++n) {
        const QString message = mails + QStringLiteral("/%1.eml").arg(n);
        const QString parts = mails + QStringLiteral("/parts-%1").arg(n);
        QDir().mkpath(parts);
        const std::string json = ReadMail("report", message.toStdString(), parts.toStdString(),
                                          std::chrono::seconds(20));
        const QJsonObject mail = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        ASSERT_FALSE(mail.isEmpty()) << "mail " << n << " unreadable";
        ++read;
        // The subject decides which incident the mail should hold; anything but A's site is held
        // against B.
        const bool isA = mail.value("subject").toString() == QString::fromStdString(m_a.site);
        const std::string own = isA ? m_a.site : m_b.site;
        const std::string other = isA ? m_b.site : m_a.site;
        const std::string html = mail.value("html").toString().toStdString();
        EXPECT_NE(html.find(own), std::string::npos) << "mail " << n;
        EXPECT_EQ(html.find(other), std::string::npos)
            << "mail " << n << " shows the other incident";
        bool ownFrame = false, otherFrame = false;
        // All parts are looked at, since the logo may come before the frame and matches neither.
        for (const QJsonValue& part : mail.value("parts").toArray()) {
            const QByteArray bytes =
                ReadAll(part.toObject().value("path").toString().toStdString());
            ownFrame = ownFrame || bytes == (isA ? frameA : frameB);
            otherFrame = otherFrame || bytes == (isA ? frameB : frameA);
        }
        EXPECT_TRUE(ownFrame) << "mail " << n << " (" << own << ") lacks its frame";
        EXPECT_FALSE(otherFrame) << "mail " << n << " (" << own << ") carries the other's frame";
    }
    EXPECT_EQ(read, 2 * kRounds);
}

} // namespace
