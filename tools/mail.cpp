// tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]] [--subject TEXT]
//               [--message TEXT] --smtp-server HOST[:PORT] --sender ADDR [--user NAME [--oauth2]]
//               [--security auto|starttls|tls|none]:
// the report sent as the Email command sends it over SMTP, without a window and without the
// plug-in fallback. tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
// [--user NAME [--oauth2]] [--security ...]: the connection check, nothing sent.
#include "commands.h"
#include "composed_incident.h"

#include "cdo/addresses.h"
#include "cdo/cdo.h"
#include "cdo/smtptransport.h"
#include "cdo/tokensource.h"
#include "files.h"
#include "incident_file.h"
#include "keep_secret.h"
#include "mailcheck.h"
#include "printable.h"
#include "progress.h"
#include "reportmail.h"
#include "secret_prompt.h"
#include "secretenv.h"
#include "stringtable.h"
#include "usage.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace tessarel::tool {
namespace {

namespace cdo = tessarel::cdo;

// Exit codes; 1 and 2 as compose has them.
enum MailExit {
    kSent = 0,
    kNoReceiptTable = 1,
    kBadInput = 2,
    kConnectionFailed = 3,
    kTlsFailed = 4,
    kLoginFailed = 5,
    kRecipientRefused = 6,
    kMessageRefused = 7,
    kSendFailed = 8,
};

constexpr char kUsage[] =
    "usage: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
    "       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
    "       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]\n"
    "       [--quiet] [--allow-missing-frame]\n"
    "       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]\n"
    "       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]\n"
    "  with --user the password is read from TESSAREL_SMTP_PASSWORD, else one line\n"
    "  from standard input\n"
    "  --oauth2    sign in with a bearer token (OAUTHBEARER or XOAUTH2) instead of a\n"
    "              password: TESSAREL_SMTP_OAUTH2_TOKEN, else the first line printed by\n"
    "              TESSAREL_SMTP_TOKEN_COMMAND, a program with arguments split like a\n"
    "              shell would, run without one, for each send, within 30 s, e.g.\n"
    "              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'\n"
    "  --security  instead of TESSAREL_SMTP_SECURITY, which defaults to auto;\n"
    "              auto: TLS from the first byte on port 465, else STARTTLS when\n"
    "              offered, demanded when a password or token goes out;\n"
    "              starttls: STARTTLS demanded; tls: TLS from the first byte on any port;\n"
    "              none: no TLS, and no password or token except to this machine\n"
    "  --quiet     no step lines and no upload progress; failures are still told\n"
    "  --allow-missing-frame  send the report when the camera frame cannot be read,\n"
    "              saying so on standard error (else that is bad input, exit 2)\n"
    "  --check     connect, greet, start TLS, sign in when --user is given, and quit:\n"
    "              one line a step on standard error; nothing is sent. Takes the\n"
    "              whole send line too: its addresses and incident file are checked\n"
    "              as a send checks them, and the same connection is tried\n"
    "  exit codes: 0 sent (checked), 1 no receipt table, 2 bad input, 3 server not\n"
    "  reached, 4 no TLS, 5 sign-in failed, 6 recipient refused, 7 message refused,\n"
    "  8 other failure\n";

int Usage(const std::string& why) {
    return UsageError("mail", why, kUsage);
}

// The password: TESSAREL_SMTP_PASSWORD, else one line of standard input, not echoed when that
// is a terminal. False when neither gives one.
bool ReadPassword(const std::string& user, Secret& password) {
    // Out of the environment, so that no later child and no /proc/PID/environ shows it.
    if (std::optional<Secret> p = secrets::Take("TESSAREL_SMTP_PASSWORD")) {
        password = std::move(*p);
        return true;
    }
    std::optional<Secret> line = ReadSecretLine("SMTP password for " + Printable(user) + ": ");
    if (!line)
        return false;
    password = std::move(*line);
    return true;
}

struct Failure {
    int code;
    const char* what;
};

// The component's text names its step first; a description that already starts with that
// name is said once: an address field's ("To: ... is not an e-mail address") and a refused
// command's ("RCPT TO <x> refused: 550 ...", "MAIL FROM <x> refused: ...").
std::string Said(const cdo::CdoError& e) {
    const std::string step = e.Step().ToUtf8();
    const std::string description = e.Description().ToUtf8();
    if (!step.empty() && description.size() > step.size() && description.rfind(step, 0) == 0 &&
        (description[step.size()] == ':' || description[step.size()] == ' '))
        return description;
    return e.what();
}

// Whether address names its domain: text, an '@' outside quotes, text. The mail component lets
// a local name alone ("ops") through, as a local mail transport delivers one; over SMTP to
// another machine it names nobody, or whoever that server takes it for.
bool HasDomain(std::u16string_view address) {
    bool quoted = false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (quoted && address[i] == u'\\')
            ++i;
        else if (address[i] == u'"')
            quoted = !quoted;
        else if (!quoted && address[i] == u'@')
            return i > 0 && i + 1 < address.size();
    }
    return false;
}

