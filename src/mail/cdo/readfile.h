// Reading a whole local file that must be a regular one.
#pragma once

#include <string>

namespace tessarel::cdo {

// Reads the regular file at path into bytes. Returns 0, or an errno value: the system's reason,
// or EINVAL when the path names a FIFO, a device, a folder or a socket. Such a path is opened
// without blocking and never read, so a FIFO without writer or /dev/zero cannot hang the call.
int ReadRegularFile(const std::string& path, std::string& bytes);

} // namespace tessarel::cdo
