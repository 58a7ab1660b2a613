/*
 * Checks the probes that report a Windows version class, an engine version and the state of the
 * internet connection, through tables of rows and a few single cases. The ForTesting setters
 * replace the system's answers with lambdas, and what they set outlives the call, so the fixtures
 * undo it in TearDown. Passing {} hands over an empty function, after which tests such as
 * LinuxReportsClass8 and IsTheEngineVersion expect the real answer. Several of the lambdas hold
 * references to locals of the test body, so they have to be dropped before another test calls a
 * probe.
 */
#include "probes.h"
#include "row_name.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// ---- Windows version classes -------------------------------------------------------------

struct OsRow {
    const char* name;
    // GoogleTest finds this overload by argument-dependent lookup, so a failing row is printed by
    // its name and not as a dump of the struct's bytes.
    friend void PrintTo(const OsRow& r, std::ostream* os) { *os << r.name; }
    UINT platform;
    UINT major;
    UINT minor;
    // 0 stands for a combination without a class, such as platform 1 with version 4.3.
    UINT expected;
};

class OsVersionClassTable : public ::testing::TestWithParam<OsRow> {};

TEST_P(OsVersionClassTable, Classifies) {
    const OsRow& r = GetParam();
    EXPECT_EQ(tessarel::OsVersionClass(r.platform, r.major, r.minor), r.expected)
        << "platform " << r.platform << ", version " << r.major << "." << r.minor;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OsVersionClassTable,
    ::testing::Values(OsRow{"win32s_0_0", 0, 0, 0, 0}, OsRow{"win32s_4_0", 0, 4, 0, 0},
                      OsRow{"win32s_6_1", 0, 6, 1, 0}, OsRow{"win95_4_0", 1, 4, 0, 1},
                      OsRow{"win98_4_10", 1, 4, 10, 2}, OsRow{"winme_4_90", 1, 4, 90, 3},
                      OsRow{"win9x_4_3", 1, 4, 3, 0}, OsRow{"win9x_4_11", 1, 4, 11, 0},
                      OsRow{"win9x_5_0", 1, 5, 0, 0}, OsRow{"win9x_3_10", 1, 3, 10, 0},
                      OsRow{"nt_3_51", 2, 3, 51, 4}, OsRow{"nt_4_0", 2, 4, 0, 4},
                      OsRow{"nt_0_0", 2, 0, 0, 4}, OsRow{"nt_5_0", 2, 5, 0, 5},
                      OsRow{"nt_5_1", 2, 5, 1, 6}, OsRow{"nt_5_2", 2, 5, 2, 7},
                      OsRow{"nt_5_3", 2, 5, 3, 0}, OsRow{"nt_6_0", 2, 6, 0, 8},
                      OsRow{"nt_6_1", 2, 6, 1, 8}, OsRow{"nt_6_2", 2, 6, 2, 8},
                      OsRow{"nt_6_3", 2, 6, 3, 8}, OsRow{"nt_6_99", 2, 6, 99, 8},
                      OsRow{"nt_7_0", 2, 7, 0, 0}, OsRow{"nt_10_0", 2, 10, 0, 0},
                      OsRow{"platform3_6_1", 3, 6, 1, 0}, OsRow{"platform9_5_1", 9, 5, 1, 0}),
    tessarel::test::RowName());

class OsVersionSource : public ::testing::Test {
protected:
    void TearDown() override { tessarel::SetOsVersionSourceForTesting({}); }
};

TEST_F(OsVersionSource, LinuxReportsClass8) {
    EXPECT_EQ(GetOsVersionClass(), 8u);
}

TEST_F(OsVersionSource, ReportedVersionIsClassified) {
    // The fields are platform, major and minor, as in the row nt_5_1. The second source replaces
    // the first within one test, so an answer remembered from the first call would fail here.
    tessarel::SetOsVersionSourceForTesting([] { return tessarel::OsVersion{2, 5, 1}; });
    EXPECT_EQ(GetOsVersionClass(), 6u);
    tessarel::SetOsVersionSourceForTesting([] { return tessarel::OsVersion{2, 10, 0}; });
    EXPECT_EQ(GetOsVersionClass(), 0u);
}

