/*
 * Reads and writes whole files through standard streams, checks a path with lstat, and divides
 * text at line feeds. Reading reports no error, so a missing file and an empty one look alike to
 * the caller; a failed write marks the running test as failed.
 */
#include "bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tessarel::test {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // Not istreambuf_iterator: a read error (a /proc file whose process just ended) would throw
    // out of it; here it ends the text.
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also catches an error that shows
    // only then, such as a full disk.
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
        return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

int CountLines(const std::string& path) {
    std::ifstream in(path);
    int n = 0;
    std::string line;
    // getline also yields a last line without a line feed: "a\nb" counts 2, while Lines keeps only
    // "a" of it by default.
    while (std::getline(in, line))
        ++n;
    return n;
}

std::vector<std::string> Lines(const std::string& text, bool keepUnterminated) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (keepUnterminated && !line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace tessarel::test
