#include "mailcheck.h"

#include "cdo/cdo.h"
#include "cdo/smtptransport.h"

#include <cstdlib>
#include <string>

namespace tessarel::tool {
namespace {

namespace cdo = tessarel::cdo;

std::string Joined(const std::vector<std::string>& words) {
    // The space goes in only once text holds something, so "PLAIN" and "LOGIN" give "PLAIN LOGIN"
    // with no space at either end.
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// One line a step, as far as the exchange got.
void SayWhatWasSeen(const cdo::SmtpCheckReport& report) {
    if (!report.greeting.empty())
        Progress("greeting: " + report.greeting);
    if (report.tls)
        Progress("TLS: " + report.tlsVersion + "; certificate subject " +
                 (report.certificateSubject.empty() ? std::string("(none)")
                                                    : report.certificateSubject) +
                 ", valid until " +
                 (report.certificateExpiry.empty() ? std::string("(unknown)")
                                                   : report.certificateExpiry));
    else if (report.ehloSeen)
        Progress("TLS: not in use");
    if (report.ehloSeen) {
        Progress(report.offer.auth
                     ? "sign-in mechanisms offered: " +
                           (report.offer.authMechanisms.empty()
                                ? std::string("(none named)")
                                : Joined(report.offer.authMechanisms)) +
                           (report.offer.standardAuth
                                ? std::string()
                                : std::string(" (only in the old \"AUTH=\" form, which is not "
                                              "used)"))
                     : std::string("sign-in mechanisms offered: none (no AUTH)"));
        if (report.offer.sizeLimit)
            Progress("message size limit: " + std::to_string(*report.offer.sizeLimit) +
                     " bytes (SIZE)");
    }
}

} // namespace

void CheckMailServer(const MailArgs& mail, const cdo::SmtpSettings& settings) {
    cdo::Message message;
    cdo::Fields& fields = message.Configuration().Fields();
    fields.Item(cdo::cdoSendUsingMethod).Value(cdo::Variant(cdo::cdoSendUsingPort));
    fields.Item(cdo::cdoSMTPServerPort).Value(cdo::Variant(25));
    fields.Item(cdo::cdoSMTPServer).Value(cdo::Variant(CString(mail.server.c_str())));
    if (mail.authenticate) {
        fields.Item(cdo::cdoSMTPAuthenticate).Value(cdo::Variant(cdo::cdoBasic));
        fields.Item(cdo::cdoSendUserName).Value(cdo::Variant(CString(mail.user.c_str())));
        fields.Item(cdo::cdoSendPassword).SetSecretValue(mail.password);
    }
    fields.Update();
    message.TransportSettings() = settings;

    const char* variable = std::getenv("TESSAREL_SMTP_SECURITY");
    const std::string security = settings.security       ? cdo::SmtpSecurityName(*settings.security)
                                 : variable && *variable ? std::string(variable)
                                                         : std::string("auto");
    Progress("checking " + CString(mail.server.c_str()).ToUtf8() + " (security " + security +
             "); nothing will be sent");
    cdo::SmtpCheckReport report;
    try {
        message.CheckConnection(report);
    } catch (const cdo::CdoError&) {
        SayWhatWasSeen(report);
        throw;
    }
    SayWhatWasSeen(report);
    const std::string user = CString(mail.user.c_str()).ToUtf8();
    if (!mail.authenticate)
        Progress("sign-in: not tried (no --user)");
    else if (report.signedIn)
        Progress("sign-in as \"" + user + "\" worked" +
                 (settings.signIn == cdo::SmtpSignIn::Token ? " with the bearer token"
                                                            : " with the password"));
    else
        throw cdo::CdoError(cdo::CDO_E_LOGON_FAILURE, u"AUTH",
                            u"the server offered no sign-in we can use: " +
                                CString::FromUtf8("\"" + user + "\"") + u" was not signed in");
    Progress("QUIT: " + (report.quitReply.empty() ? std::string("no reply") : report.quitReply));
    Progress("check passed; nothing was sent");
}

} // namespace tessarel::tool
