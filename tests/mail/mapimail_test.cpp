// CMapiMail against the recording plug-in: what reaches the plug-in, in which order, and what
// is posted back to the owner.
#include "mail_test_support.h"
#include "mapimail.h"
#include "own_process.h"
#include "row_name.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarel::mailtest;
using tessarel::recording::Call;
using tessarel::recording::Resolution;

namespace {

// Keeps a null text apart from an empty one in comparisons: null gives (null) without quotes,
// empty gives a pair of quotes. A recorded text that really reads (null) comes out quoted, so the
// two cannot be confused.
std::string Q(const tessarel::recording::Text& t) {
    return t ? "\"" + *t + "\"" : "(null)";
}

// Joins the recording plug-in, reached through rec, with a real owner window and a spy for what is
// posted to it. Clients are locals of the test bodies, so they are destroyed before owner and spy,
// and their logoff still finds a live owner.
class MapiMailTest : public RecordingPluginTest {
protected:
    // The client hands its owner window to the plug-in as an integer made from the widget's
    // address. A client without a living owner hands on 0 instead.
    ULONG_PTR OwnerParam() const { return reinterpret_cast<ULONG_PTR>(&owner); }

    QWidget owner;
    FeedbackSpy spy;
};

// Mixes names the plug-in resolves with names it does not, over all three lists, and then checks
// every field of the recorded message.
TEST_F(MapiMailTest, DescriptorsFollowTheListsToThenCcThenBcc) {
    // Only "bee" and "dee" get a scripted answer. The three other names have none, so their text
    // has to go out as the address, without a name or an entry id.
    rec->script.resolutions["bee"] =
        Resolution{0, MAPI_ORIG, "Bee Example", "SMTP:bee@example.test"};
    rec->script.resolutions["dee"] = Resolution{0, MAPI_TO, "Dee Example", "SMTP:dee@example.test"};
    {
        // The client lives in a block of its own, so that its destructor has run, and its logoff
        // is on record, before the checks below.
        CMapiMail mail(&owner);
        // The attachment paths need not exist: the test looks only at the text that reaches the
        // plug-in.
        const int number =
            mail.Send(u"a@example.test;bee", u"Zo\u00eb@example.test;c@example.test", u"dee",
                      "Subject \xc3\xa4", "Note\r\ntext", u"/nowhere/one.jpg;/nowhere/two.htm");
        EXPECT_EQ(number, g_nSendCount);
        EXPECT_GT(number, 0);
    }

    // Each recipient is resolved in list order, with the session and the owner.
    const auto resolves = rec->CallsOf("MAPIResolveName");
    // To, then Cc, then Bcc, in UTF-8 as the plug-in receives it: U+00EB in the Cc list arrives as
    // the two bytes C3 AB.
    const std::vector<std::string> order = {"a@example.test", "bee", "Zo\xc3\xab@example.test",
                                            "c@example.test", "dee"};
    // An assertion, not an expectation: the loop below indexes resolves by the length of order and
    // would read past its end if calls were absent.
    ASSERT_EQ(resolves.size(), order.size());
    const auto logons = rec->CallsOf("MAPILogon");
    // Five resolutions and one send share a single logon. Its session is the reference for every
    // later comparison in this test.
    ASSERT_EQ(logons.size(), 1u);
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE("resolve #" + std::to_string(i));
        EXPECT_EQ(Q(resolves[i].name), Q(order[i]));
        EXPECT_EQ(resolves[i].session, logons[0].session);
        EXPECT_EQ(resolves[i].uiParam, OwnerParam());
        EXPECT_EQ(resolves[i].flags, 0u);
        EXPECT_EQ(resolves[i].reserved, 0u);
    }

    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    const Call& send = sends[0];
    EXPECT_EQ(send.session, logons[0].session);
    EXPECT_EQ(send.uiParam, OwnerParam());
    EXPECT_EQ(send.flags, 0u) << "no MAPI_DIALOG, no logon interface";
    EXPECT_EQ(send.reserved, 0u);
    EXPECT_EQ(send.messageReserved, 0u);
    EXPECT_EQ(Q(send.subject), Q("Subject \xc3\xa4"));
    EXPECT_EQ(Q(send.note), Q("Note\r\ntext"));
    // The fields from here on that Send has no argument for go out as null, which Q tells from an
    // empty text.
    EXPECT_EQ(Q(send.messageType), "(null)");
    EXPECT_EQ(Q(send.dateReceived), "(null)");
    EXPECT_EQ(Q(send.conversationId), "(null)");
    EXPECT_EQ(send.messageFlags, 0u);
    EXPECT_TRUE(send.originatorNull);

