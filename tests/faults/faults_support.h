// What the fault tables share: a private TMPDIR per test, the sample incident, the report file
// read back as UTF-16 units, and a watchdog so that a hang fails the test instead of the run.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::faults {

inline std::string SourceDir() {
    const char* s = std::getenv("TESSAREL_TEST_SOURCE_DIR");
    return s ? s : ".";
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// ASCII and UTF-8 paths of the tests: widened unit by unit is enough for ASCII.
inline std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The report file's bytes as UTF-16 units (little-endian); odd sizes keep their last byte out.
inline std::u16string Utf16Units(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return units;
}

// Units shown as hex for failure messages: "41 D800 5A".
inline std::string Hex(std::u16string_view units) {
    std::ostringstream out;
    out << std::hex << std::uppercase;
    for (std::size_t i = 0; i < units.size(); ++i)
        out << (i ? " " : "") << static_cast<unsigned>(units[i]);
    return out.str();
}

// The sample template, as the host would pass it.
inline std::u16string SampleTemplate() {
    const std::string t = ReadBytes(SourceDir() + "/samples/template.htm");
    return Widen(t);  // the sample is ASCII
}

// The temporary folder the process was started with ($TMPDIR, else /tmp), read before any test
// points TMPDIR at a scratch folder of its own.
inline const std::string& CallersTempFolder() {
    static const std::string folder = [] {
        const char* t = std::getenv("TMPDIR");
        return std::string(t && *t ? t : "/tmp");
    }();
    return folder;
}

// A fresh base folder for TMPDIR, removed afterwards; the process is killed by SIGALRM when a
// test runs past its time limit, so that a hang shows as this test's failure.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = CallersTempFolder() + "/tessarel-faults-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << tmpl << ": " << std::strerror(errno);
        m_base = tmpl;
        ::setenv("TMPDIR", m_base.c_str(), 1);
        ::alarm(kTimeLimitSeconds);
    }
    void TearDown() override {
        ::alarm(0);
        std::system(("chmod -R u+rwx '" + m_base + "' 2>/dev/null; rm -rf '" + m_base + "'").c_str());
    }
    std::string folder() const {
        return m_base + "/tessarel-" + std::to_string(::geteuid()) + "/";
    }
    std::string scratch(const std::string& name) const { return m_base + "/" + name; }

    static constexpr unsigned kTimeLimitSeconds = 90;
    std::string m_base;
};

} // namespace tessarel::faults
