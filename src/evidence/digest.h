// SHA-256 as the bag writes it: lower-case hex.
#pragma once

#include <string>
#include <string_view>

namespace tessarel::evidence {

// The SHA-256 of bytes, 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// The raw 32 bytes.
std::string Sha256(std::string_view bytes);

// A whole regular file's bytes; throws EvidenceError naming it when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Writes bytes to path (created 0666 less the umask, or replaced), flushed to disk; throws
// EvidenceError.
void WriteFileBytes(const std::string& path, std::string_view bytes);

} // namespace tessarel::evidence