// The addresses of one field (text as given, or absent), refused as the component refuses
// "Loss Prevention", naming the field, when one of them is a bare word; before anything is
// composed or connected. Throws cdo::CdoError. Returns how many addresses the field names.
std::size_t CheckAddressField(const std::optional<std::string>& text, const char16_t* field) {
    if (!text)
        return 0;
    const CString property(field);
    const std::vector<cdo::Mailbox> boxes =
        cdo::ParseAddressList(CString::FromUtf8(*text), property);
    for (const cdo::Mailbox& box : boxes) {
        if (HasDomain(box.address))
            continue;
        const std::u16string shown =
            box.name.empty() ? box.address : box.name + u" <" + box.address + u">";
        throw cdo::CdoError(cdo::E_INVALIDARG, property,
                            property + u": \"" + CString(shown) + u"\" is not an e-mail address");
    }
    return boxes.size();
}

// Which part of the exchange failed, from the component's error and the step it names.
Failure Classify(const cdo::CdoError& e) {
    switch (e.Error()) {
    case cdo::CDO_E_FAILED_TO_CONNECT:
    case cdo::CDO_E_CONNECTION_DROPPED:
    case cdo::CDO_E_TIMEOUT:
        return {kConnectionFailed, "the SMTP server could not be reached"};
    case cdo::CDO_E_TLS_FAILED:
        return {kTlsFailed, "no secure connection to the SMTP server"};
    case cdo::CDO_E_LOGON_FAILURE:
        return {kLoginFailed, "the SMTP login failed"};
    case cdo::CDO_E_RECIPIENTS_REJECTED:
        return {kRecipientRefused, "the SMTP server refused a recipient"};
    case cdo::CDO_E_SENDER_REJECTED:
        return {kMessageRefused, "the SMTP server refused the message"};
    case cdo::CDO_E_SMTP_SEND_FAILED:
        // A refused EHLO turns the session down before any message.
        if (e.Step() == u"EHLO")
            return {kConnectionFailed, "the SMTP server refused the session"};
        return {kMessageRefused, "the SMTP server refused the message"};
    case cdo::E_INVALIDARG:
    case cdo::CDO_E_NO_SENDER:
    case cdo::CDO_E_NO_RECIPIENTS:
    case cdo::STG_E_FILENOTFOUND:
    case cdo::STG_E_ACCESSDENIED:
        return {kBadInput, "the report cannot be sent"};
    default:
        return {kSendFailed, "the report could not be sent"};
    }
}

// The operator's lines as the compose dialog hands them over: separated by "\r\n".
std::u16string DialogLines(const std::string& text) {
    std::u16string in = tessarel::Utf8ToUtf16(text), out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n')
            continue;
        if (in[i] == u'\n')
            out += u"\r\n";
        else
            out += in[i];
    }
    return out;
}

// A command line as read, before anything is checked beyond it.
struct MailOptions {
    std::string incidentPath;
    std::optional<std::string> to, cc, subject, message, server, sender, user, security;
    bool oauth2 = false;
    bool check = false;
    bool quiet = false;
    bool allowMissingFrame = false;
};

