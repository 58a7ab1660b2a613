// Limits and policy of the SMTP exchange that CDO's configuration fields do not cover. The
// defaults are what production runs with; tests shorten the limits and use the two seams.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel::cdo {

// How TLS is used. Auto: TLS from the first byte on the implicit-TLS port (or with smtpusessl),
// else STARTTLS when offered, demanded when a secret goes out. StartTls: STARTTLS demanded even
// with no secret. Tls: TLS from the first byte on any port. None: no TLS at all, and then no
// secret to anything but loopback.
enum class SmtpSecurity { Auto, StartTls, Tls, None };

// "auto", "starttls", "tls", "none" (any case); false for anything else.
bool ParseSmtpSecurity(std::string_view text, SmtpSecurity& security);
const char* SmtpSecurityName(SmtpSecurity security);

// What signing in sends. PasswordOrToken: a bearer token when $TESSAREL_SMTP_OAUTH2_TOKEN or
// $TESSAREL_SMTP_TOKEN_COMMAND is set, else the password. Token: a bearer token, and a failure
// when neither is set.
enum class SmtpSignIn { PasswordOrToken, Password, Token };

struct SmtpSettings {
    // Connecting, the greeting, STARTTLS, the TLS handshake and AUTH together.
    std::chrono::seconds connectTimeout{30};
    // Each server reply.
    std::chrono::seconds responseTimeout{60};
    // An upload slower than lowSpeedBytes per second for lowSpeedTime is a stalled server.
    std::chrono::seconds lowSpeedTime{60};
    long lowSpeedBytes = 1;
    // The whole exchange.
    std::chrono::seconds totalTimeout{300};

    // A password may go out without TLS to a loopback address (127.0.0.0/8, ::1, localhost):
    // the bytes never leave the machine. Turning this off makes every login demand TLS.
    bool allowPlainLoginToLoopback = true;
    // The port on which TLS starts with the first byte (RFC 8314 submissions port).
    int implicitTlsPort = 465;
    // The system's certificate store, joined with $TESSAREL_SMTP_CA_FILE when that is set.
    std::string systemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

    // Empty: $TESSAREL_SMTP_SECURITY as it is at the send, auto when that is unset.
    std::optional<SmtpSecurity> security;
    SmtpSignIn signIn = SmtpSignIn::PasswordOrToken;
    // The token command of $TESSAREL_SMTP_TOKEN_COMMAND, from start to its exit.
    std::chrono::seconds tokenCommandTimeout{30};

    // Called as the message body goes out, with the bytes sent so far and the message's size;
    // none when empty. Runs on the sending thread.
    std::function<void(std::int64_t sent, std::int64_t total)> uploadProgress;

    // The defaults, every limit multiplied by $TESSAREL_SMTP_TIMEOUT_SCALE when that is a
    // positive number (at least one second each).
    static SmtpSettings Defaults();
};

} // namespace tessarel::cdo
