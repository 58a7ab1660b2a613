/*
 * Reads a whole regular file into a string and returns 0 or an errno value, closing the descriptor
 * on every path.
 */
#include "readfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::cdo {
namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

int ReadRegularFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    if (path.empty())
        return ENOENT;
    // O_NONBLOCK keeps open() from waiting for a writer on a FIFO, so the type check below is
    // reached.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // Only a hint: the loop reads to end of file whatever size was reported.
    if (st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved before the cleanup; a failed read leaves no partial content in bytes.
            const int err = errno;
            bytes.clear();
            return err;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace tessarel::cdo
