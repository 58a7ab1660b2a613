// tessarel::Secret: the old value is overwritten before its block goes back to the allocator,
// however it goes (destroyed, replaced, cleared, moved onto), and the conversions written
// straight into a secret agree with the text type's own.
#include "cstring.h"
#include "row_name.h"
#include "secret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>

namespace {

// The one block a test watches, and what it held when it was released.
const void* g_watched = nullptr;
// Counts the terminator as well as the text, so a wipe that stops at the last character but leaves
// other bytes behind is told apart from one that covers the whole string.
std::size_t g_watchedBytes = 0;
bool g_released = false;
bool g_zeroWhenReleased = false;

// Must run before std::free, while the bytes may still be read. Null and blocks other than the
// watched one are ignored.
void Released(void* block) noexcept {
    if (!block || block != g_watched)
        return;
    g_released = true;
    g_zeroWhenReleased = true;
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < g_watchedBytes; ++i)
        g_zeroWhenReleased = g_zeroWhenReleased && bytes[i] == 0;
    // Watching ends at the first release: malloc may hand the same address out again, and a later
    // release of it would overwrite the recorded result.
    g_watched = nullptr;
}

} // namespace

// A secret's block is an array; this program's array allocations go through malloc so that the
// block can be looked at as it is released.
void* operator new[](std::size_t size) {
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // asks for one byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete[](void* block) noexcept {
    Released(block);
    std::free(block);
}
// The compiler may call either the plain or the sized form, so both record the release and both
// pair with malloc.
void operator delete[](void* block, std::size_t) noexcept {
    Released(block);
    std::free(block);
}

namespace tessarel {
namespace {

// Call it once the secret holds its value and before the step under test, as it takes the block's
// present address and length. Both flags go back to false, so a block that is never released fails
// both checks. The 31-character value below gives (31 + 1) * 1 = 32 bytes.
template <typename Char> void Watch(const BasicSecret<Char>& secret) {
    g_watched = secret.c_str();
    g_watchedBytes = (secret.size() + 1) * sizeof(Char);
    g_released = false;
    g_zeroWhenReleased = false;
}

struct GoesCase {
    const char* name;
    std::function<void(Secret&)> replace;
};

void PrintTo(const GoesCase& row, std::ostream* os) {
    *os << row.name;
}

class SecretGoes : public ::testing::TestWithParam<GoesCase> {};

TEST_P(SecretGoes, OverwrittenBeforeItsBlockIsReleased) {
    Secret held("pw-Overwritten-Before-Release-1");
    Watch(held);
    GetParam().replace(held);
    EXPECT_TRUE(g_released) << "the old block was kept";
    EXPECT_TRUE(g_zeroWhenReleased) << "the old value went back to the allocator unwiped";
}

// The "destroyed" row builds a new secret in the same place because the test's own variable is
// still destructed at the end of its scope. "assigned_its_own_tail" passes a view into the very
// block being replaced.
INSTANTIATE_TEST_SUITE_P(
    Ways, SecretGoes,
    ::testing::Values(
        GoesCase{"destroyed", [](Secret& s) { std::destroy_at(&s), std::construct_at(&s); }},
        GoesCase{"assigned", [](Secret& s) { s.Assign("another"); }},
        GoesCase{"assigned_a_view", [](Secret& s) { s = std::string_view("another"); }},
        GoesCase{"assigned_its_own_tail", [](Secret& s) { s.Assign(s.view().substr(3)); }},
        GoesCase{"copied_onto", [](Secret& s) { s = Secret("another"); }},
        GoesCase{"copy_assigned",
                 [](Secret& s) {
                     // Being const, it selects copy assignment, not the move.
                     const Secret other("another");
                     s = other;
                 }},
        GoesCase{"moved_onto",
                 [](Secret& s) {
                     // Local to the lambda, so it is destroyed before the expectations run; a move
                     // that swapped blocks would still release the old one in time.
                     Secret other("another");
                     s = std::move(other);
                 }},
        GoesCase{"cleared", [](Secret& s) { s.Clear(); }},
        GoesCase{"emptied", [](Secret& s) { s.Empty(); }}),
    test::RowName());

TEST(Secret, AMoveHandsTheBlockOverWhole) {
    Secret from("pw-Moved-Whole-2");
    const char* block = from.c_str();
    // Has to come before the move, since afterwards from no longer points at this block.
    Watch(from);
    Secret to(std::move(from));
    EXPECT_FALSE(g_released);
    EXPECT_EQ(to.c_str(), block);
    EXPECT_TRUE(from.empty()); // NOLINT(bugprone-use-after-move): it is left empty
    EXPECT_STREQ(from.c_str(), "");
    // The block now belongs to "to", whose destructor releases it after the checks.
    g_watched = nullptr;
}

TEST(Secret, A16BitSecretIsOverwrittenWhole) {
    Secret16 held(u"pw-\u00e9-Wide-3");
    // Eleven units and the terminator make (11 + 1) * 2 = 24 bytes to find zero.
    Watch(held);
    held.Clear();
    EXPECT_TRUE(g_released);
    EXPECT_TRUE(g_zeroWhenReleased);
}

TEST(Secret, JoinedAndAssignedTexts) {
    // The zero byte needs an explicit length, as a bare "\0" literal would read as empty text. The
    // pieces add up to 4 + 3 + 1 + 2 = 10.
    const Secret joined = Secret::Joined({"n,a=", "ops", std::string_view("\0", 1), "pw"});
    EXPECT_EQ(joined.size(), 10u);
    EXPECT_EQ(joined, std::string_view("n,a=ops\0pw", 10));
    EXPECT_EQ(joined.c_str()[joined.size()], '\0') << "c_str() is terminated";
    EXPECT_TRUE(Secret(static_cast<const char*>(nullptr)).empty());
    EXPECT_STREQ(Secret().c_str(), "");
    Secret copy(joined);
    EXPECT_EQ(copy, joined);
    EXPECT_NE(copy.c_str(), joined.c_str()) << "a copy is a second block";
}

struct ConversionCase {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

void PrintTo(const ConversionCase& row, std::ostream* os) {
    *os << row.name;
}

class SecretConversion : public ::testing::TestWithParam<ConversionCase> {};

// Both directions agree with the text type's conversions, invalid input included.
TEST_P(SecretConversion, AgreesWithTheTextType) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Utf8Secret(c.utf16), Utf16ToUtf8(c.utf16));
    EXPECT_EQ(Utf16Secret(c.utf8), Utf8ToUtf16(c.utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecretConversion,
    ::testing::Values(
        ConversionCase{"empty", u"", ""}, ConversionCase{"ascii", u"pw-1", "pw-1"},
        ConversionCase{"two_byte", u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
        ConversionCase{"three_byte", u"\u20ac", "\xe2\x82\xac"},
        ConversionCase{"pair", u"\U0001F511", "\xf0\x9f\x94\x91"},
        ConversionCase{"lone_high", std::u16string(1, u'\xd800') + u"x", "\xed\xa0\x80x"},
        ConversionCase{"lone_low_last", u"x" + std::u16string(1, u'\xdc00'), "\xc0\xaf"},
        ConversionCase{"truncated_sequence", u"a", "a\xe2\x82"}),
    test::RowName());

} // namespace
} // namespace tessarel
