// One mail holding the table of hidden forms (hidden_forms.h), read back by Python's email
// package: the web engine renders its HTML part, and the plain-text part must show the same
// words, the ones the engine shows and no other. The engine also confirms each row of the table.

#include "cdotest.h"
#include "hidden_forms.h"
#include "modal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <sys/stat.h>

namespace tessarel::cdotest {
namespace {

// What the engine shows of html: its own text of the rendered page.
std::string EngineText(const QString& html, const QString& folder) {
    QWebEngineView view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    view.resize(1000, 4000);
    view.show();
    view.setHtml(html, QUrl::fromLocalFile(folder + "/"));
    if (!test::WaitUntil([&] { return loaded; }, 30000))
        return {};
    QString text;
    bool done = false;
    view.page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    test::WaitUntil([&] { return done; }, 10000);
    return text.toStdString();
}

bool Has(const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

TEST_F(CdoTest, TheMailsTwoPartsShowWhatTheEngineShows) {
    std::string body;
    for (const HiddenForm& row : HiddenForms())
        body += "<div>" + row.html + "</div>\n";
    const std::string page =
        "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
    cdo::Message message;
    Prepare(message, CString::FromUtf8(page));
    const std::string eml = m_dir.file("hidden.eml");
    WriteBytes(eml, message.GetStream());
    ::mkdir(m_dir.file("parts").c_str(), 0700);
    const QJsonObject mail =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(ReadMail("report", eml, m_dir.file("parts"))))
            .object();
    const std::string text = mail["text"].toString().toStdString();
    const QString html = mail["html"].toString();
    ASSERT_FALSE(text.empty()) << "no plain-text part";
    ASSERT_FALSE(html.isEmpty()) << "no HTML part";

    const std::string shown = EngineText(html, QString::fromStdString(m_dir.path()));
    ASSERT_FALSE(shown.empty()) << "the engine rendered nothing";
    const std::vector<std::string> engineWords = Words(shown);
    const std::vector<std::string> textWords = Words(text);
    for (const HiddenForm& row : HiddenForms()) {
        for (const std::string& w : row.shown) {
            EXPECT_TRUE(Has(engineWords, w)) << row.name << ": the engine does not show " << w;
            EXPECT_TRUE(Has(textWords, w)) << row.name << ": the plain text lacks " << w;
        }
        for (const std::string& w : row.hidden) {
            EXPECT_FALSE(Has(engineWords, w)) << row.name << ": the engine shows " << w;
            EXPECT_FALSE(Has(textWords, w)) << row.name << ": the plain text shows " << w;
        }
    }
    // Beyond the table's own words: the two agree on every word either holds.
    for (const std::string& w : textWords)
        EXPECT_TRUE(Has(engineWords, w)) << "only the plain text shows " << w;
    for (const std::string& w : engineWords)
        EXPECT_TRUE(Has(textWords, w)) << "only the engine shows " << w;
    if (const char* keep = std::getenv("TESSAREL_TEST_SHOT_DIR")) {
        WriteBytes(std::string(keep) + "/hidden-forms.eml", ReadBytes(eml));
        WriteBytes(std::string(keep) + "/hidden-forms.engine.txt", shown);
        WriteBytes(std::string(keep) + "/hidden-forms.plain.txt", text);
    }
}

} // namespace
} // namespace tessarel::cdotest