// The command line read into options and checked for what every run needs; the exit code
// when the command ends here (help, or a usage error told).
std::optional<int> ParseMailOptions(int argc, char** argv, MailOptions& o) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            return PrintHelp(kUsage);
        if (a == "--oauth2" || a == "--check") {
            bool& flag = a == "--oauth2" ? o.oauth2 : o.check;
            if (flag)
                return Usage(a + " is given twice");
            flag = true;
            continue;
        }
        std::optional<std::string>* target = a == "--to"            ? &o.to
                                             : a == "--cc"          ? &o.cc
                                             : a == "--subject"     ? &o.subject
                                             : a == "--message"     ? &o.message
                                             : a == "--smtp-server" ? &o.server
                                             : a == "--sender"      ? &o.sender
                                             : a == "--user"        ? &o.user
                                             : a == "--security"    ? &o.security
                                                                    : nullptr;
        if (target) {
            if (i + 1 >= argc)
                return Usage(a + " needs a value");
            if (*target)
                return Usage(a + " is given twice");
            *target = argv[++i];
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--allow-missing-frame") {
            o.allowMissingFrame = true;
        } else if (a == "--password" || a.rfind("--password=", 0) == 0) {
            std::fprintf(stderr, "tessarel: the SMTP password is never taken from the command "
                                 "line: set TESSAREL_SMTP_PASSWORD or give it on standard input\n");
            return kBadInput;
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else if (o.incidentPath.empty()) {
            o.incidentPath = a;
        } else {
            return Usage("a second incident, " + a + ": mail sends one");
        }
    }
    // --check takes the whole send line, so that what is checked is what will run; it needs
    // only the server.
    if (!o.check && o.incidentPath.empty())
        return Usage("no incident given");
    if (!o.check && !o.to)
        return Usage("no --to given");
    if (!o.server)
        return Usage("no --smtp-server given");
    if (!o.check && !o.sender)
        return Usage("no --sender given");
    return std::nullopt;
}

