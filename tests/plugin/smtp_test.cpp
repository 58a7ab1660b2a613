// End to end: MAPISendMail through real msmtp in sendmail mode into a real SMTP server on
// loopback, the received message read back with Python's email package.

#include "plugin_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <set>

using namespace tessarel::plugintest;
using namespace std::chrono_literals;

namespace {

// Sends messages through the plugin's sendMail and checks what a mail server on loopback received.
// Before a test body runs, the fixture starts the server, writes an msmtp configuration and a
// sendmail wrapper into a temporary directory, and points the plugin at them through environment
// variables. The server stores the envelope as msg-N.json and the message as msg-N.eml. The tests
// wait for the JSON before they read the .eml, which inspect() turns into a JSON object.
// Attachments are compared byte for byte with the files that were sent.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kMsmtp = "/usr/bin/msmtp";

std::string Utf8(const QString& s) {
    return s.toStdString();
}

// A real PNG whose bytes also hold CR, LF, NUL and "." lines somewhere in the compressed data.
std::string MakePng() {
    QImage image(64, 48, QImage::Format_ARGB32);
    // Multiplication binds tighter than &, so green is ((x ^ y) * 5) & 0xff: 63 * 5 = 315 wraps to
    // 59. Blue needs no mask, because y stops at 47 and 47 * 5 = 235.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) & 0xff, (x ^ y) * 5 & 0xff, y * 5, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The size has to be given. A PNG has zero bytes right behind its 8-byte signature, and a
    // string built from the bare pointer would end there.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The report page as the viewer writes it: UTF-16 little-endian, no byte-order mark.
std::string MakeUtf16Html() {
    const QString page =
        QStringLiteral("<html><head><meta charset=\"utf-16\"><title>Überwachung</title></head>\r\n"
                       "<body><p>Kasse 3 – Vorfall €12,50</p>\r\n.\r\n</body></html>\r\n");
    std::string bytes;
    // Low byte first: the euro sign U+20AC becomes AC 20. The "." line turns into 2E 00 between
    // two-byte line ends, so the bytes hold text and zeros mixed.
    for (QChar c : page) {
        bytes += static_cast<char>(c.unicode() & 0xff);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

class SmtpEndToEndTest : public ::testing::Test {
protected:
    // A fatal assertion here ends the set-up and keeps the test body from running, so the tests
    // may rely on the server and the wrapper being in place.
    void SetUp() override {
        ASSERT_NE(Plugin().sendMail, nullptr);
        // make test installs it (deps/debian-packages.txt): a machine without it fails here
        // rather than passing without the end-to-end send.
        ASSERT_TRUE(fs::exists(kMsmtp)) << kMsmtp
                                        << " is missing: install the Debian package "
                                           "msmtp (make deps)";
        fs::create_directory(dir / "received");
        std::vector<std::string> args = JsonStoreArgs(dir / "received", "msg-", "json");
        args.insert(args.end(), {"--hostname", "sink.test"});
        // Stays empty when the constructor or Port() throws. The catch reports the reason, and the
        // assertion below then stops the set-up before the port is dereferenced.
        std::optional<std::string> port;
        try {
            server = std::make_unique<SmtpServer>("smtp_server.py", args);
            port = std::to_string(server->Port());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_TRUE(port && !port->empty()) << "the SMTP server did not start";

        // Written after the server has started, because the port is known only then. The timeout
        // of 20 seconds lies well under the 120 seconds of the HangGuard, so msmtp can give up by
        // itself first.
        WriteFile(dir / "msmtprc",
                  "defaults\nauth off\ntls off\nsyslog off\n"
                  "account default\nhost 127.0.0.1\nport " +
                      *port + "\ntimeout 20\n",
                  fs::perms(0600));
        // exec makes msmtp take the place of the shell, so its input and exit status are those of
        // the script. "$@" hands on the plugin's arguments unchanged. The configuration path
        // stands in single quotes, so it may hold spaces but no single quote.
        WriteFile(dir / "sendmail",
                  "#!/bin/sh\nexec " + std::string(kMsmtp) + " -C '" + (dir / "msmtprc").string() +
                      "' \"$@\"\n",
                  fs::perms(0755));
        env.set("TESSAREL_SENDMAIL", (dir / "sendmail").string());
        env.set("TESSAREL_MAIL_FROM", "Tessarel Reports <reports@example.com>");
        // The fixture never creates this file; the variable keeps the run apart from any value
        // inherited from the environment, as does the unset below.
        env.set("TESSAREL_CONTACTS", (dir / "no-contacts.vcf").string());
        env.unset("TESSAREL_SENDMAIL_TIMEOUT");
    }

    // The n-th received message as Python's email package sees it.
    QJsonObject inspect(int n) {
        const fs::path eml = dir / "received" / ("msg-" + std::to_string(n) + ".eml");
        const fs::path parts = dir / ("parts-" + std::to_string(n));
        // One directory per message, so that the parts saved for different messages cannot
        // overwrite one another.
        fs::create_directory(parts);
        const std::string out = ReadMail("addresses", eml, parts, 60s);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
        // ASSERT cannot be used in a function that returns a value. After a parse error the result
        // is an empty object, and the caller's checks fail on its missing fields.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
        return doc.object();
    }

    // Members are destroyed in reverse order, so the server goes before the directory it stores
    // messages in. Keep dir declared first.
    TempDir dir;
    EnvGuard env;
    std::unique_ptr<SmtpServer> server;
};

TEST_F(SmtpEndToEndTest, MessageWithCcBccAndTwoAttachmentsArrivesIntact) {
    const std::string png = MakePng();
    const std::string html = MakeUtf16Html();
    WriteFile(dir / "frame.png", png);
    WriteFile(dir / "tempEmail.htm", html);
    const std::string subject = "Überwachung: Vorfall an Kasse 3";
    // A line with a single dot is how SMTP marks the end of a message. It arrives only if the
    // sending side escapes it and the receiving side undoes that.
    const std::string note = "Guten Tag,\r\n\r\nim Anhang der Bericht über den Vorfall.\r\n.\r\n"
                             "Mit freundlichen Grüßen";

    MessageBuilder mail;
    mail.subject(subject)
        .note(note)
        .recipient(MAPI_TO, "Anna Beispiel", "SMTP:anna@example.com")
        .recipient(MAPI_CC, "Jürgen Müller", "SMTP:juergen@example.org")
        .recipient(MAPI_BCC, "Geheim", "SMTP:hidden@example.net")
        .attach(dir / "frame.png")
        .attach(dir / "tempEmail.htm", "Bericht Überwachung.htm");

    LHANDLE session = 0;
    ASSERT_EQ(Plugin().logon(0, nullptr, nullptr, MAPI_LOGON_UI | MAPI_NEW_SESSION, 0, &session),
              SUCCESS_SUCCESS);
    ULONG result;
    {
        HangGuard guard(120s, "MAPISendMail through msmtp");
        // The result is kept rather than asserted here, since a failed assertion would leave the
        // test without the logoff.
        result = Plugin().sendMail(session, 0, &mail.message(), 0, 0);
    }
    EXPECT_EQ(Plugin().logoff(session, 0, 0, 0), SUCCESS_SUCCESS);
    ASSERT_EQ(result, SUCCESS_SUCCESS);
    // The .eml is read without a wait of its own, so this relies on it being complete once the
    // JSON file is there.
    ASSERT_TRUE(WaitForFile(dir / "received" / "msg-1.json", 30s)) << "nothing arrived";

    const QJsonObject envelope =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(ReadBytes(dir / "received" / "msg-1.json")))
            .object();
    // A set, so the order of the recipients does not matter. The Bcc address must be in the
    // envelope, or its owner would get no mail, and yet be absent from the message itself.
    std::set<std::string> recipients;
    for (const QJsonValue& v : envelope["rcpt_tos"].toArray())
        recipients.insert(Utf8(v.toString()));
    EXPECT_EQ(recipients, (std::set<std::string>{"anna@example.com", "juergen@example.org",
                                                 "hidden@example.net"}));
    EXPECT_EQ(Utf8(envelope["mail_from"].toString()), "reports@example.com");

    const std::string raw = ReadBytes(dir / "received" / "msg-1.eml");
    EXPECT_EQ(raw.find("hidden@example.net"), std::string::npos)
        << "the Bcc recipient shows in the message";

    const QJsonObject m = inspect(1);
    // The lookup is case-sensitive and counts on header names listed in lower case.
    const QJsonArray names = m["header_names"].toArray();
    EXPECT_FALSE(names.contains(QStringLiteral("bcc"))) << "a Bcc header arrived";
    EXPECT_TRUE(m["defects"].toArray().isEmpty())
        << QJsonDocument(m["defects"].toArray()).toJson().toStdString();
    EXPECT_EQ(Utf8(m["subject"].toString()), subject);
    EXPECT_EQ(Utf8(m["from"].toString()), "Tessarel Reports <reports@example.com>");
    EXPECT_EQ(m["to"].toArray(), QJsonArray{QStringLiteral("anna@example.com")});
    EXPECT_EQ(m["to_names"].toArray(), QJsonArray{QStringLiteral("Anna Beispiel")});
    EXPECT_EQ(m["cc"].toArray(), QJsonArray{QStringLiteral("juergen@example.org")});
    EXPECT_EQ(Utf8(m["text_charset"].toString()), "utf-8");
    // SMTP carries CR LF; the note's line breaks are what counts.
    std::string text =
        Utf8(m["text"].toString().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    std::string expectedText = "Guten Tag,\n\nim Anhang der Bericht über den Vorfall.\n.\n"
                               "Mit freundlichen Grüßen";
    // Forgives one newline at the end of the received text, as the note itself ends without one.
    if (!text.empty() && text.back() == '\n' && expectedText.back() != '\n')
        text.pop_back();
    EXPECT_EQ(text, expectedText) << Visible(text);

    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    const QJsonObject first = attachments[0].toObject();
    const QJsonObject second = attachments[1].toObject();
    EXPECT_EQ(Utf8(first["filename"].toString()), "frame.png");
    EXPECT_EQ(Utf8(first["content_type"].toString()), "image/png");
    EXPECT_EQ(Utf8(first["transfer_encoding"].toString()), "base64");
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(ReadBytes(Utf8(first["saved"].toString())) == png) << "PNG bytes differ";
    EXPECT_EQ(Utf8(second["filename"].toString()), "Bericht Überwachung.htm");
    EXPECT_EQ(Utf8(second["content_type"].toString()), "text/html");
    // The page has no byte-order mark, so the charset must name the byte order itself. With a
    // mark, plain utf-16 is expected, as in the page-bom.htm row of the next test.
    EXPECT_EQ(Utf8(second["charset"].toString()), "utf-16le");
    EXPECT_EQ(Utf8(second["transfer_encoding"].toString()), "base64");
    EXPECT_TRUE(ReadBytes(Utf8(second["saved"].toString())) == html) << "HTML bytes differ";
}

// The type a recipient's mail program sees for each kind of file, sniffed from its bytes.
TEST_F(SmtpEndToEndTest, AttachmentTypesComeFromTheirContent) {
    struct Kind {
        const char* file;
        std::string bytes;
        const char* type;
        const char* charset; // "" for none
    };
    const std::string utf16Bom = std::string("\xFF\xFE", 2) + MakeUtf16Html();
    // File names mislead or say nothing on purpose: frame.dat is a PNG, and notes.png is text that
    // must not become image/png. The JPEG row gives its length, 11, because its header holds zero
    // bytes that would otherwise end the string.
    const std::vector<Kind> kinds{
        {"frame.dat", MakePng(), "image/png", ""},
        {"photo.bin", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + "rest", "image/jpeg", ""},
        {"anim", "GIF89a\x01\0\x01\0rest", "image/gif", ""},
        {"page.txt", "\xEF\xBB\xBF<!DOCTYPE html>\n<html><body>Grüße</body></html>\n", "text/html",
         "utf-8"},
        {"page-bom.htm", utf16Bom, "text/html", "utf-16"},
        {"report.pdf.tmp", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", "application/pdf", ""},
        {"notes.png", "just some text, not a picture\n", "application/octet-stream", ""},
        {"empty.htm", "", "application/octet-stream", ""},
    };
    MessageBuilder mail;
    mail.subject("Types").note("n").to("anna@example.com");
    for (const Kind& k : kinds) {
        WriteFile(dir / k.file, k.bytes);
        mail.attach(dir / k.file);
    }
    {
        HangGuard guard(120s, "MAPISendMail through msmtp");
        // Session 0 sends without a logon before it.
        ASSERT_EQ(Plugin().sendMail(0, 0, &mail.message(), 0, 0), SUCCESS_SUCCESS);
    }
    ASSERT_TRUE(WaitForFile(dir / "received" / "msg-1.json", 30s)) << "nothing arrived";
    const QJsonArray attachments = inspect(1)["attachments"].toArray();
    // Must be fatal, since the loop pairs attachment i with row i.
    ASSERT_EQ(attachments.size(), static_cast<qsizetype>(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i) {
        const QJsonObject a = attachments[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(Utf8(a["filename"].toString()), kinds[i].file);
        EXPECT_EQ(Utf8(a["content_type"].toString()), kinds[i].type) << kinds[i].file;
        EXPECT_EQ(Utf8(a["charset"].toString()), kinds[i].charset) << kinds[i].file;
        EXPECT_TRUE(ReadBytes(Utf8(a["saved"].toString())) == kinds[i].bytes)
            << kinds[i].file << ": bytes differ";
    }
}

TEST_F(SmtpEndToEndTest, UnreachableServerIsAFailure) {
    // The configuration still names the port the server had, so msmtp is started as usual and
    // fails at the connection.
    server.reset();
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    HangGuard guard(120s, "MAPISendMail through msmtp");
    EXPECT_EQ(Plugin().sendMail(0, 0, &mail.message(), 0, 0), static_cast<ULONG>(MAPI_E_FAILURE));
}

} // namespace
