// CMapiMail through the real mail-transport plug-in: msmtp as the sendmail program relays into
// an SMTP server on loopback, and the message that arrives is parsed with Python's email
// module.
#include "mail.h"
#include "mail_test_support.h"
#include "mapimail.h"
#include "qstringconversion.h"
#include "qt_bytes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace tessarel::mailtest;

namespace {

using tessarel::test::ReadAll;

// Returns true once the bytes are written and the mode is set. Truncate empties an older file of
// the same name, so none of its tail survives. A file that cannot be opened, a short write or a
// refused mode gives false, which the callers turn into a fatal failure.
bool WriteAll(const QString& path, const QByteArray& bytes, QFile::Permissions mode) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return f.setPermissions(mode);
}

// Needs TMPDIR in the environment, since the configuration, the wrapper script, the stored mail
// and the parsed parts all live below that folder.
class MapiMailEndToEndTest : public ::testing::Test {
protected:
    // The order matters: the server must be running before the msmtp configuration is written,
    // because its port goes into that file, and the wrapper script in turn names the
    // configuration. A fatal failure here skips the test body, while TearDown still runs.
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        ASSERT_TRUE(tmp && *tmp);
        folder = QString::fromUtf8(tmp);
        ASSERT_TRUE(QDir(folder).mkpath("received"));
        ASSERT_TRUE(QDir(folder).mkpath("parsed"));