int Mail(const MailOptions& o) {
    SetQuiet(o.quiet);
    cdo::SmtpSettings transport = cdo::SmtpSettings::Defaults();
    if (o.security) {
        cdo::SmtpSecurity choice{};
        if (!cdo::ParseSmtpSecurity(*o.security, choice)) {
            Tell("--security " + *o.security + ": choose auto, starttls, tls or none");
            return kBadInput;
        }
        transport.security = choice;
    }
    if (o.oauth2 && !o.user) {
        std::fprintf(stderr, "tessarel: --oauth2 signs in as a user: give --user NAME\n");
        return kBadInput;
    }
    if (o.oauth2 && !cdo::TokenSource::FromEnvironment().Configured()) {
        std::fprintf(stderr, "tessarel: --oauth2 needs a token: set TESSAREL_SMTP_OAUTH2_TOKEN, "
                             "or TESSAREL_SMTP_TOKEN_COMMAND to a program that prints one\n");
        return kBadInput;
    }
    transport.signIn = o.oauth2 ? cdo::SmtpSignIn::Token : cdo::SmtpSignIn::Password;

    std::string host;
    int port = 25;
    try {
        cdo::ParseServerText(*o.server, host, port);
    } catch (const cdo::CdoError& e) {
        Tell(e.Description().ToUtf8());
        return kBadInput;
    }

    try {
        if (o.to && CheckAddressField(o.to, u"To") == 0) {
            Tell("no recipient given: --to names no address");
            return kBadInput;
        }
        CheckAddressField(o.cc, u"CC");
        CheckAddressField(o.sender, u"From");
        // What a send would refuse before it connects, the check refuses too.
        if (o.check && !o.incidentPath.empty())
            RequireTemplate(LoadIncidentFile(o.incidentPath), o.incidentPath);
    } catch (const cdo::CdoError& e) {
        Tell(std::string(Classify(e).what) + ": " + Said(e));
        return kBadInput;
    } catch (const InputError& e) {
        Tell(e.what());
        return kBadInput;
    }

    MailArgs mail;
    mail.server = tessarel::Utf8ToUtf16(*o.server);
    mail.sender = tessarel::Utf8ToUtf16(o.sender.value_or(std::string()));
    if (o.user) {
        // The password or token is held from here on.
        KeepSecretsInProcess();
        Secret password;
        if (!o.oauth2 && !ReadPassword(*o.user, password)) {
            Tell("--user " + *o.user +
                 " needs a password: set TESSAREL_SMTP_PASSWORD or give it as one line on "
                 "standard input");
            return kBadInput;
        }
        mail.authenticate = true;
        mail.user = tessarel::Utf8ToUtf16(*o.user);
        mail.password = std::move(password);
    }

    int exitCode = kSent;
    try {
        if (o.check) {
            CheckMailServer(mail, transport);
            return kSent;
        }
        Progress("composing " + o.incidentPath + "...");
        ComposedIncident c = ComposeIncident(o.incidentPath, &mail);
        mail.password.Clear();
        if (!c.composed) {
            SayNoReceiptTable(o.incidentPath, "nothing was sent");
            exitCode = kNoReceiptTable;
        } else if (const MissingPictures missing = MissingPicturesOf(*c.record);
                   !missing.frame.empty() && !o.allowMissingFrame) {
            // A report without its camera frame has lost its evidence: sent only when asked.
            Tell(MissingFrameRefusal(missing.frame, "nothing was sent"));
            exitCode = kBadInput;
        } else {
            for (const std::string& warning :
                 MissingPictureWarnings(missing, o.allowMissingFrame, "the mail is sent"))
                Tell("warning: " + warning);
            const CString subjectText = o.subject ? CString::FromUtf8(*o.subject)
                                                  : CString(res::FindString(res::IDS_REPORT_TITLE));
            const CString content(DialogLines(o.message.value_or(std::string())).c_str());
            const CString toText = CString::FromUtf8(*o.to);
            const CString ccText = CString::FromUtf8(o.cc.value_or(std::string()));
            cdo::Message mailMessage;
            BuildReportMail(mailMessage, *c.record, subjectText, content, toText, ccText);
            mailMessage.TransportSettings() = transport;
            const bool v6 = host.find(':') != std::string::npos;
            Progress("connecting to " + (v6 ? "[" + host + "]" : host) + ":" +
                     std::to_string(port) + " and sending...");
            // On a terminal the upload of the message is shown as it goes: a frame of several
            // megabytes takes a while on a slow line.
            ProgressBar bar;
            if (DrawsBars()) {
                auto shown = std::chrono::steady_clock::time_point();
                std::int64_t shownSent = -1;
                mailMessage.TransportSettings().uploadProgress =
                    [&bar, shown, shownSent](std::int64_t sent, std::int64_t total) mutable {
                        // libcurl calls on while it waits for the server: a bar is drawn when the
                        // count has moved, at most ten times a second, and at the end.
                        const auto now = std::chrono::steady_clock::now();
                        if (total <= 0 || sent == shownSent ||
                            (now - shown < std::chrono::milliseconds(100) && sent < total))
                            return;
                        shown = now;
                        shownSent = sent;
                        bar.Show(static_cast<double>(sent) / static_cast<double>(total),
                                 SizeText(sent) + " of " + SizeText(total), "sending");
                    };
            }
            try {
                mailMessage.Send();
            } catch (...) {
                bar.Clear();
                throw;
            }
            bar.Clear();
            Progress("sent to " + *o.to +
                     (o.cc && !o.cc->empty() ? "; cc " + *o.cc : std::string()));
        }
    } catch (const cdo::CdoError& e) {
        const Failure f = Classify(e);
        Tell(std::string(f.what) + ": " + Said(e));
        exitCode = f.code;
    } catch (const InputError& e) {
        Tell(e.what());
        exitCode = kBadInput;
    } catch (const CFileException& e) {
        Tell(e.what());
        exitCode = kBadInput;
    }
    return exitCode;
}

} // namespace

int RunMail(int argc, char** argv) {
    MailOptions options;
    if (const std::optional<int> done = ParseMailOptions(argc, argv, options))
        return *done;
    return Mail(options);
}

} // namespace tessarel::tool