    // One row for each descriptor. A nonzero eidSize also says that an entry id must be present,
    // so the two cannot disagree in the table.
    struct Expected {
        ULONG recipClass;
        tessarel::recording::Text name;
        tessarel::recording::Text address;
        ULONG eidSize;
    };
    // Rows that the plug-in resolved carry its name, its address with the SMTP: prefix and an
    // entry id of 4 bytes. The others have a null name and the typed text as address.
    const std::vector<Expected> expected = {
        {MAPI_TO, std::nullopt, "a@example.test", 0},
        // Resolved as MAPI_ORIG, but it came from the To list.
        {MAPI_TO, "Bee Example", "SMTP:bee@example.test", 4},
        {MAPI_CC, std::nullopt, "Zo\xc3\xab@example.test", 0},
        {MAPI_CC, std::nullopt, "c@example.test", 0},
        // Resolved as MAPI_TO, but it came from the Bcc list.
        {MAPI_BCC, "Dee Example", "SMTP:dee@example.test", 4},
    };
    // The count in the message and the list of recorded descriptors are checked separately, since
    // the plug-in relies on the first to read the second.
    ASSERT_EQ(send.recipCount, expected.size());
    ASSERT_FALSE(send.recipsNull);
    ASSERT_EQ(send.recips.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("recipient #" + std::to_string(i));
        const auto& r = send.recips[i];
        EXPECT_EQ(r.reserved, 0u);
        EXPECT_EQ(r.recipClass, expected[i].recipClass);
        EXPECT_EQ(Q(r.name), Q(expected[i].name));
        EXPECT_EQ(Q(r.address), Q(expected[i].address));
        EXPECT_EQ(r.eidSize, expected[i].eidSize);
        EXPECT_EQ(r.hasEntryId, expected[i].eidSize != 0);
    }

    // Two paths parted by one ';' give two file descriptors, in list order.
    ASSERT_EQ(send.fileCount, 2u);
    ASSERT_FALSE(send.filesNull);
    ASSERT_EQ(send.files.size(), 2u);
    const char* paths[] = {"/nowhere/one.jpg", "/nowhere/two.htm"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("file #" + std::to_string(i));
        const auto& f = send.files[i];
        EXPECT_EQ(f.reserved, 0u);
        EXPECT_EQ(f.flags, 0u);
        EXPECT_EQ(f.position, 0xFFFFFFFFu);
        EXPECT_EQ(Q(f.pathName), Q(paths[i]));
        // No separate file name is given, so the plug-in has only the path to go by.
        EXPECT_EQ(Q(f.fileName), "(null)");
        EXPECT_FALSE(f.hasFileType);
    }

    // The destructor logs off the same session, with the owner.
    const auto logoffs = rec->CallsOf("MAPILogoff");
    ASSERT_EQ(logoffs.size(), 1u);
    EXPECT_EQ(logoffs[0].session, logons[0].session);
    EXPECT_EQ(logoffs[0].uiParam, OwnerParam());
    EXPECT_EQ(logoffs[0].flags, 0u);
}

// Calls Logon twice and expects one recorded logon, then checks its arguments.
TEST_F(MapiMailTest, LogonAsksForTheDefaultProfileWithTheLogonInterface) {
    CMapiMail mail(&owner);
    EXPECT_EQ(mail.Logon(), 0u);
    EXPECT_EQ(mail.Logon(), 0u) << "a second logon reuses the session";
    const auto logons = rec->CallsOf("MAPILogon");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].uiParam, OwnerParam());
    // Q makes the difference visible here: a null profile would show as (null), an empty one as a
    // pair of quotes.
    EXPECT_EQ(Q(logons[0].profile), Q("")) << "empty, not null";
    EXPECT_EQ(Q(logons[0].password), Q(""));
    // Compared for equality and not bit by bit, so an additional flag fails the test as well as
    // one left out.
    EXPECT_EQ(logons[0].flags, MAPI_LOGON_UI | MAPI_NEW_SESSION);
    EXPECT_EQ(logons[0].reserved, 0u);
}

