#include "reportmail.h"

#include "cdo/cdo.h"
#include "incident.h"

namespace tessarel {

namespace cdo = tessarel::cdo;

CString MailFileName(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    return slash > 0 ? path.Mid(slash + 1) : CString();
}

void BuildReportMail(cdo::Message& message, const CIncidentRecord& record, LPCWSTR subject,
                     LPCWSTR content, LPCWSTR to, LPCWSTR cc) {
    cdo::Fields& fields = message.Configuration().Fields();
    fields.Item(cdo::cdoSendUsingMethod).Value(cdo::Variant(cdo::cdoSendUsingPort));
    fields.Item(cdo::cdoSMTPServerPort).Value(cdo::Variant(25));
    if (!record.m_strMailServer.IsEmpty())
        fields.Item(cdo::cdoSMTPServer).Value(cdo::Variant(record.m_strMailServer));
    if (!record.m_strMailSender.IsEmpty())
        fields.Item(cdo::cdoSendEmailAddress).Value(cdo::Variant(record.m_strMailSender));
    if (record.m_bMailAuthenticate) {
        fields.Item(cdo::cdoSMTPAuthenticate).Value(cdo::Variant(cdo::cdoBasic));
        fields.Item(cdo::cdoSendUserName).Value(cdo::Variant(record.m_strMailUser));
        fields.Item(cdo::cdoSendPassword).Value(cdo::Variant(record.m_strMailPassword));
    }
    const CString sender = fields.Item(cdo::cdoSendEmailAddress).Value().ChangeTypeToBstr();
    fields.Update();

    message.put_From(sender);
    message.put_Sender(sender);
    message.put_To(to);
    message.put_CC(cc);
    message.put_Subject(subject);

    CString body = record.m_strReportHtml;
    const CString marker = u"<div style=\"top:0\">";
    const int at = body.Find(marker);
    if (at > 0)
        body.Insert(at + marker.GetLength(), LinesWithBreaks(content));
    CString logoName;
    if (!record.m_strLogoPath.IsEmpty()) {
        logoName = MailFileName(record.m_strLogoPath);
        body.Replace(record.m_strLogoPath, logoName);
    }
    message.put_HTMLBody(body);
    message.HTMLBodyPart().put_ContentTransferEncoding(u"quoted-printable");

    // A copy that failed left nothing under its name: the mail goes without it.
    if (!logoName.IsEmpty() && record.LogoCopied())
        message.AddRelatedBodyPart(record.m_strLogoPath, logoName, cdo::cdoRefTypeLocation, u"",
                                   u"");
    const CString imageName =
        record.m_strImagePath.IsEmpty() ? CString() : MailFileName(record.m_strImagePath);
    if (!imageName.IsEmpty() && record.ImageCopied())
        message.AddRelatedBodyPart(record.m_strImagePath, imageName, cdo::cdoRefTypeLocation,
                                   u"", u"");
}

} // namespace tessarel
