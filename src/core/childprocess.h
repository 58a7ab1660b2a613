// Runs one child program and waits for it, for the helpers the library starts (the local mail
// transport, the token command): no shell, only the three standard descriptors, default signal
// handling, a process group of its own that a time-out ends whole, and the child always reaped
// before the call returns.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// The most one piece of the child's output holds.
inline constexpr std::size_t kChildPieceMax = 65536;

// Takes what the child writes on its output pipe, piece by piece.
class ChildOutput {
public:
    virtual ~ChildOutput() = default;
    virtual void Feed(std::string_view piece) = 0;
    // Once the child has ended, the pipe is read on only until this holds: a child it left
    // behind may keep the pipe open and writing.
    virtual bool Enough() const = 0;
};

struct ChildSpawn {
    // program and the words after it (argv[0] is program).
    std::string program;
    std::vector<std::string> args;
    // A program without '/' is looked up in PATH.
    bool searchPath = false;
    // The child's environment (null-terminated "NAME=value" entries); the caller builds it
    // without what the child must not see.
    char* const* environment = nullptr;
    // With input, the child's standard input is a pipe that takes `input` and is then closed;
    // without, it is /dev/null.
    bool hasInput = false;
    std::string_view input;
    // The child's standard error joins its output pipe, else it is the caller's.
    bool errorsToOutput = false;
    // A session of its own (no controlling terminal to prompt on), else only a process group.
    bool newSession = false;
    // Whatever the child left running in its process group is ended once it has ended.
    bool endGroupOnExit = false;
    std::chrono::milliseconds limit{0};
};

struct ChildResult {
    enum class Outcome {
        Exited,      // it ended by itself: exitStatus
        Signaled,    // a signal ended it: signal
        TimedOut,    // it ran past the limit and was killed with its process group
        StatusLost,  // it ended, but someone else reaped it (the host ignores SIGCHLD)
        SpawnFailed, // it could not be started (or watched): error
    };
    Outcome outcome = Outcome::SpawnFailed;
    int exitStatus = 0;
    int signal = 0;
    int error = 0; // errno of SpawnFailed
    // The child had read the whole input when it ended or was stopped.
    bool inputComplete = false;
};

// Starts spawn.program, feeds it its input, hands its output to `output` and waits for it at
// most spawn.limit. SIGPIPE is blocked on the calling thread while the input is written, and
// the process-wide disposition is never touched. The read buffer is wiped after each piece.
ChildResult RunChildProcess(const ChildSpawn& spawn, ChildOutput& output);

} // namespace tessarel