// A surrogate without its partner has no UTF-8 form. It must become U+FFFD, the bytes EF BF BD,
// while the characters around it survive.
TEST_F(MapiMailTest, LoneSurrogateReachesThePluginAsReplacementCharacter) {
    {
        CMapiMail mail(&owner);
        // Spelled as single code units because a string literal may not name a surrogate by a
        // universal character name. The high surrogate is followed by '@', which is no low
        // surrogate, and the final 0 ends the text.
        const char16_t to[] = {u'x', 0xD800, u'@', u'y', 0};
        mail.Send(to, nullptr, nullptr, "s", "n", nullptr);
    }
    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    ASSERT_EQ(sends[0].recips.size(), 1u);
    EXPECT_EQ(Q(sends[0].recips[0].address), Q("x\xef\xbf\xbd@y"));
}

// A null list, an empty one and one of separators alone must look the same to the plug-in: count 0
// and a null pointer, not a pointer to an empty array.
TEST_F(MapiMailTest, NoAttachmentsGiveNoFileList) {
    // The cast gives all three elements one type. With a bare nullptr beside the literals the
    // element type of the braced list could not be deduced.
    for (const char16_t* attachments : {static_cast<const char16_t*>(nullptr), u"", u";;"}) {
        // Each round expects exactly one send, so the calls recorded by the round before have to
        // go first.
        rec->Reset();
        {
            CMapiMail mail(&owner);
            mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", attachments);
        }
        const auto sends = rec->CallsOf("MAPISendMail");
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0].fileCount, 0u);
        EXPECT_TRUE(sends[0].filesNull);
    }
}

// Follows quoted names from Send to the plug-in. Cutting at every ';' would give five pieces here,
// three from To and two from Cc, instead of three recipients.
TEST_F(MapiMailTest, AQuotedNameWithASemicolonIsOneRecipient) {
    // As the address book fills To: the name quoted, the ';' inside it.
    {
        CMapiMail mail(&owner);
        EXPECT_GT(mail.Send(u"\"Doe; John\" <john@example.test>;ops@example.test",
                            u"\"Audit; Team\" <audit@example.test>", nullptr, "s", "n",
                            static_cast<LPCWSTR>(nullptr)),
                  0);
    }
    std::vector<std::string> names;
    for (const Call& c : rec->CallsOf("MAPIResolveName"))
        names.push_back(Q(c.name));
    // The outer quotes come from Q, the inner ones belong to the recipient text: the name is
    // handed on with its quotes, not stripped of them.
    EXPECT_EQ(names, (std::vector<std::string>{Q("\"Doe; John\" <john@example.test>"),
                                               Q("ops@example.test"),
                                               Q("\"Audit; Team\" <audit@example.test>")}));
    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].recipCount, 3u);
}

// Follows the process-wide counter over three clients: base + 1 is sent and posted, base + 2 is
// used up without a post, base + 3 is sent, aborted by the user and posted all the same.
TEST_F(MapiMailTest, EachSendThatLogsOnUsesANumberAndPostsIt) {
    const int base = g_nSendCount;
    CMapiMail first(&owner);
    EXPECT_EQ(first.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), base + 1);
    // Posted, not sent: nothing arrives before the event loop runs.
    EXPECT_TRUE(spy.seen.empty());
    // Runs the delivery of posted feedback by hand. Before this the spy cannot have seen anything,
    // which the check above relies on.
    DeliverPosted();
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0], (Feedback{&owner, 0, base + 1}));

    // A To list without any piece stops before sending: no post, but the number is gone.
    CMapiMail second(&owner);
    // The Cc entry does not help: without a piece in To nothing is sent and 0 comes back.
    EXPECT_EQ(second.Send(u";", u"c@example.test", nullptr, "s", "n", nullptr), 0);
    EXPECT_EQ(g_nSendCount, base + 2);

    // An abort reported by the plug-in does not change what Send returns. The return value says
    // that the message was handed over; the outcome arrives only in the post.
    rec->script.sendMail = MAPI_USER_ABORT;
    CMapiMail third(&owner);
    EXPECT_EQ(third.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), base + 3);
    DeliverPosted();
    // One entry more than before, so the second client, which stopped before sending, posted
    // nothing.
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[1], (Feedback{&owner, MAPI_USER_ABORT, base + 3}));
    EXPECT_EQ(rec->CallsOf("MAPISendMail").size(), 2u);
}

