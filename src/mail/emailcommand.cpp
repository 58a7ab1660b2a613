// The report window's Email command: the compose dialog, the connection check, SMTP through the
// mail message component, and the mail-transport plug-in as the fallback; and the window's
// answer to EMAIL_FEEDBACK.
#include "reportdlg.h"

#include "cdo/cdo.h"
#include "emaildlg.h"
#include "files.h"
#include "mapimail.h"
#include "probes.h"
#include "reportmail.h"
#include "stringtable.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

using namespace tessarel::res;
namespace cdo = tessarel::cdo;

namespace {

// Set once the availability check of the plug-in has passed in this process.
BOOL g_bMapiChecked = FALSE;

// Runs the SMTP exchange on a worker thread while this thread keeps painting; user input waits.
void SendKeepingThePainting(cdo::Message& message) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            message.Send();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(20);
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

BOOL CReportDlg::SendMailViaCdo(LPCWSTR subject, LPCWSTR content, LPCWSTR to, LPCWSTR cc) {
    const CWaitCursor wait;
    try {
        cdo::Message message;
        tessarel::BuildReportMail(message, *this, subject, content, to, cc);
        SendKeepingThePainting(message);
        AfxMessageBox(IDS_EMAIL_SENT, MB_OK);
        return TRUE;
    } catch (const cdo::CdoError&) {
        // The caller falls back to the mail-transport plug-in; nothing is shown here.
        return FALSE;
    }
}

void CReportDlg::OnEmail() {
    const UINT versionClass = GetOsVersionClass();

    // The plug-in only has to work where it is the only way to send: with SMTP at hand, a
    // machine without a local mail transport still sends.
    if (!g_bMapiChecked && versionClass < 5) {
        CMapiMail check(nullptr);
        if (!check.IsAvailable()) {
            AfxMessageBox(IDS_EMAIL_SETUP_ACCOUNT, MB_ICONERROR);
            return;
        }
        g_bMapiChecked = TRUE;
    }

    const BOOL askSettings = versionClass >= 5 && m_bAskMailSettings;
    CEmailDlg dlg(askSettings, nullptr);
    if (dlg.DoModal() != IDOK)
        return;

    if (askSettings) {
        if (dlg.m_bUseServer) {
            m_strMailServer = dlg.m_strSmtpServer;
            m_strMailSender = dlg.m_strSenderAddress;
        } else {
            m_strMailServer.Empty();
            m_strMailSender.Empty();
        }
        if (dlg.m_bAuthenticate) {
            m_bMailAuthenticate = 1;
            m_strMailUser = dlg.m_strUserName;
            m_strMailPassword = dlg.m_strPassword;
        } else {
            m_bMailAuthenticate = 0;
            m_strMailUser.Empty();
            m_strMailPassword.Empty();
        }
    }

    int alreadyConnected = 0;
    if (!CheckInternetConnection(&alreadyConnected)) {
        CString text;
        text.Format(IDS_EMAIL_FAILED_FMT, CString(Load(IDS_EMAIL_NO_CONNECTION)));
        AfxMessageBox(text, MB_ICONERROR);
    }

    bool sent = false;
    if (versionClass >= 5)
        sent = SendMailViaCdo(dlg.m_strSubject, dlg.m_strContent, dlg.m_strTo, dlg.m_strCc);

    if (!sent) {
        CString attachments;
        // A copy that failed left nothing under its name: the mail goes without it.
        if (!m_strImagePath.IsEmpty() && ImageCopied())
            attachments = m_strImagePath + u";";
        if (!m_strLogoPath.IsEmpty()) {
            if (m_strLogoPath.ReverseFind(u'/') > 0) {
                const CString logoName = tessarel::MailFileName(m_strLogoPath);
                CString html = m_strReportHtml;
                html.Replace(m_strLogoPath, logoName);
                m_strEmailPath = TempFolder() + u"tempEmail.htm";
                tessarel::WriteUtf16File(m_strEmailPath, html);
                attachments += m_strEmailPath;
            }
            attachments += u";";
            if (LogoCopied())
                attachments += m_strLogoPath;
        } else {
            attachments += m_strReportPath;
        }
        CMapiMail mail(this);
        const std::string subject = dlg.m_strSubject.ToUtf8();
        const std::string note = dlg.m_strContent.ToUtf8();
        mail.Send(dlg.m_strTo, dlg.m_strCc, nullptr, subject.c_str(), note.c_str(), attachments);
    }

    if (alreadyConnected == 0)
        InternetAutodialHangup(0);
}

LRESULT CReportDlg::OnEmailFeedback(WPARAM code, LPARAM /*value*/) {
    auto failed = [](UINT reason) {
        CString text;
        text.Format(IDS_EMAIL_FAILED_FMT, Load(reason));
        AfxMessageBox(text, MB_ICONERROR);
    };
    switch (code) {
    case 0: AfxMessageBox(IDS_EMAIL_SENT, MB_OK); break;
    case 2:
    case 3:
    case 5:
    case 8:
    case EMAIL_LOGON_FAILED: failed(IDS_EMAIL_NO_SESSION); break;
    case EMAIL_USER_CANCELED: failed(IDS_EMAIL_USER_CANCELED); break;
    case EMAIL_NO_CONNECTION: failed(IDS_EMAIL_NO_CONNECTION); break;
    case EMAIL_NO_MAPI: failed(IDS_EMAIL_SETUP_ACCOUNT); break;
    default: AfxMessageBox(IDS_EMAIL_FAILED, MB_ICONERROR); break;
    }
    return 0;
}
