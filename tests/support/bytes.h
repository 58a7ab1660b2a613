// Files as bytes, for tests: read whole, written whole, looked at without following links.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessarel::test {

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Replaces the file with bytes; a failure also fails the calling test. False on failure.
bool WriteBytes(const std::string& path, std::string_view bytes);
// Whether anything (a link included) is at path.
bool Exists(const std::string& path);
// Lines in a file; 0 when it does not exist.
int CountLines(const std::string& path);
// The lines of a text, without their line feeds; a last line without one is kept only when
// keepUnterminated.
std::vector<std::string> Lines(const std::string& text, bool keepUnterminated = false);

} // namespace tessarel::test