// The other tests count from a base because the counter runs on through the process. This one
// checks absolute numbers and therefore needs a process in which nothing was sent.
TEST_F(MapiMailTest, FirstSendOfTheProcessIsNumberOne) {
    TESSAREL_IN_OWN_PROCESS(g_nSendCount == 0);
    CMapiMail mail(&owner);
    EXPECT_EQ(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 1);
    // The same client sends again. The number belongs to the send, not to the client or its logon.
    EXPECT_EQ(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 2);
    DeliverPosted();
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0].value, 1);
    EXPECT_EQ(spy.seen[1].value, 2);
}

// Logon hands back the plug-in's own code and posts nothing, while Send translates the same
// failure into EMAIL_LOGON_FAILED and posts that with number 0.
TEST_F(MapiMailTest, LogonFailureIsReturnedByLogonAndPostedAs103BySend) {
    rec->script.logon = MAPI_E_LOGON_FAILURE;
    const int base = g_nSendCount;
    CMapiMail mail(&owner);
    EXPECT_EQ(mail.Logon(), static_cast<ULONG>(MAPI_E_LOGON_FAILURE));
    EXPECT_FALSE(mail.IsAvailable());
    DeliverPosted();
    EXPECT_TRUE(spy.seen.empty()) << "Logon itself posts nothing";

    // Without a session the send ends before a number is taken, so 0 is returned and the counter
    // stands still.
    EXPECT_EQ(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 0);
    EXPECT_EQ(g_nSendCount, base) << "no session, no number";
    DeliverPosted();
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0], (Feedback{&owner, EMAIL_LOGON_FAILED, 0}));
    EXPECT_TRUE(rec->CallsOf("MAPISendMail").empty());
    EXPECT_TRUE(rec->CallsOf("MAPILogoff").empty()) << "no session to close";
}

// Covers both ways to a logoff, the explicit call and the destructor. Each failure is posted with
// number 0, as it belongs to no send.
TEST_F(MapiMailTest, LogoffFailurePostsItsCode) {
    rec->script.logoff = MAPI_E_INVALID_SESSION;
    {
        CMapiMail mail(&owner);
        // Asking for availability logs on, so there is a session for Logoff to close.
        ASSERT_TRUE(mail.IsAvailable());
        EXPECT_FALSE(mail.Logoff());
        // With no session left this call succeeds without reaching the plug-in, and the destructor
        // has nothing to close either. That is why the first client accounts for only one of the
        // two logoffs counted below.
        EXPECT_TRUE(mail.Logoff()) << "the session is gone whatever the plug-in said";
    }
    {
        CMapiMail mail(&owner);
        ASSERT_TRUE(mail.IsAvailable());
    } // the destructor's logoff
    DeliverPosted();
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0], (Feedback{&owner, MAPI_E_INVALID_SESSION, 0}));
    EXPECT_EQ(spy.seen[1], (Feedback{&owner, MAPI_E_INVALID_SESSION, 0}));
    EXPECT_EQ(rec->CallsOf("MAPILogoff").size(), 2u);
}

// Lets send, logoff and logon fail in turn for clients made with a null owner. Return values must
// be the usual ones although there is nobody to post to.
TEST_F(MapiMailTest, WithoutOwnerNothingIsPostedButResultsReturn) {
    rec->script.sendMail = MAPI_E_FAILURE;
    rec->script.logoff = MAPI_E_FAILURE;
    const int base = g_nSendCount;
    {
        CMapiMail mail(nullptr);
        EXPECT_EQ(mail.Logon(), 0u);
        // The plug-in reports a failure, yet the number is returned, because the message did reach
        // MAPISendMail.
        EXPECT_EQ(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), base + 1);
    }
    // Changed only now: the first client needed a session to reach the failing send and logoff,
    // the second must not get one.
    rec->script.logon = MAPI_E_LOGON_FAILURE;
    {
        CMapiMail mail(nullptr);
        EXPECT_EQ(mail.Logon(), static_cast<ULONG>(MAPI_E_LOGON_FAILURE));
        EXPECT_EQ(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 0);
    }
    // Anything wrongly posted has to be delivered before the spy is found empty, or the check
    // would prove nothing.
    DeliverPosted();
    EXPECT_TRUE(spy.seen.empty());
    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].uiParam, 0u);
}

