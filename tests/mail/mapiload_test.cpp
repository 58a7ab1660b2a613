// Finding and loading the mail plug-in. Each test chooses its plug-in before the first client
// of its process is made, so each runs in a process where none is loaded yet.
#include "mail_test_support.h"
#include "mapimail.h"
#include "own_process.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

using namespace tessarel::mailtest;

namespace {

class MapiLoadTest : public ::testing::Test {
protected:
    // What a client without a plug-in does: 102 from Logon and Send, FALSE from Address,
    // every code posted to the owner, nothing counted.
    void ExpectNoMailSystem() {
        const int base = g_nSendCount;
        {
            CMapiMail mail(&owner);
            EXPECT_EQ(mail.Logon(), EMAIL_NO_MAPI);
            EXPECT_FALSE(mail.IsAvailable());
            EXPECT_EQ(mail.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 0);
            CStringArray names;
            EXPECT_FALSE(mail.Address(&owner, names));
        }
        EXPECT_EQ(g_nSendCount, base);
        EXPECT_EQ(g_hMapiModule, nullptr);
        DeliverPosted();
        ASSERT_EQ(spy.seen.size(), 4u) << "Logon, IsAvailable, Send and Address each post 102";
        for (const Feedback& f : spy.seen)
            EXPECT_EQ(f, (Feedback{&owner, EMAIL_NO_MAPI, 0}));
        spy.seen.clear();
    }

    QWidget owner;
    FeedbackSpy spy;
};

TEST_F(MapiLoadTest, MissingPluginIsNoMailSystem) {
    TESSAREL_IN_OWN_PROCESS(g_hMapiModule == nullptr);
    ::setenv("TESSAREL_MAPI_LIBRARY", "/nonexistent/libtessarel-mapi.so", 1);
    ExpectNoMailSystem();
}

TEST_F(MapiLoadTest, EmptyVariableChoosesNone) {
    TESSAREL_IN_OWN_PROCESS(g_hMapiModule == nullptr);
    // A plug-in sits beside this program, and is still not loaded.
    ::setenv("TESSAREL_MAPI_LIBRARY", "", 1);
    ExpectNoMailSystem();
}

TEST_F(MapiLoadTest, PluginLackingAnEntryPointIsNoMailSystemAndIsLetGo) {
    TESSAREL_IN_OWN_PROCESS(g_hMapiModule == nullptr);
    ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_INCOMPLETE_PLUGIN, 1);
    ExpectNoMailSystem();
    EXPECT_EQ(::dlopen(TESSAREL_TEST_INCOMPLETE_PLUGIN, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the incomplete plug-in is still loaded";

    // The next client tries again.
    ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_RECORDING_PLUGIN, 1);
    CMapiMail mail(&owner);
    EXPECT_NE(g_hMapiModule, nullptr);
    ASSERT_NE(Recorder(), nullptr);
    EXPECT_TRUE(mail.IsAvailable());
}

TEST_F(MapiLoadTest, FailedLoadIsRetriedByTheNextClient) {
    TESSAREL_IN_OWN_PROCESS(g_hMapiModule == nullptr);
    ::setenv("TESSAREL_MAPI_LIBRARY", "/nonexistent/libtessarel-mapi.so", 1);
    CMapiMail before(&owner);
    EXPECT_EQ(g_hMapiModule, nullptr);
    ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_RECORDING_PLUGIN, 1);
    CMapiMail after(&owner);
    EXPECT_NE(g_hMapiModule, nullptr);
    EXPECT_TRUE(after.IsAvailable());
    // The earlier client has no entry points of its own and stays without a mail system.
    EXPECT_EQ(before.Logon(), EMAIL_NO_MAPI);
    EXPECT_EQ(before.Send(u"a@example.test", nullptr, nullptr, "s", "n", nullptr), 0);
}

TEST_F(MapiLoadTest, WithoutVariableThePluginBesideTheProgramIsLoaded) {
    TESSAREL_IN_OWN_PROCESS(g_hMapiModule == nullptr);
    ::unsetenv("TESSAREL_MAPI_LIBRARY");
    CMapiMail mail(&owner);
    ASSERT_NE(g_hMapiModule, nullptr);
    Dl_info info{};
    ASSERT_NE(::dladdr(::dlsym(g_hMapiModule, "MAPILogon"), &info), 0);
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(info.dli_fname, TESSAREL_TEST_BESIDE_PLUGIN, error))
        << "loaded " << info.dli_fname << ", expected " << TESSAREL_TEST_BESIDE_PLUGIN;
    ASSERT_NE(Recorder(), nullptr);
    EXPECT_TRUE(mail.IsAvailable());
}

} // namespace
