// The report window's status line flags a frame or till time in the hour a clock change repeats
// or skips, in the zone the host gives (or TESSAREL_TIME_ZONE's); on a normal day it stays
// hidden, and the page is the same either way.
#include "report_window.h"
#include "row_name.h"
#include "scratch.h"
#include "source_dir.h"
#include "temp_folder.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using tessarel::test::RunLoaded;
using tessarel::test::SourceDir;

namespace {

struct StatusRow {
    const char* name;
    const char16_t* timeZone;    // the host's; null: none
    const char* environmentZone; // TESSAREL_TIME_ZONE; null: unset
    const char16_t* date;
    const char16_t* frameTime;
    const char16_t* frameTimeUtc; // null: none
    const char* said;             // in the status line; "" when it must stay hidden
};

void PrintTo(const StatusRow& row, std::ostream* os) {
    *os << row.name;
}

const StatusRow kRows[] = {
    {"normal_day", u"Europe/Berlin", nullptr, u"2026-07-14", u"14:32:07", nullptr, ""},
    {"repeated_hour", u"Europe/Berlin", nullptr, u"2026-10-25", u"02:30:07", nullptr,
     "Frame Time 2026-10-25 02:30:07 falls in the hour that repeats when the clocks go back in "
     "Europe/Berlin"},
    {"repeated_hour_settled", u"Europe/Berlin", nullptr, u"2026-10-25", u"02:30:07",
     u"2026-10-25T01:30:07Z", "the UTC time given makes it 2026-10-25 02:30:07 CET (UTC+01:00)"},
    {"skipped_hour", u"Europe/Berlin", nullptr, u"2026-03-29", u"02:30:07", nullptr,
     "does not exist in Europe/Berlin"},
    // What a host that calls the exported functions gets: the zone from the environment.
    {"skipped_hour_in_the_environments_zone", nullptr, "America/New_York", u"2026-03-08",
     u"02:30:07", nullptr, "does not exist in America/New_York"},
    // The suite's TZ is UTC, which changes no clock.
    {"no_zone_given", nullptr, nullptr, u"2026-10-25", u"02:30:07", nullptr, ""},
};

class TimesStatus : public ::testing::TestWithParam<StatusRow> {};

TEST_P(TimesStatus, FlaggedInTheStatusLine) {
    const StatusRow& row = GetParam();
    tessarel::test::Scratch scratch;
    tessarel::test::EnvGuard env;
    if (row.environmentZone)
        env.set("TESSAREL_TIME_ZONE", row.environmentZone);
    else
        env.unset("TESSAREL_TIME_ZONE");
    const tessarel::test::SampleIncident sample(SourceDir());
    tessarel::IncidentArgs args = sample.Args();
    args.date = row.date;
    args.frameTime = row.frameTime;
    args.transactionTime = row.frameTime;
    args.timeZone = row.timeZone;
    args.frameTimeUtc = row.frameTimeUtc;
    CReportDlg dlg(args, nullptr);
    bool shown = false;
    std::string text, page;
    RunLoaded(dlg, [&] {
        auto* status = dlg.findChild<QLabel*>(QStringLiteral("saveStatus"));
        ASSERT_NE(status, nullptr);
        shown = status->isVisible();
        text = status->text().toStdString();
        page = dlg.m_strReportHtml.ToUtf8();
        // The window as the operator sees it, page included (the screen's pixels, where there is
        // a screen to take them from), for a person to look at.
        if (const char* folder = std::getenv("TESSAREL_SCREENSHOT_DIR"); folder && *folder) {
            const QRect r = dlg.frameGeometry();
            QImage shot;
            // The engine paints the page a moment after it has loaded: wait for its first dark
            // pixel, for a while.
            tessarel::test::WaitUntil(
                [&] {
                    shot =
                        dlg.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
                    if (shot.isNull())
                        return true;
                    const QRect page = dlg.m_browser->geometry().translated(
                        dlg.geometry().topLeft() - r.topLeft());
                    for (int y = page.top(); y < page.bottom(); y += 3)
                        for (int x = page.left(); x < page.right(); x += 3)
                            if (qGray(shot.pixel(x, y)) < 128)
                                return true;
                    return false;
                },
                10000);
            if (shot.isNull())
                shot = dlg.grab().toImage();
            shot.save(QString::fromStdString(std::string(folder) + "/times-" + row.name + ".png"));
        }
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(shown, *row.said != '\0') << "[" << text << "]";
    EXPECT_NE(text.find(row.said), std::string::npos) << "[" << text << "]";
    // The page shows the host's texts as given: no zone, no UTC time.
    EXPECT_NE(page.find(tessarel::Utf16ToUtf8(row.frameTime)), std::string::npos);
    EXPECT_EQ(page.find("UTC"), std::string::npos);
    EXPECT_EQ(page.find("Europe/"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, TimesStatus, ::testing::ValuesIn(kRows), tessarel::test::RowName());

} // namespace