// The owner dies between logon and send. The client has to notice: it hands 0 to the plug-in and
// drops the feedback of the send and of the failing logoff.
TEST_F(MapiMailTest, OwnerThatIsGoneGetsNothing) {
    rec->script.logoff = MAPI_E_FAILURE;
    // On the heap, because it must be destroyed while the client that refers to it is still alive.
    auto* doomed = new QWidget;
    {
        CMapiMail mail(doomed);
        // Logs on while the owner still exists, so that only the send and the logoff meet the dead
        // one.
        ASSERT_TRUE(mail.IsAvailable());
        delete doomed;
        EXPECT_GT(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 0);
    }
    DeliverPosted();
    EXPECT_TRUE(spy.seen.empty());
    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].uiParam, 0u) << "a dead window is not handed on";
}

// Elsewhere posts are flushed by DeliverPosted. Here the test waits, within a limit, until the
// post turns up by itself.
TEST_F(MapiMailTest, PostedFeedbackArrivesThroughTheEventLoop) {
    rec->script.sendMail = MAPI_E_ATTACHMENT_NOT_FOUND;
    CMapiMail mail(&owner);
    const int number = mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", u"/nowhere");
    ASSERT_TRUE(WaitUntil([&] { return !spy.seen.empty(); }, 5000)) << "nothing was posted";
    EXPECT_EQ(spy.seen[0], (Feedback{&owner, MAPI_E_ATTACHMENT_NOT_FOUND, number}));
}

// 60 To and 41 Cc entries make 101, one over the limit, though neither list exceeds it alone: the
// sum counts. The ';' behind each list's last entry adds no recipient.
TEST_F(MapiMailTest, MoreThanOneHundredRecipientsAreRefusedAsAWhole) {
    CString to, cc;
    for (int i = 0; i < 60; ++i)
        to += CString::FromUtf8("to" + std::to_string(i) + "@example.test;");
    for (int i = 0; i < 41; ++i)
        cc += CString::FromUtf8("cc" + std::to_string(i) + "@example.test;");
    const int base = g_nSendCount;
    {
        CMapiMail mail(&owner);
        // Send returns 0 here, yet the post below carries base + 1, the number that the logon used
        // up.
        EXPECT_EQ(mail.Send(to, cc, nullptr, "s", "n", nullptr), 0)
            << "nothing was handed to MAPISendMail";
        EXPECT_EQ(g_nSendCount, base + 1) << "the logon succeeded, so the number is used up";
    }
    DeliverPosted();
    EXPECT_TRUE(rec->CallsOf("MAPISendMail").empty());
    // The count is checked before any name is resolved, so the plug-in sees neither a resolution
    // nor a message.
    EXPECT_TRUE(rec->CallsOf("MAPIResolveName").empty());
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0], (Feedback{&owner, MAPI_E_TOO_MANY_RECIPIENTS, base + 1}));
}

// The largest accepted message: 99 To entries and one Bcc make exactly 100.
TEST_F(MapiMailTest, OneHundredRecipientsAreSent) {
    CString to, bcc;
    for (int i = 0; i < 99; ++i)
        to += CString::FromUtf8("to" + std::to_string(i) + "@example.test;");
    bcc = u"last@example.test";
    for (int i = 0; i < 100; ++i)
        rec->script.resolutions["to" + std::to_string(i) + "@example.test"] =
            Resolution{0, MAPI_TO, "n", "SMTP:x@example.test"};
    {
        CMapiMail mail(&owner);
        EXPECT_GT(mail.Send(to, nullptr, bcc, "s", "n", nullptr), 0);
    }
    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    ASSERT_EQ(sends[0].recips.size(), 100u);
    // Index 99 is the last descriptor, behind To entries 0 to 98. It has no scripted resolution,
    // so it carries its typed text as address.
    EXPECT_EQ(sends[0].recips[99].recipClass, static_cast<ULONG>(MAPI_BCC));
    EXPECT_EQ(Q(sends[0].recips[99].address), Q("last@example.test"));
    // TearDown checks that all 99 resolved descriptors went back to the plug-in.
}

