// After a send that signed in with a password, no copy of the password, nor of the base64 forms
// that carried it, is left anywhere in this process's memory: every mapping readable through
// /proc/self/mem is searched, freed heap blocks included. The password is made at run time and
// the test keeps only a masked copy of each form, so that its own search finds nothing of its
// making.
#include "cdotest.h"

#include "cdo/configuration.h"
#include "secret.h"
#include "secretenv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tessarel::cdotest {
namespace {

namespace cdo = tessarel::cdo;

// A form of the secret, each byte XORed with the mask.
struct Masked {
    const char* what;
    std::string bytes;
};

Secret Base64Secret(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Secret out = Secret::OfSize((bytes.size() + 2) / 3 * 4);
    char* o = out.data();
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::string MaskedCopy(const Secret& secret, unsigned char mask) {
    std::string masked(secret.size(), '\0');
    for (std::size_t i = 0; i < secret.size(); ++i)
        masked[i] = static_cast<char>(static_cast<unsigned char>(secret.c_str()[i]) ^ mask);
    return masked;
}

bool MatchesAt(const unsigned char* at, const std::string& masked, unsigned char mask) {
    for (std::size_t i = 0; i < masked.size(); ++i)
        if ((at[i] ^ mask) != static_cast<unsigned char>(masked[i]))
            return false;
    return true;
}

// Where the unmasked form stands in this process's readable memory. Reads through
// /proc/self/mem, so that a page the kernel refuses (a guard, [vvar]) is skipped, not a crash.
std::size_t Occurrences(const std::string& masked, unsigned char mask) {
    std::ifstream maps("/proc/self/maps");
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0 || masked.empty())
        return 0;
    const unsigned char first = static_cast<unsigned char>(masked[0]) ^ mask;
    std::vector<unsigned char> chunk(1 << 20);
    std::size_t found = 0;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        std::string range, perms;
        in >> range >> perms;
        if (perms.empty() || perms[0] != 'r' || line.find("[vvar") != std::string::npos ||
            line.find("[vsyscall]") != std::string::npos)
            continue;
        const std::size_t dash = range.find('-');
        std::uint64_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uint64_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        while (begin < end) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - begin));
            const ssize_t got = ::pread(mem, chunk.data(), want, static_cast<off_t>(begin));
            if (got <= 0)
                break;
            const auto n = static_cast<std::size_t>(got);
            // A form that straddles two chunks is read whole with the next one.
            const std::size_t last = n >= masked.size() ? n - masked.size() + 1 : 0;
            for (std::size_t i = 0; i < last;) {
                const void* hit = std::memchr(chunk.data() + i, first, last - i);
                if (!hit)
                    break;
                i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - chunk.data());
                if (MatchesAt(chunk.data() + i, masked, mask))
                    ++found;
                ++i;
            }
            const std::size_t step = n == want && n > masked.size() ? n - masked.size() + 1 : n;
            begin += step;
        }
    }
    // The chunk held what was read: it goes like any other block, after being overwritten.
    WipeMemory(chunk.data(), chunk.size());
    ::close(mem);
    return found;
}

// A text of `size` letters and digits, made at run time.
Secret RandomSecret(std::size_t size) {
    static constexpr char kLetters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    Secret secret = Secret::OfSize(size);
    for (std::size_t i = 0; i < size; ++i)
        secret.data()[i] = kLetters[random() % (sizeof kLetters - 1)];
    return secret;
}

unsigned char RandomMask() {
    std::random_device random;
    return static_cast<unsigned char>(0x80 | (random() & 0x7F));
}

// Each form's second half too: what is left of a copy whose start the allocator wrote over
// (its own pointers take the first 16 bytes of a block it takes back).
void AddTails(std::vector<Masked>& forms) {
    for (std::size_t i = 0, n = forms.size(); i < n; ++i)
        forms.push_back({forms[i].what, forms[i].bytes.substr(forms[i].bytes.size() / 2)});
}

