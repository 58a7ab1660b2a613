#include "tokensource.h"

#include "cdoerror.h"
#include "childprocess.h"
#include "secretenv.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace tessarel::cdo {
namespace {

// A token longer than this is not a token; the rest of the output is read and dropped so that
// the command never blocks on a full pipe.
constexpr std::size_t kMaxOutput = 64 * 1024;

// The command's output as it is read: overwritten before its block is released.
void Wipe(std::string& text) {
    WipeMemory(text.data(), text.size());
    text.clear();
}

CdoError TokenFailure(const std::string& text) {
    return CdoError(CDO_E_LOGON_FAILURE, u"token command", CString::FromUtf8(text));
}

// RFC 6750 b64token characters; anything else (a blank, a control character, a quote) would
// change the AUTH line or is not a token.
bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~+/=", c) != nullptr;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// The command's first line, and nothing of a longer output: the rest is read and dropped so
// that the command never blocks on a full pipe. Reserved once, so that no copy of the token is
// left behind in freed memory.
class TokenOutput : public ChildOutput {
public:
    TokenOutput() { text.reserve(kMaxOutput + kChildPieceMax); }
    ~TokenOutput() override { Wipe(text); }
    TokenOutput(const TokenOutput&) = delete;
    TokenOutput& operator=(const TokenOutput&) = delete;
    void Feed(std::string_view piece) override {
        if (text.size() < kMaxOutput)
            text.append(piece);
    }
    bool Enough() const override {
        return text.size() >= kMaxOutput || text.find('\n') != std::string::npos;
    }
    std::string text;
};

} // namespace

TokenSource TokenSource::FromEnvironment() {
    TokenSource source;
    if (std::optional<Secret> token = secrets::Value("TESSAREL_SMTP_OAUTH2_TOKEN"))
        source.token = std::move(*token);
    if (std::optional<Secret> command = secrets::Value("TESSAREL_SMTP_TOKEN_COMMAND"))
        source.command = std::move(*command);
    return source;
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    auto refuse = [](const char16_t* why) {
        return CdoError(E_INVALIDARG, u"token command",
                        CString(u"TESSAREL_SMTP_TOKEN_COMMAND has ") + why);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const auto close = text.find('\'', i + 1);
            if (close == std::string::npos)
                throw refuse(u"an unclosed single quote");
            word.append(text, i + 1, close - i - 1);
            i = close;
            inWord = true;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() &&
                    std::strchr("\"\\$`\n", text[j + 1])) {
                    if (text[j + 1] != '\n')
                        word += text[j + 1];
                    ++j;
                } else {
                    word += text[j];
                }
            }
            if (j >= text.size())
                throw refuse(u"an unclosed double quote");
            i = j;
            inWord = true;
        } else if (c == '\\') {
            if (i + 1 >= text.size())
                throw refuse(u"a backslash at its end");
            if (text[i + 1] != '\n') {
                word += text[i + 1];
                inWord = true;
            }
            ++i;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

Secret ObtainBearerToken(const TokenSource& source, std::chrono::seconds limit) {
    if (!source.token.empty()) {
        if (!IsToken(source.token.view()))
            throw TokenFailure("TESSAREL_SMTP_OAUTH2_TOKEN does not hold a bearer token (it has "
                               "a blank, a line break or another character a token cannot have)");
        return source.token;
    }
    const std::vector<std::string> argv = SplitCommandLine(source.command.view());
    if (argv.empty())
        throw TokenFailure("TESSAREL_SMTP_TOKEN_COMMAND names no program");
    const std::string program =
        "the token command \"" + argv[0] + "\" (TESSAREL_SMTP_TOKEN_COMMAND)";

    TokenOutput output;
    ChildSpawn spawn;
    spawn.program = argv.front();
    spawn.args.assign(argv.begin() + 1, argv.end());
    spawn.searchPath = true;
    const secrets::ChildEnvironment environment;
    spawn.environment = environment.Get();
    // Whatever the command left in its process group is ended with it.
    spawn.endGroupOnExit = true;
    spawn.limit = limit;
    const ChildResult run = RunChildProcess(spawn, output);

    const std::string seconds = std::to_string(limit.count());
    if (run.outcome == ChildResult::Outcome::SpawnFailed)
        throw TokenFailure(program + " cannot be started: " + std::strerror(run.error));
    if (run.outcome == ChildResult::Outcome::TimedOut) {
        Wipe(output.text);
        throw TokenFailure(program + " gave no token within " + seconds +
                           " s and was stopped; no sign-in was tried");
    }
    if (run.outcome == ChildResult::Outcome::Signaled) {
        Wipe(output.text);
        throw TokenFailure(program + " was ended by signal " + std::to_string(run.signal) +
                           "; no sign-in was tried");
    }
    // A host that ignores SIGCHLD has its children reaped for it: the status is unknown there.
    if (run.outcome == ChildResult::Outcome::Exited && run.exitStatus != 0) {
        Wipe(output.text);
        throw TokenFailure(program + " failed with exit status " + std::to_string(run.exitStatus) +
                           "; no sign-in was tried");
    }
    std::string_view line = std::string_view(output.text).substr(0, output.text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    Secret token(line);
    Wipe(output.text);
    if (token.empty())
        throw TokenFailure(program + " printed no token (its first line is empty); no sign-in "
                                     "was tried");
    if (!IsToken(token.view())) {
        throw TokenFailure(program + " printed a first line that is not a bearer token (it has "
                                     "a blank or another character a token cannot have); no "
                                     "sign-in was tried");
    }
    return token;
}

} // namespace tessarel::cdo