// An ambiguous name does not stop the send. The text goes out as the address, with a null name and
// no entry id, just like a name the plug-in was not told about.
TEST_F(MapiMailTest, FailedResolutionSendsTheTextAsAddress) {
    rec->script.resolutions["amb"] = Resolution{MAPI_E_AMBIGUOUS_RECIPIENT, 0, "", ""};
    {
        CMapiMail mail(&owner);
        mail.Send(u"amb", nullptr, nullptr, "s", "n", nullptr);
    }
    const auto sends = rec->CallsOf("MAPISendMail");
    ASSERT_EQ(sends.size(), 1u);
    ASSERT_EQ(sends[0].recips.size(), 1u);
    EXPECT_EQ(Q(sends[0].recips[0].name), "(null)");
    EXPECT_EQ(Q(sends[0].recips[0].address), Q("amb"));
    EXPECT_EQ(sends[0].recips[0].eidSize, 0u);
}

// Each chosen contact comes back in a form that SMTP and the plug-in both take: a display
// name alone is no address for SMTP.
TEST_F(MapiMailTest, AddressReturnsTheChosenRecipientsInOrderAsNameAndAddress) {
    // A window other than the client's owner, so that the uiParam check further down can tell
    // which of the two was handed to the address book.
    QWidget bookOwner;
    // The last: a contact of several addresses, whose name the book already gives with the
    // address it took; it must not be wrapped a second time.
    rec->script.chosenNames = {"Ann Example", "B\xc3\xb6rje", "Carl",
                               "Dee Example <chosen3@example.test>"};
    CStringArray names;
    // Address appends: an entry already in the array has to stay in front of the chosen ones.
    names.Add(u"kept");
    {
        CMapiMail mail(&owner);
        EXPECT_TRUE(mail.Address(&bookOwner, names));
    }
    // The entry kept from before plus four chosen contacts. The digit in each chosen address is
    // the contact's position, counted from 0, which ties names to addresses.
    ASSERT_EQ(names.GetSize(), 5);
    EXPECT_EQ(names[0], u"kept");
    EXPECT_EQ(names[1], u"Ann Example <chosen0@example.test>");
    EXPECT_EQ(names[2], u"B\u00f6rje <chosen1@example.test>");
    EXPECT_EQ(names[3], u"Carl <chosen2@example.test>");
    EXPECT_EQ(names[4], u"Dee Example <chosen3@example.test>");

    const auto calls = rec->CallsOf("MAPIAddress");
    ASSERT_EQ(calls.size(), 1u);
    const Call& c = calls[0];
    // at(0) throws if no logon was recorded, where an index would read past the end.
    EXPECT_EQ(c.session, rec->CallsOf("MAPILogon").at(0).session);
    EXPECT_EQ(c.uiParam, reinterpret_cast<ULONG_PTR>(&bookOwner)) << "the book's own window";
    EXPECT_EQ(Q(c.caption), "(null)");
    EXPECT_EQ(c.editFields, 1u);
    EXPECT_EQ(Q(c.labels), "(null)");
    EXPECT_EQ(c.recipsIn, 0u);
    EXPECT_TRUE(c.recipsInNull);
    EXPECT_EQ(c.flags, 0u);
    EXPECT_EQ(c.reserved, 0u);
    EXPECT_TRUE(c.outputsGiven) << "both outputs given and zeroed";
    // One successful call to the book is matched by one freed buffer, however many recipients it
    // returned.
    EXPECT_EQ(rec->CallsOf("MAPIFreeBuffer").size(), 1u);
}

// Cancelling counts as a failure for the return value but not for the owner: false, no post and an
// untouched array.
TEST_F(MapiMailTest, AddressCancelledIsFalseAndSilent) {
    CStringArray names;
    rec->script.address = MAPI_USER_ABORT;
    {
        CMapiMail mail(&owner);
        EXPECT_FALSE(mail.Address(&owner, names));
    }
    DeliverPosted();
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_TRUE(spy.seen.empty());
    EXPECT_EQ(rec->CallsOf("MAPIAddress").size(), 1u);
    EXPECT_TRUE(rec->CallsOf("MAPIFreeBuffer").empty()) << "nothing to free after a failure";
}