// "ops:SECRET" into a private file for the server, so that no command line of ours holds it.
void WriteCredentials(const std::string& path, const Secret& secret) {
    const Secret credentials = Secret::Joined({"ops:", secret.view()});
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, credentials.c_str(), credentials.size()),
              static_cast<ssize_t>(credentials.size()));
    ::close(fd);
}

class SecretMemory : public CdoTest {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the address sanitizer's reserved regions are too large to read through";
#endif
        CdoTest::SetUp();
    }
};

TEST_F(SecretMemory, NoFormOfThePasswordOutlivesTheSend) {
    const unsigned char mask = RandomMask();
    Secret password = RandomSecret(64);

    const std::string_view nul("\0", 1);
    std::vector<Masked> forms;
    forms.push_back({"the password", MaskedCopy(password, mask)});
    forms.push_back({"its base64 (AUTH LOGIN)", MaskedCopy(Base64Secret(password.view()), mask)});
    forms.push_back(
        {"the AUTH PLAIN response",
         MaskedCopy(Base64Secret(Secret::Joined({nul, "ops", nul, password.view()}).view()),
                    mask)});
    AddTails(forms);
    WriteCredentials(m_dir.file("credentials"), password);
    StartServer({"--auth-file", m_dir.file("credentials")});

    {
        cdo::Message message;
        Prepare(message);
        cdo::Fields& fields = message.Configuration().Fields();
        fields.Item(cdo::cdoSMTPAuthenticate).Value(cdo::cdoBasic);
        fields.Item(cdo::cdoSendUserName).Value(u"ops");
        fields.Item(cdo::cdoSendPassword).SetSecretValue(std::move(password));
        fields.Update();
        // The search finds the password where it is held: what it does not find later is gone.
        EXPECT_GE(Occurrences(forms[0].bytes, mask), 1u);
        ASSERT_NO_THROW(message.Send());
    }
    EXPECT_EQ(ReadBytes(Record("auth")), "tls=0 ok=1\n") << "the server took the password";
    for (const Masked& form : forms)
        EXPECT_EQ(Occurrences(form.bytes, mask), 0u)
            << form.what << " is still in memory (" << form.bytes.size() << " bytes of it)";
}

// The token as the environment brings it: taken out of it (and overwritten there) as the
// library does before the web engine starts, kept for the sends, gone once forgotten.
TEST_F(SecretMemory, NoFormOfTheTokenOutlivesTheSendOnceForgotten) {
    const unsigned char mask = RandomMask();
    std::vector<Masked> forms;
    {
        const Secret token = RandomSecret(64);
        forms.push_back({"the token", MaskedCopy(token, mask)});
        const std::string_view sep = "\x01";
        forms.push_back({"the XOAUTH2 response",
                         MaskedCopy(Base64Secret(Secret::Joined({"user=ops", sep, "auth=Bearer ",
                                                                 token.view(), sep, sep})
                                                     .view()),
                                    mask)});
        AddTails(forms);
        WriteCredentials(m_dir.file("credentials"), token);
        ::setenv("TESSAREL_SMTP_OAUTH2_TOKEN", token.c_str(), 1);
    }
    secrets::TakeFromEnvironment();
    StartServer({"--oauth2-file", m_dir.file("credentials"), "--oauth2-mechanisms", "XOAUTH2"});
    {
        cdo::Message message;
        Prepare(message);
        cdo::Fields& fields = message.Configuration().Fields();
        fields.Item(cdo::cdoSMTPAuthenticate).Value(cdo::cdoBasic);
        fields.Item(cdo::cdoSendUserName).Value(u"ops");
        fields.Update();
        message.TransportSettings().signIn = cdo::SmtpSignIn::Token;
        EXPECT_GE(Occurrences(forms[0].bytes, mask), 1u) << "kept for the send";
        ASSERT_NO_THROW(message.Send());
    }
    EXPECT_NE(ReadBytes(Record("auth")).find("ok=1"), std::string::npos)
        << "the server took the token";
    secrets::Forget();
    for (const Masked& form : forms)
        EXPECT_EQ(Occurrences(form.bytes, mask), 0u)
            << form.what << " is still in memory (" << form.bytes.size() << " bytes of it)";
}

} // namespace
} // namespace tessarel::cdotest
