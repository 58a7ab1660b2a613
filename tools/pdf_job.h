// One incident of a `tessarel pdf` call, and what the call exits with.
#pragma once

#include <string>

namespace tessarel::tool {

// Exit codes; a batch exits with the highest of its incidents'.
enum PdfExit { kWritten = 0, kNoReceiptTable = 1, kBadInput = 2, kRenderFailed = 3 };

// The PDF being written beside its place: this and six letters or digits.
inline constexpr char kPartPrefix[] = ".tessarel-pdf-";

struct PdfJob {
    std::string incident; // as given: it names the incident in every message
    std::string out;      // as shown in messages
    std::string outPath;  // absolute
    int result = -1;      // its exit code, once done
};

} // namespace tessarel::tool