// A refused logon means no transport; the book is read all the same, in a session for the one
// call (session 0), and nothing is posted.
TEST_F(MapiMailTest, AddressWithoutATransportOpensTheBookForTheOneCall) {
    rec->script.logon = MAPI_E_LOGON_FAILURE;
    rec->script.chosenNames = {"Ann Example"};
    rec->script.resolutions["Ann Example"] = {SUCCESS_SUCCESS, MAPI_TO, "Ann Example",
                                              "SMTP:ann@example.test"};
    CStringArray names;
    {
        CMapiMail mail(&owner);
        EXPECT_TRUE(mail.Address(&owner, names));
        // Resolves asks the plug-in anew each time: the scripted name is found, the unscripted one
        // is not, and two MAPIResolveName calls are on record.
        EXPECT_TRUE(mail.Resolves(u"Ann Example"));
        EXPECT_FALSE(mail.Resolves(u"Nobody Known"));
    }
    DeliverPosted();
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], u"Ann Example <chosen0@example.test>");
    EXPECT_TRUE(spy.seen.empty());
    const auto calls = rec->CallsOf("MAPIAddress");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].session, 0u);
    ASSERT_EQ(rec->CallsOf("MAPIResolveName").size(), 2u);
    EXPECT_EQ(rec->CallsOf("MAPIResolveName")[0].session, 0u);
}

// The display name and address are UTF-8, as the plug-in delivers them; the expected entry is
// UTF-16, as it stands in a field.
struct MailableCase {
    const char* name;
    const char* display; // nullptr: none
    const char* address; // nullptr: none
    const char16_t* expected;
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name in messages instead
// of the bytes of the struct.
void PrintTo(const MailableCase& c, std::ostream* os) {
    *os << c.name;
}
// Derives from no mail fixture: the function under test works on text alone and needs no plug-in.
class MailableRecipientTest : public ::testing::TestWithParam<MailableCase> {};

TEST_P(MailableRecipientTest, FormsAFieldEntry) {
    const MailableCase& c = GetParam();
    EXPECT_EQ(tessarel::MailableRecipient(c.display, c.address).ToUtf8(),
              CString(c.expected).ToUtf8());
}

// The SMTP: prefix goes in either case. A name with a comma, semicolon or quote is quoted and its
// inner quotes get a backslash. A name equal to the address is dropped, and without an address the
// name stands alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, MailableRecipientTest,
    ::testing::Values(
        MailableCase{"name_and_address", "Ann Example", "SMTP:ann@example.com",
                     u"Ann Example <ann@example.com>"},
        MailableCase{"lower_case_prefix", "Ann", "smtp:ann@example.com", u"Ann <ann@example.com>"},
        MailableCase{"no_name", nullptr, "SMTP:ann@example.com", u"ann@example.com"},
        MailableCase{"name_is_the_address", "ann@example.com", "ann@example.com",
                     u"ann@example.com"},
        MailableCase{"comma_quoted", "Example, Ann", "ann@example.com",
                     u"\"Example, Ann\" <ann@example.com>"},
        MailableCase{"semicolon_quoted", "A;B", "ab@example.com", u"\"A;B\" <ab@example.com>"},
        MailableCase{"quote_escaped", "Ann \"Ace\" Example", "ann@example.com",
                     u"\"Ann \\\"Ace\\\" Example\" <ann@example.com>"},
        MailableCase{"umlaut_stays", "B\xc3\xb6rje", "b@example.com",
                     u"B\u00f6rje <b@example.com>"},
        MailableCase{"no_address", "Carl", nullptr, u"Carl"}),
    tessarel::test::RowName());

// Closing the book without a choice is a success, unlike cancelling it: true, with nothing added.
TEST_F(MapiMailTest, AddressWithNobodyChosenIsTrueAndEmpty) {
    CStringArray names;
    CMapiMail mail(&owner);
    EXPECT_TRUE(mail.Address(&owner, names));
    EXPECT_EQ(names.GetSize(), 0);
}

TEST_F(MapiMailTest, TwoClientsLoadThePluginOnce) {
    // The module as it stands before either client is made; both must leave this handle in place.
    void* const loaded = g_hMapiModule;
    // Were a later client to load again, it would find this plug-in, which lacks an entry
    // point, and report no mail system.
    ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_INCOMPLETE_PLUGIN, 1);
    CMapiMail first(&owner);
    CMapiMail second(&owner);
    EXPECT_EQ(g_hMapiModule, loaded);
    EXPECT_EQ(rec->loads, 1);
    EXPECT_TRUE(first.IsAvailable());
    EXPECT_TRUE(second.IsAvailable());
    ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_PRESET_PLUGIN, 1);
}