// ---- Engine version ----------------------------------------------------------------------

struct VersionRow {
    const char* name;
    friend void PrintTo(const VersionRow& r, std::ostream* os) { *os << r.name; }
    // nullopt is a missing value and differs from an empty one: the first gives "3.00" and result
    // 0, the second gives "" and result 1.
    std::optional<CString> source;
    const char* expectedText;
    int expectedResult;
};

class IEVersionTable : public ::testing::TestWithParam<VersionRow> {
protected:
    void TearDown() override { tessarel::SetIEVersionSourceForTesting({}); }
};

TEST_P(IEVersionTable, ReadsText) {
    const VersionRow& r = GetParam();
    tessarel::SetIEVersionSourceForTesting([&] { return r.source; });
    // No row expects this text, so a call that leaves the string alone fails.
    CString version = u"untouched";
    const int result = GetIEVersion(&version);
    EXPECT_EQ(result, r.expectedResult);
    EXPECT_EQ(version.ToUtf8(), r.expectedText) << "text [" << version.ToUtf8() << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IEVersionTable,
    ::testing::Values(VersionRow{"no_value", std::nullopt, "3.00", 0},
                      VersionRow{"ie55", CString(u"5.50.4522.1800"), "5.50.4522.1800", 1},
                      VersionRow{"empty_value", CString(u""), "", 1},
                      VersionRow{"kept_untrimmed", CString(u" 6.0 "), " 6.0 ", 1}),
    tessarel::test::RowName());

TEST(IEVersion, IsTheEngineVersion) {
    CString version;
    EXPECT_EQ(GetIEVersion(&version), 1);
    // Compared with what the engine reports at run time, so an engine update needs no change here.
    EXPECT_EQ(version.ToUtf8(), std::string(qWebEngineChromiumVersion()));
    EXPECT_FALSE(version.IsEmpty());
}

// ---- Internet connection -----------------------------------------------------------------

struct ConnectionRow {
    const char* name;
    friend void PrintTo(const ConnectionRow& r, std::ostream* os) { *os << r.name; }
    std::vector<bool> answers; // what each ask of the connected state says, in order
    bool dialSucceeds;
    int expectedResult;
    // 1 when a connection was already there, 0 once a dial was tried, whether or not it succeeded.
    int expectedFlag;
    int expectedAsks;
    int expectedDials;
};

class ConnectionTable : public ::testing::TestWithParam<ConnectionRow> {
protected:
    void TearDown() override {
        tessarel::SetConnectedStateSourceForTesting({});
        tessarel::SetAutodialForTesting({});
    }
};

TEST_P(ConnectionTable, AsksTwiceThenDials) {
    const ConnectionRow& r = GetParam();
    int asks = 0;
    int dials = 0;
    tessarel::SetConnectedStateSourceForTesting([&] {
        // The size check comes first, so an ask beyond the list answers false and does not read
        // past its end. With {true}, a second ask would find asks at 1 and a size of 1;
        // expectedAsks then reports it.
        const bool up = asks < static_cast<int>(r.answers.size()) && r.answers[asks];
        ++asks;
        return up;
    });
    tessarel::SetAutodialForTesting([&] {
        ++dials;
        return r.dialSucceeds;
    });
    // -1 is neither of the expected flags, so a flag that was not written shows.
    int flag = -1;
    const int result = CheckInternetConnection(&flag);
    EXPECT_EQ(result != 0, r.expectedResult != 0) << "result " << result;
    EXPECT_EQ(flag, r.expectedFlag);
    EXPECT_EQ(asks, r.expectedAsks);
    EXPECT_EQ(dials, r.expectedDials);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConnectionTable,
    ::testing::Values(ConnectionRow{"up_at_first_ask", {true}, false, 1, 1, 1, 0},
                      ConnectionRow{"up_at_second_ask", {false, true}, false, 1, 1, 2, 0},
                      ConnectionRow{"none_dial_succeeds", {false, false}, true, 1, 0, 2, 1},
                      ConnectionRow{"none_dial_fails", {false, false}, false, 0, 0, 2, 1}),
    tessarel::test::RowName());

