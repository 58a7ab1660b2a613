// The SMTP secrets stay in the process that needs them: taken out of the environment before the
// web engine starts, still there for the send, and in no environment of a child this process
// starts (the local transport of the report, the token command), each a real program that
// records the environment the kernel handed it.
#include "cdotest.h"
#include "row_name.h"

#include "cdo/tokensource.h"
#include "localtransport.h"
#include "reportmail.h"
#include "secretenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tessarel::cdotest {
namespace {

namespace cdo = tessarel::cdo;

struct Secret {
    const char* name;
    const char* value;
};

// What a host may have set; the token command's own value is the recording program.
const std::vector<Secret> kHostSecrets{{"TESSAREL_SMTP_PASSWORD", "pw-Held-By-The-Host-1"},
                                       {"TESSAREL_SMTP_OAUTH2_TOKEN", "ya29.Held-By-The-Host-2"}};

std::vector<std::string> SplitNul(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

class SecretsTest : public CdoTest {
protected:
    void SetUp() override {
        CdoTest::SetUp();
        secrets::Forget();
        ::unsetenv("TESSAREL_SMTP_PASSWORD");
        ::setenv("TESSAREL_TEST_MARKER", "kept", 1);
    }
    void TearDown() override {
        secrets::Forget();
        for (const std::string_view name : secrets::kVariables)
            ::unsetenv(std::string(name).c_str());
        ::unsetenv("TESSAREL_TEST_MARKER");
    }

public:
    // A /bin/sh program that records its environment in environ and then runs body.
    std::string Recorder(const std::string& body) {
        const std::string path = m_dir.file("recorder");
        WriteBytes(path,
                   "#!/bin/sh\ncat /proc/$$/environ > '" + m_dir.file("environ") + "'\n" + body);
        ::chmod(path.c_str(), 0700);
        return path;
    }
    std::vector<std::string> Recorded() const { return SplitNul(ReadBytes(m_dir.file("environ"))); }
    using CdoTest::Prepare;
};

struct ChildCase {
    const char* name;
    // The host's secrets this row sets (the token command runs only when no token is set).
    std::vector<Secret> set;
    // Whether TESSAREL_SMTP_TOKEN_COMMAND names the recording program.
    bool tokenCommand;
    // Whether the library has taken the variables into its keeping first.
    bool taken;
    // Starts the child; false when it did not run to its end.
    std::function<bool(SecretsTest&)> run;
};

void PrintTo(const ChildCase& c, std::ostream* os) {
    *os << c.name;
}

class ChildEnvironment : public SecretsTest, public ::testing::WithParamInterface<ChildCase> {};

bool RunTransport(SecretsTest& t) {
    const std::string program = t.Recorder("cat > /dev/null\n");
    cdo::Message message;
    t.Prepare(message);
    CString reason;
    return HandToLocalTransport(
               message, program, [](const std::function<void()>& work) { work(); }, reason) ==
           LocalTransportResult::Taken;
}

bool RunTokenCommand(SecretsTest& t) {
    t.Recorder("echo ya29.From-The-Command\n");
    const cdo::TokenSource source = cdo::TokenSource::FromEnvironment();
    return cdo::ObtainBearerToken(source, std::chrono::seconds(20)) == "ya29.From-The-Command";
}

TEST_P(ChildEnvironment, HoldsNoSecret) {
    const ChildCase& c = GetParam();
    for (const Secret& s : c.set)
        ::setenv(s.name, s.value, 1);
    if (c.tokenCommand)
        // The command is split as a shell would split it: the path quoted, for a TMPDIR with
        // a space in it.
        ::setenv("TESSAREL_SMTP_TOKEN_COMMAND", ("'" + m_dir.file("recorder") + "'").c_str(), 1);
    if (c.taken) {
        secrets::TakeFromEnvironment();
        for (const std::string_view name : secrets::kVariables)
            EXPECT_EQ(std::getenv(std::string(name).c_str()), nullptr) << name;
    }
    ASSERT_TRUE(c.run(*this));

    const std::vector<std::string> entries = Recorded();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "TESSAREL_TEST_MARKER=kept"), entries.end())
        << "the child still gets the settings that are no secret";
    for (const std::string& entry : entries) {
        for (const std::string_view name : secrets::kVariables)
            EXPECT_NE(entry.rfind(std::string(name) + "=", 0), 0u) << Visible(entry);
        for (const Secret& s : kHostSecrets)
            EXPECT_EQ(entry.find(s.value), std::string::npos) << Visible(entry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChildEnvironment,
    ::testing::Values(
        ChildCase{"local_transport_of_the_report", kHostSecrets, false, false, RunTransport},
        ChildCase{"local_transport_after_the_library_took_them", kHostSecrets, false, true,
                  RunTransport},
        ChildCase{"token_command", {kHostSecrets[0]}, true, false, RunTokenCommand},
        ChildCase{
            "token_command_kept_by_the_library", {kHostSecrets[0]}, true, true, RunTokenCommand}),
    tessarel::test::RowName());

TEST_F(SecretsTest, TakenVariablesLeaveTheEnvironmentAndStayReadable) {
    const std::vector<Secret> all{
        kHostSecrets[0], kHostSecrets[1], {"TESSAREL_SMTP_TOKEN_COMMAND", "/opt/site/get-token"}};
    for (const Secret& s : all)
        ::setenv(s.name, s.value, 1);
    ::setenv("TESSAREL_SMTP_SECURITY", "starttls", 1);
    secrets::TakeFromEnvironment();
    for (const Secret& s : all) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(std::getenv(s.name), nullptr);
        EXPECT_EQ(secrets::Value(s.name).value_or(tessarel::Secret("<none>")), s.value);
    }
    EXPECT_STREQ(std::getenv("TESSAREL_SMTP_SECURITY"), "starttls") << "not a secret";
    EXPECT_EQ(secrets::Value("TESSAREL_SMTP_SECURITY"), std::nullopt) << "not kept here";

    secrets::Forget();
    for (const Secret& s : all)
        EXPECT_EQ(secrets::Value(s.name), std::nullopt) << s.name;
    ::unsetenv("TESSAREL_SMTP_SECURITY");
}

// A host that refreshes the token between two windows: the newer value is the one sent.
TEST_F(SecretsTest, AValueSetAgainReplacesTheKeptOne) {
    ::setenv("TESSAREL_SMTP_OAUTH2_TOKEN", "ya29.First", 1);
    secrets::TakeFromEnvironment();
    ::setenv("TESSAREL_SMTP_OAUTH2_TOKEN", "ya29.Second", 1);
    EXPECT_EQ(cdo::TokenSource::FromEnvironment().token, "ya29.Second");
    secrets::TakeFromEnvironment();
    EXPECT_EQ(std::getenv("TESSAREL_SMTP_OAUTH2_TOKEN"), nullptr);
    EXPECT_EQ(cdo::TokenSource::FromEnvironment().token, "ya29.Second");
}

// The token taken out of the environment still signs in, to a real server.
TEST_F(SecretsTest, TheKeptTokenSignsIn) {
    StartServer({"--oauth2", "ops@example.com:ya29.Kept-Token"});
    ::setenv("TESSAREL_SMTP_OAUTH2_TOKEN", "ya29.Kept-Token", 1);
    secrets::TakeFromEnvironment();
    ASSERT_EQ(std::getenv("TESSAREL_SMTP_OAUTH2_TOKEN"), nullptr);
    cdo::Message message;
    Prepare(message);
    Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com", true,
              u"ops@example.com", u"");
    try {
        message.Send();
    } catch (const cdo::CdoError& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(Lines(ReadBytes(Record("auth"))), (std::vector<std::string>{"tls=0 ok=1"}));
}

} // namespace
} // namespace tessarel::cdotest
