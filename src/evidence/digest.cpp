/*
 * Hashes byte strings with SHA-256 and moves whole files between disk and memory. Each file
 * function works on one descriptor from open to close, retries a read or write that a signal
 * interrupted, and closes the descriptor before it returns or throws. A file that fails is named
 * in the EvidenceError.
 */
#include "digest.h"

#include "bag.h"

#include "files.h"

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::evidence {

std::string Sha256(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), md, &size, EVP_sha256(), nullptr))
        throw EvidenceError("SHA-256 is not available");
    return std::string(reinterpret_cast<const char*>(md), size);
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, because a plain char may be negative and c >> 4 would then index before kHex. The
    // byte 0xAF gives 10 and 15, so "af".
    for (const unsigned char c : Sha256(bytes)) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    return hex;
}

std::string ReadFileBytes(const std::string& path) {
    // Without blocking: a FIFO planted in a bag must not hold the check up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        throw EvidenceError(path + ": " + ErrnoText(errno));
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the file checked is the file read even if
    // the name is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EvidenceError(path + ": not a regular file");
    }
    std::string bytes;
    // The size is only a hint for the allocation: the loop reads until end of file, so a file that
    // grows meanwhile still comes back up to its end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw EvidenceError(path + ": " + ErrnoText(err));
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw EvidenceError("cannot write " + path + ": " + ErrnoText(errno));
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = errno;
            ::close(fd);
            throw EvidenceError("cannot write " + path + ": " + ErrnoText(err));
        }
        // A write may take fewer bytes than offered; the next round goes on from there. With empty
        // bytes the loop does not run and the file is left empty.
        at += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // Kept before close, which may overwrite errno; when both calls fail, the reason given is
    // fsync's.
    const int err = errno;
    if (::close(fd) != 0 || !synced)
        throw EvidenceError("cannot write " + path + ": " + ErrnoText(synced ? errno : err));
}

} // namespace tessarel::evidence
