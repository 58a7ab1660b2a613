// What the fault tables share: a private TMPDIR per test, the sample incident, the report file
// read back as UTF-16 units, and a watchdog so that a hang fails the test instead of the run.
#pragma once

#include "bytes.h"
#include "source_dir.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::faults {

using ::tessarel::test::CallersTempFolder;
using ::tessarel::test::Exists;
using ::tessarel::test::ReadBytes;
using ::tessarel::test::SourceDir;

// ASCII and UTF-8 paths of the tests: widened unit by unit is enough for ASCII.
// UTF-8 (a path under any TMPDIR, which may hold letters beyond ASCII) as UTF-16; the tests give
// it well-formed text.
inline std::u16string Widen(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += static_cast<std::size_t>(n);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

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
    return Widen(t); // the sample is ASCII
}

// A fresh base folder for TMPDIR, removed afterwards; the process is killed by SIGALRM when a
// test runs past its time limit, so that a hang shows as this test's failure.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<test::TempFolder>("tessarel-faults");
        m_base = m_folder->path();
        ::setenv("TMPDIR", m_base.c_str(), 1);
        ::alarm(kTimeLimitSeconds);
    }
    void TearDown() override {
        ::alarm(0);
        m_folder.reset();
    }
    std::string folder() const { return test::PrivateFolderIn(m_base); }
    std::string scratch(const std::string& name) const { return m_base + "/" + name; }

    static constexpr unsigned kTimeLimitSeconds = 90;
    std::unique_ptr<test::TempFolder> m_folder;
    std::string m_base;
};

} // namespace tessarel::faults
