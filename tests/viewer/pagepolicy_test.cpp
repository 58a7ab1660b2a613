// What the report page lets through, the one rule the window's view and the tool's PDFs take:
// its own document (and jumps within it) in the main frame, the report scheme and local pages
// for everything else, nothing from the network.
#include "pagepolicy.h"
#include "reportscheme.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

namespace {

struct PolicyCase {
    const char* name;
    const char* url; // @R@ stands for the report scheme
    bool mainFrame;
    bool accepted;
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

QUrl Url(const char* text) {
    return QUrl(QString::fromUtf8(text).replace(QStringLiteral("@R@"),
                                                QString::fromLatin1(tessarel::kReportScheme)));
}

class ReportPagePolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(ReportPagePolicy, LetsThroughOnlyItsOwnPageAndLocalResources) {
    const PolicyCase& c = GetParam();
    const QUrl shown = Url("@R@:/tmp/tessarel-1/tempIncident.htm");
    EXPECT_EQ(tessarel::ReportPageAccepts(Url(c.url), c.mainFrame, shown), c.accepted)
        << Url(c.url).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportPagePolicy,
    ::testing::Values(
        PolicyCase{"main_frame_the_shown_page", "@R@:/tmp/tessarel-1/tempIncident.htm", true, true},
        PolicyCase{"main_frame_a_jump_within_it", "@R@:/tmp/tessarel-1/tempIncident.htm#top", true,
                   true},
        PolicyCase{"main_frame_another_report_file", "@R@:/tmp/tessarel-1/other.htm", true, false},
        PolicyCase{"main_frame_about_blank", "about:blank", true, false},
        PolicyCase{"main_frame_a_web_page", "http://127.0.0.1:9/x", true, false},
        PolicyCase{"main_frame_a_local_file", "file:///tmp/tessarel-1/tempIncident.htm", true,
                   false},
        PolicyCase{"resource_of_the_report_scheme", "@R@:/tmp/tessarel-1/logo.png", false, true},
        PolicyCase{"resource_a_local_file", "file:///tmp/frame.jpg", false, true},
        PolicyCase{"resource_data", "data:image/png;base64,iVBORw0KGgo=", false, true},
        PolicyCase{"resource_about_blank", "about:blank", false, true},
        PolicyCase{"resource_http", "http://127.0.0.1:9/x.png", false, false},
        PolicyCase{"resource_https", "https://example.com/x.png", false, false},
        PolicyCase{"resource_ftp", "ftp://example.com/x.png", false, false},
        PolicyCase{"resource_javascript", "javascript:alert(1)", false, false}),
    tessarel::test::RowName());

} // namespace