        // An exception from the constructor is recorded with its text and leaves the pointer null,
        // so the assertion that follows ends the set-up.
        try {
            server = std::make_unique<tessarel::test::SmtpServer>(
                "smtp_server.py",
                tessarel::test::NumberedStoreArgs((folder + "/received").toStdString()));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_TRUE(server) << "the SMTP server did not start";
        ASSERT_TRUE(server->Port() > 0) << "the SMTP server did not say its port";
        const int port = server->Port();
        ASSERT_GT(port, 0);

        const QString config = folder + "/msmtprc";
        ASSERT_TRUE(WriteAll(config,
                             QStringLiteral("account default\nhost 127.0.0.1\nport %1\n"
                                            "auth off\ntls off\nfrom sender@example.test\n")
                                 .arg(port)
                                 .toUtf8(),
                             QFile::ReadOwner | QFile::WriteOwner));
        // The script puts the test's own configuration before whatever arguments the plug-in
        // passes. The quoted "$@" keeps each argument whole, and exec lets msmtp take the place of
        // the shell, so its exit status is what the caller sees. Without ExeOwner the script could
        // not be started.
        const QString wrapper = folder + "/sendmail";
        ASSERT_TRUE(WriteAll(
            wrapper,
            QStringLiteral("#!/bin/sh\nexec /usr/bin/msmtp -C '%1' \"$@\"\n").arg(config).toUtf8(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ::setenv("TESSAREL_SENDMAIL", wrapper.toUtf8().constData(), 1);
        ::setenv("TESSAREL_MAIL_FROM", "Tessarel Test <sender@example.test>", 1);
        ::setenv("TESSAREL_CONTACTS", (folder + "/no-contacts.vcf").toUtf8().constData(), 1);
    }

    void TearDown() override { server.reset(); }

    QString folder;
    std::unique_ptr<tessarel::test::SmtpServer> server;
};

TEST_F(MapiMailEndToEndTest, MessageArrivesForAllRecipientsWithBothAttachments) {
    // An image with every byte value, and a UTF-16 page like the report's e-mail copy.
    QByteArray image;
    // Since 37 is odd, each run of 256 steps meets every byte value once. The term i / 256 shifts
    // each run by one: i = 0 gives 0, while i = 256 gives 9472 + 1, whose low byte is 1.
    for (int i = 0; i < 4096; ++i)
        image.append(static_cast<char>((i * 37 + i / 256) & 0xFF));
    const QString page =
        QStringLiteral("<html><body>Vorfall \u00fcberwacht\r\n.\r\n</body></html>");
    // Two bytes per UTF-16 unit, without a byte order mark. Characters such as "V" contribute a
    // zero byte, so the page survives only if the transport treats attachments as binary.
    const QByteArray pageBytes(reinterpret_cast<const char*>(page.utf16()), page.size() * 2);
    const QString imagePath = folder + "/image.jpg";
    const QString pagePath = folder + "/tempEmail.htm";
    ASSERT_TRUE(WriteAll(imagePath, image, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(WriteAll(pagePath, pageBytes, QFile::ReadOwner | QFile::WriteOwner));
    const CString attachments = tessarel::FromQString(imagePath + ";" + pagePath);

    QWidget owner;
    FeedbackSpy spy;
    // Declared outside the block because it is still needed after the client has been destroyed
    // and has logged off.
    int number = 0;
    {
        CMapiMail mail(&owner);
        ASSERT_NE(g_hMapiModule, nullptr) << "the plug-in did not load";
        number = mail.Send(u"to1@example.test", u"cc1@example.test", u"bcc1@example.test",
                           "Incident Report", "See the attached report.\r\n", attachments);
    }
    EXPECT_EQ(number, g_nSendCount);
    ASSERT_GT(number, 0);
    ASSERT_TRUE(WaitUntil([&] { return !spy.seen.empty(); }, 10000)) << "nothing was posted";
    EXPECT_EQ(spy.seen[0], (Feedback{&owner, SUCCESS_SUCCESS, number}));

    // The server is new for each test, so the first message has the number 1. Only the .eml is
    // waited for; the envelope is read straight after, which relies on the .json being complete by
    // then.
    const QString stored = folder + "/received/1";
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(stored + ".eml"); }, 20000))
        << "no message arrived";
    const QJsonObject envelope = QJsonDocument::fromJson(ReadAll(stored + ".json")).object();
    QStringList recipients;
    for (const auto& r : envelope["rcpt_tos"].toArray())
        recipients << r.toString();
    // Sorting makes the check independent of the order in which the recipients were handed over.
    // The envelope must name the Bcc recipient, although the message itself must not.
    recipients.sort();
    EXPECT_EQ(recipients.join(',').toStdString(),
              "bcc1@example.test,cc1@example.test,to1@example.test");

    const tessarel::test::RunResult parse =
        tessarel::test::RunMailReader("headers", (stored + ".eml").toStdString(),
                                      (folder + "/parsed").toStdString(), std::chrono::seconds(20));
    ASSERT_TRUE(parse.finished) << "the parser did not finish";
    ASSERT_EQ(parse.exitCode, 0) << parse.err;
    const QJsonObject message =
        QJsonDocument::fromJson(QByteArray::fromStdString(parse.out)).object();
    ASSERT_FALSE(message.isEmpty()) << "the parser printed no JSON";

    // A key that is absent yields an empty array and so an empty string, which is why the bcc
    // check below also holds when there is no such header.
    auto joined = [&](const char* key) {
        QStringList values;
        for (const auto& v : message[key].toArray())
            values << v.toString();
        return values.join('|').toStdString();
    };
    EXPECT_NE(joined("to").find("to1@example.test"), std::string::npos) << joined("to");
    EXPECT_NE(joined("cc").find("cc1@example.test"), std::string::npos) << joined("cc");
    EXPECT_EQ(joined("bcc"), "") << "a Bcc header reveals the hidden recipient";
    EXPECT_EQ(ReadAll(stored + ".eml").indexOf("bcc1@example.test"), -1)
        << "the hidden recipient appears in the message";
    EXPECT_EQ(message["subject"].toString().toStdString(), "Incident Report");
    EXPECT_NE(message["body"].toString().indexOf("See the attached report."), -1);

    const QJsonArray parts = message["attachments"].toArray();
    ASSERT_EQ(parts.size(), 2);
    // The bytes are held by reference to the arrays built above, so nothing is copied. The rows
    // stand in the order of the attachment list, and the parts must arrive in that order.
    const struct {
        const char* name;
        const QByteArray& bytes;
    } expected[] = {{"image.jpg", image}, {"tempEmail.htm", pageBytes}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const QJsonObject part = parts[i].toObject();
        EXPECT_EQ(part["filename"].toString().toStdString(), expected[i].name);
        const QByteArray got = ReadAll(part["path"].toString());
        EXPECT_EQ(got.size(), expected[i].bytes.size());
        EXPECT_TRUE(got == expected[i].bytes) << "the attachment changed on the way";
    }
}

} // namespace