class Autodial : public ::testing::Test {
protected:
    void TearDown() override {
        tessarel::SetConnectedStateSourceForTesting({});
        tessarel::SetAutodialWaitForTesting(std::chrono::milliseconds(5000));
    }
};

TEST_F(Autodial, ReportsAConnectionThatComesUpWhileWaiting) {
    int asks = 0;
    // Asks 1 to 4 say no and the fifth says yes. Two asks come before the dial, as ConnectionTable
    // shows, so the connection appears during the wait that follows.
    tessarel::SetConnectedStateSourceForTesting([&] { return ++asks > 4; });
    tessarel::SetAutodialWaitForTesting(std::chrono::milliseconds(3000));
    int flag = -1;
    EXPECT_NE(CheckInternetConnection(&flag), 0);
    EXPECT_EQ(flag, 0) << "a dial was started, so the caller hangs up";
    EXPECT_GE(asks, 5);
}

TEST_F(Autodial, FailsWhenNoConnectionComesUp) {
    tessarel::SetConnectedStateSourceForTesting([] { return false; });
    tessarel::SetAutodialWaitForTesting(std::chrono::milliseconds(300));
    // Called directly first, then through CheckInternetConnection, so the 300 ms wait can run
    // twice in this test.
    EXPECT_EQ(InternetAutodial(INTERNET_AUTODIAL_FORCE_UNATTENDED, nullptr), FALSE);
    int flag = -1;
    EXPECT_EQ(CheckInternetConnection(&flag), 0);
    EXPECT_EQ(flag, 0);
}

TEST_F(Autodial, NullFlagIsAllowed) {
    tessarel::SetConnectedStateSourceForTesting([] { return true; });
    EXPECT_EQ(CheckInternetConnection(nullptr), 1);
}

TEST(AutodialHangup, SucceedsWithNothingToHangUp) {
    EXPECT_EQ(InternetAutodialHangup(0), TRUE);
}

TEST(ConnectedState, SystemAnswerLeavesDescriptionZero) {
    // A start value other than 0 proves that the call writes the description.
    UINT description = 77;
    const BOOL up = InternetGetConnectedState(&description, 0);
    EXPECT_TRUE(up == TRUE || up == FALSE);
    EXPECT_EQ(description, 0u);
}

// What reachability counts as connected: a store's mail relay on its own network, with no
// route beyond it, is reachable, so local and site count as well as online.
struct ReachabilityRow {
    const char* name;
    QNetworkInformation::Reachability reachability;
    std::optional<bool> connected; // nullopt: no answer, the interfaces decide
};

void PrintTo(const ReachabilityRow& r, std::ostream* os) {
    *os << r.name;
}

class ReachabilityTable : public ::testing::TestWithParam<ReachabilityRow> {};

TEST_P(ReachabilityTable, Maps) {
    // Compares optionals, so "not connected" (false) and "no answer" (nullopt) do not pass for
    // each other.
    EXPECT_EQ(tessarel::ConnectedByReachability(GetParam().reachability), GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReachabilityTable,
    ::testing::Values(
        ReachabilityRow{"disconnected", QNetworkInformation::Reachability::Disconnected, false},
        ReachabilityRow{"local", QNetworkInformation::Reachability::Local, true},
        ReachabilityRow{"site", QNetworkInformation::Reachability::Site, true},
        ReachabilityRow{"online", QNetworkInformation::Reachability::Online, true},
        ReachabilityRow{"unknown", QNetworkInformation::Reachability::Unknown, std::nullopt}),
    tessarel::test::RowName());

} // namespace