// SplitSemicolonList: the non-empty pieces, in order; blanks are kept.
struct SplitCase {
    // One row serves both splitters below: a list and the pieces expected from it, in order.
    const char* name;
    const char16_t* list;
    std::vector<std::u16string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitSemicolonListTest : public ::testing::TestWithParam<SplitCase> {};

// Puts each piece in angle brackets so that blanks and borders show in a failure: the pieces " a "
// and " " read [< a >< >], no pieces read [].
std::string Show(const std::vector<std::u16string>& pieces) {
    std::string s = "[";
    for (const auto& p : pieces)
        s += "<" + tessarel::Utf16ToUtf8(p) + ">";
    return s + "]";
}

// The array starts with one entry, so the pieces are collected from index 1 and the entry itself
// proves that the splitter appends.
TEST_P(SplitSemicolonListTest, YieldsTheNonEmptyPieces) {
    const SplitCase& c = GetParam();
    const CString list(c.list);
    CStringArray array;
    array.Add(u"before");
    SplitSemicolonList(list, array);
    std::vector<std::u16string> got;
    for (int i = 1; i < array.GetSize(); ++i)
        got.push_back(array[i].str());
    EXPECT_EQ(Show(got), Show(c.pieces)) << "list <" << tessarel::Utf16ToUtf8(c.list) << ">";
    EXPECT_EQ(array[0], u"before") << "appends";
    EXPECT_EQ(list, CString(c.list)) << "the list is not changed";
}

// Empty pieces vanish wherever they arise: ";a;;b;" gives a and b. A piece of one blank is not
// empty and stays, and blanks around a piece are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitSemicolonListTest,
    ::testing::Values(SplitCase{"empty", u"", {}}, SplitCase{"separators_only", u";;;", {}},
                      SplitCase{"single", u"a@x", {u"a@x"}},
                      SplitCase{"two", u"a@x;b@x", {u"a@x", u"b@x"}},
                      SplitCase{"leading_doubled_trailing", u";a;;b;", {u"a", u"b"}},
                      SplitCase{"blanks_kept", u" a ; ;b ", {u" a ", u" ", u"b "}},
                      SplitCase{"comma_is_not_a_separator", u"a,b;c", {u"a,b", u"c"}}),
    tessarel::test::RowName());

// SplitRecipientList: as above, but a quoted name of the address book keeps its ';'.
class SplitRecipientListTest : public ::testing::TestWithParam<SplitCase> {};

// The array starts empty here, so every entry in it is a piece.
TEST_P(SplitRecipientListTest, KeepsQuotedNamesWhole) {
    const SplitCase& c = GetParam();
    CStringArray array;
    SplitRecipientList(CString(c.list), array);
    std::vector<std::u16string> got;
    for (const CString& piece : array)
        got.push_back(piece.str());
    EXPECT_EQ(Show(got), Show(c.pieces)) << "list <" << tessarel::Utf16ToUtf8(c.list) << ">";
}

// A ';' between quotes does not split, and a quote behind a backslash does not end the quoted
// part. If the opening quote never closes, it protects nothing: "a;b@x is cut at its ';'.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitRecipientListTest,
    ::testing::Values(
        SplitCase{"plain_as_the_semicolon_split", u";a@x;; b@x ;", {u"a@x", u" b@x "}},
        SplitCase{"quoted_name_with_a_semicolon",
                  u"\"Doe; John\" <john@x>;ops@x",
                  {u"\"Doe; John\" <john@x>", u"ops@x"}},
        SplitCase{"escaped_quote_inside_the_name",
                  u"\"A \\\"B; C\\\" D\" <a@x>;b@x",
                  {u"\"A \\\"B; C\\\" D\" <a@x>", u"b@x"}},
        SplitCase{"two_quoted_names",
                  u"\"a;1\" <a@x>;\"b;2\" <b@x>",
                  {u"\"a;1\" <a@x>", u"\"b;2\" <b@x>"}},
        SplitCase{"a_quote_that_never_closes_splits_plainly", u"\"a;b@x", {u"\"a", u"b@x"}}),
    tessarel::test::RowName());

} // namespace
