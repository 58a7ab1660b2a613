// The viewer's one bounded wait: what it processes, when it looks again, and when it gives up.
#include "eventwait.h"
#include "row_name.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using tessarel::CEventWait;
using tessarel::WaitFor;

TEST(EventWait, ConditionThatHoldsReturnsAtOnceWithoutRunningEvents) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    CEventWait wait;
    EXPECT_TRUE(wait.until([] { return true; }, 1000));
    // Nothing pending ran inside the wait: a command's state stays as it was.
    EXPECT_FALSE(ran);
    // Drain the timer so that it does not run in the next test.
    CEventWait().until([&] { return ran; }, 1000);
}

// Rows: the time limit given, and whether the condition comes true from a pending event, from a
// signal later on, or never.
struct WaitRow {
    const char* name;
    int timeoutMs;
    int setAfterMs; // -1: never
    bool expected;
};

class EventWaitRows : public ::testing::TestWithParam<WaitRow> {};

TEST_P(EventWaitRows, EndsWhenTheConditionHoldsOrTheTimeIsUp) {
    const WaitRow& row = GetParam();
    bool done = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { done = true; });
    if (row.setAfterMs >= 0)
        timer.start(row.setAfterMs);
    EXPECT_EQ(WaitFor(
                  &timer, &QTimer::timeout, [&] { return done; }, row.timeoutMs),
              row.expected);
    EXPECT_EQ(done, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EventWaitRows,
                         ::testing::Values(
                             // Pending events run at least once, even with no time left.
                             WaitRow{"pending_event_with_no_time_left", 0, 0, true},
                             WaitRow{"signal_within_the_limit", 10000, 30, true},
                             WaitRow{"no_limit", -1, 30, true},
                             WaitRow{"never_true_ends_at_the_limit", 50, -1, false},
                             WaitRow{"true_only_after_the_limit", 20, 2000, false}),
                         tessarel::test::RowName());

// With no limit, only the wake ends the loop: a wake that did not look again would hang here
// (ctest's time limit).
TEST(EventWait, WakeFromASlotLooksAgain) {
    bool done = false;
    CEventWait wait;
    QTimer::singleShot(10, wait.context(), [&] {
        done = true;
        wait.wake();
    });
    EXPECT_TRUE(wait.until([&] { return done; }, -1));
}

} // namespace
