// The report window's Email command: the compose dialog, the connection check, the HTML report
// over SMTP (or, with the default server, through the machine's own mail setup), and the
// mail-transport plug-in as the fallback; and the window's answer to EMAIL_FEEDBACK.
#include "reportdlg.h"

#include "cdo/addresses.h"
#include "cdo/cdo.h"
#include "cdo/smtptransport.h"
#include "emaildlg.h"
#include "files.h"
#include "localtransport.h"
#include "mapimail.h"
#include "probes.h"
#include "qstringconversion.h"
#include "registeredmessage.h"
#include "reportfiles.h"
#include "reportmail.h"
#include "reportname.h"
#include "sendmail.h"
#include "settings.h"
#include "stringtable.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

using namespace tessarel::res;
namespace cdo = tessarel::cdo;

namespace {

// Set once the availability check of the plug-in has passed in this process.
BOOL g_bMapiChecked = FALSE;

// How a try of one way ended: sent; failed so that the fallback may run; or failed so that
// nothing more may be tried (the server may hold the mail, or the operator cancelled).
enum class Outcome { Sent, FallBack, Stop };

struct Attempt {
    Outcome outcome = Outcome::FallBack;
    CString reason;         // for the operator, when not sent: what happened
    CString todo;           // and what to do about it
    bool cancelled = false; // the operator stopped it before the server had the message
};

Attempt FromFailure(Outcome outcome, const tessarel::SendFailureWords& words) {
    return Attempt{outcome, words.what, words.todo, words.cancelled};
}

// What one report window keeps between its Email commands.
struct MailMemory {
    // The compose dialog of the last mail that did not go out (never the password).
    bool hasDraft = false;
    CString to, cc, subject, content;
    // Why the first way failed, while the plug-in's verdict is still to come.
    CString firstWayFailure;
    CString firstWayTodo;
    // How the last SMTP (or local transport) try of SendMailViaCdo ended.
    Attempt lastSend;
    // While an Email command runs, the plug-in's verdicts wait here: they are shown after the
    // command has returned, its log-off and hang-up done, as a posted message is.
    bool inCommand = false;
    std::vector<std::pair<WPARAM, LPARAM>> heldFeedback;
};

std::map<const QObject*, MailMemory>& Memories() {
    static std::map<const QObject*, MailMemory> memories;
    return memories;
}

MailMemory& MemoryOf(CReportDlg* window) {
    auto& memories = Memories();
    auto it = memories.find(window);
    if (it == memories.end()) {
        it = memories.emplace(window, MailMemory{}).first;
        const QObject* key = window;
        QObject::connect(window, &QObject::destroyed, [key] { Memories().erase(key); });
    }
    return it->second;
}

// What failed, then what the operator can do about it, each on lines of its own.
void ShowFailure(const CString& reason, const CString& todo) {
    const CString text = todo.IsEmpty() ? reason : reason + u"\n" + todo;
    AfxMessageBox(FormatText(IDS_EMAIL_FAILED_FMT, text), MB_ICONERROR);
}

void ShowAttempt(const Attempt& attempt) {
    // A cancel is the operator's own choice, not a failure.
    if (attempt.cancelled)
        AfxMessageBox(IDS_EMAIL_NOTHING_SENT, MB_ICONINFORMATION);
    else
        ShowFailure(attempt.reason, attempt.todo);
}

// Who the mail went to, as the operator typed them: "a@example.com, Anna Berg".
CString RecipientsShown(const CString& to, const CString& cc) {
    CString shown;
    for (const CString* list : {&to, &cc}) {
        CStringArray entries;
        SplitRecipientList(*list, entries);
        for (const CString& entry : entries) {
            CString trimmed = entry;
            trimmed.TrimLeft();
            trimmed.TrimRight();
            if (trimmed.IsEmpty())
                continue;
            if (!shown.IsEmpty())
                shown += u", ";
            shown += trimmed;
        }
    }
    return shown;
}

void ShowSent(const CString& to, const CString& cc) {
    const CString recipients = RecipientsShown(to, cc);
    tessarel::ui::MessageBoxWithDetail(
        LoadText(IDS_EMAIL_SENT), MB_OK,
        recipients.IsEmpty() ? CString() : FormatText(IDS_EMAIL_SENT_TO, recipients));
}

// "0:07": minutes and seconds since the send began.
CString Elapsed(std::chrono::steady_clock::time_point since) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since)
            .count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return CString::FromUtf8(text);
}

// Runs work on a worker thread while this thread keeps the windows painting. User input waits,
// unless a modal dialog of ours (the progress with its Cancel) is up to receive it.
void RunKeepingThePainting(const std::function<void()>& work, bool acceptInput,
                           const std::function<void()>& poll = {}) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
        else if (poll)
            poll();
    });
    timer.start(20);
    if (!done)
        loop.exec(acceptInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// The SMTP exchange on a worker thread, under a modal progress that names the server and the
// step and offers Cancel.
Attempt SendOverSmtp(QWidget* window, cdo::Message& message, const CString& serverText) {
    const CString server = tessarel::ServerShown(serverText);
    cdo::SmtpProgress progress;
    message.SetProgress(&progress);
    const auto started = std::chrono::steady_clock::now();
    auto label = [&] {
        if (progress.cancel)
            return tessarel::ToQString(FormatText(IDS_EMAIL_CANCELING, server));
        return tessarel::ToQString(FormatText(
            IDS_EMAIL_SENDING,
            tessarel::StepInWords(CString::FromUtf8(cdo::StepName(progress.stage.load()))), server,
            Elapsed(started)));
    };
    QProgressDialog dialog(label(), tessarel::ToQString(LoadText(IDS_EMAIL_CANCEL)), 0, 0, window);
    dialog.setWindowTitle(tessarel::ToQString(LoadText(IDS_APP_TITLE)));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
        progress.cancel = true;
        dialog.setLabelText(label());
    });
    dialog.show();
    Attempt attempt;
    try {
        RunKeepingThePainting([&] { message.Send(); }, true,
                              [&] {
                                  const QString text = label();
                                  if (dialog.labelText() != text)
                                      dialog.setLabelText(text);
                              });
        attempt.outcome = Outcome::Sent;
    } catch (const cdo::CdoError& e) {
        // Once the server may hold the mail, or the operator stopped the send, nothing more is
        // tried: the plug-in would deliver a second copy, or send what was cancelled.
        attempt =
            FromFailure(e.BodyHandedOver() || e.Cancelled() ? Outcome::Stop : Outcome::FallBack,
                        tessarel::DescribeSendFailure(e, serverText));
    }
    message.SetProgress(nullptr);
    return attempt;
}

// The HTML report, by the way the settings choose: a server given, SMTP to it; none, the
// local transport when one is set up, else SMTP to localhost:25.
Attempt SendReport(CReportDlg& window, LPCWSTR subject, LPCWSTR content, LPCWSTR to, LPCWSTR cc) {
    cdo::Message message;
    try {
        tessarel::BuildReportMail(message, window, subject, content, to, cc);
        if (window.m_strMailServer.IsEmpty()) {
            if (const std::string program = tessarel::mapi::FindSendmail(); !program.empty()) {
                Attempt attempt;
                switch (tessarel::HandToLocalTransport(
                    message, program,
                    [](const std::function<void()>& work) { RunKeepingThePainting(work, false); },
                    attempt.reason)) {
                case tessarel::LocalTransportResult::Taken:
                    attempt.outcome = Outcome::Sent;
                    break;
                case tessarel::LocalTransportResult::Failed:
                    attempt.outcome = Outcome::FallBack;
                    attempt.todo = LoadText(IDS_TODO_LOCAL_TRANSPORT);
                    break;
                case tessarel::LocalTransportResult::MayHaveTaken:
                    attempt.outcome = Outcome::Stop;
                    attempt.todo = LoadText(IDS_TODO_ASK_RECIPIENTS);
                    break;
                }
                return attempt;
            }
        }
    } catch (const cdo::CdoError& e) {
        return FromFailure(Outcome::FallBack,
                           tessarel::DescribeSendFailure(e, window.m_strMailServer));
    }
    return SendOverSmtp(&window, message, window.m_strMailServer);
}

// The first entry of to and cc that is neither an address nor a name that the address book
// resolves; empty when every one is mailable.
CString FirstUnmailable(const CString& to, const CString& cc) {
    for (const CString* list : {&to, &cc}) {
        CStringArray entries;
        SplitRecipientList(*list, entries);
        for (const CString& entry : entries) {
            CString trimmed = entry;
            trimmed.TrimLeft();
            trimmed.TrimRight();
            if (trimmed.IsEmpty())
                continue;
            try {
                if (!cdo::ParseAddressList(entry, u"To").empty())
                    continue;
            } catch (const cdo::CdoError&) {
            }
            CMapiMail book(nullptr);
            if (!book.Resolves(trimmed))
                return trimmed;
        }
    }
    return CString();
}

// Marks an Email command as running; at its end, after everything else, posts again what the
// plug-in said meanwhile.
class CommandScope {
public:
    CommandScope(CReportDlg* window, MailMemory& memory) : m_window(window), m_memory(memory) {
        m_memory.inCommand = true;
    }
    ~CommandScope() {
        m_memory.inCommand = false;
        for (const auto& [code, value] : m_memory.heldFeedback)
            tessarel::ui::PostMessage(m_window, static_cast<int>(g_uEmailFeedbackMsg), code, value);
        m_memory.heldFeedback.clear();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    QPointer<QWidget> m_window;
    MailMemory& m_memory;
};

} // namespace

BOOL CReportDlg::SendMailViaCdo(LPCWSTR subject, LPCWSTR content, LPCWSTR to, LPCWSTR cc) {
    // Held until the success box has been closed.
    const CWaitCursor wait;
    Attempt& attempt = MemoryOf(this).lastSend;
    attempt = SendReport(*this, subject, content, to, cc);
    if (attempt.outcome != Outcome::Sent)
        return FALSE;
    ShowSent(to, cc);
    return TRUE;
}

void CReportDlg::OnEmail() {
    if (!GoOnWithoutFrame(tessarel::res::IDS_FRAME_ASK_EMAIL))
        return;
    const UINT versionClass = GetOsVersionClass();
    MailMemory& memory = MemoryOf(this);
    const CommandScope command(this, memory);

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
    // The incident's own subject: a mail box that sorts by subject keeps its reports apart.
    dlg.m_strSubject = tessarel::SuggestedSubject(*this);
    if (memory.hasDraft) {
        // The operator does not type again what a failed send took away.
        dlg.m_strTo = memory.to;
        dlg.m_strCc = memory.cc;
        dlg.m_strSubject = memory.subject;
        dlg.m_strContent = memory.content;
    }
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

    // Kept until the mail is known to have gone out.
    memory.hasDraft = true;
    memory.to = dlg.m_strTo;
    memory.cc = dlg.m_strCc;
    memory.subject = dlg.m_strSubject;
    memory.content = dlg.m_strContent;
    memory.firstWayFailure.Empty();
    memory.firstWayTodo.Empty();

    // A text that is no address would reach a transport that reads it as a local user name.
    if (const CString unknown = FirstUnmailable(dlg.m_strTo, dlg.m_strCc); !unknown.IsEmpty()) {
        ShowFailure(FormatText(IDS_EMAIL_NOT_AN_ADDRESS, unknown),
                    LoadText(IDS_TODO_CHECK_ADDRESS));
        return;
    }

    int alreadyConnected = 0;
    if (!CheckInternetConnection(&alreadyConnected))
        ShowFailure(LoadText(IDS_EMAIL_NO_CONNECTION), CString());

    memory.lastSend = Attempt{};
    if (versionClass >= 5 &&
        SendMailViaCdo(dlg.m_strSubject, dlg.m_strContent, dlg.m_strTo, dlg.m_strCc)) {
        memory.hasDraft = false;
        // Offered the next time: what worked, never the password.
        if (askSettings)
            tessarel::ui::SaveMailChoices({.useServer = dlg.m_bUseServer != FALSE,
                                           .server = tessarel::ToQString(dlg.m_strSmtpServer),
                                           .sender = tessarel::ToQString(dlg.m_strSenderAddress),
                                           .authenticate = dlg.m_bAuthenticate != FALSE,
                                           .user = tessarel::ToQString(dlg.m_strUserName)});
    } else if (memory.lastSend.outcome == Outcome::Stop) {
        ShowAttempt(memory.lastSend);
    } else {
        memory.firstWayFailure = memory.lastSend.reason;
        memory.firstWayTodo = memory.lastSend.todo;
        // A list, never a ";"-joined text: split again, a path holding ";" (a logo's
        // extension, the temporary folder's name) would become two, and one of them a file
        // that the report never named. A copy that failed left nothing under its name: the
        // mail goes without it.
        CStringArray attachments;
        if (!m_strImagePath.IsEmpty() && ImageCopied())
            attachments.Add(m_strImagePath);
        if (!m_strLogoPath.IsEmpty()) {
            if (m_strLogoPath.ReverseFind(u'/') > 0) {
                m_strEmailPath = TempFolder() + u"tempEmail.htm";
                // A copy for mailing only: its byte-order mark lets a browser that opens the
                // saved attachment read it as UTF-16.
                tessarel::WriteUtf16File(m_strEmailPath,
                                         tessarel::PageWithPicturesBeside(*this, u"\xFEFF"));
                attachments.Add(m_strEmailPath);
            }
            if (LogoCopied())
                attachments.Add(m_strLogoPath);
        } else {
            attachments.Add(m_strReportPath);
        }
        CMapiMail mail(this);
        const std::string subject = dlg.m_strSubject.ToUtf8();
        const std::string note = dlg.m_strContent.ToUtf8();
        const CWaitCursor wait;
        // The transport may take its time (up to its limit); the window keeps painting.
        RunKeepingThePainting(
            [&] {
                mail.Send(dlg.m_strTo, dlg.m_strCc, nullptr, subject.c_str(), note.c_str(),
                          attachments);
            },
            false);
    }

    if (alreadyConnected == 0)
        InternetAutodialHangup(0);
}

LRESULT CReportDlg::OnEmailFeedback(WPARAM code, LPARAM value) {
    MailMemory& memory = MemoryOf(this);
    if (memory.inCommand) {
        // Delivered by a loop that runs inside the command (the painting while the transport
        // works): the box waits until the command has returned.
        memory.heldFeedback.emplace_back(code, value);
        return 0;
    }
    CString detail;
    switch (code) {
    case 0:
        memory.hasDraft = false;
        memory.firstWayFailure.Empty();
        ShowSent(memory.to, memory.cc);
        return 0;
    case 2:
    case 3:
    case 5:
    case 8:
    case EMAIL_LOGON_FAILED:
        detail = LoadText(IDS_EMAIL_NO_SESSION);
        break;
    case EMAIL_USER_CANCELED:
        detail = LoadText(IDS_EMAIL_USER_CANCELED);
        break;
    case EMAIL_NO_CONNECTION:
        detail = LoadText(IDS_EMAIL_NO_CONNECTION);
        break;
    case EMAIL_NO_MAPI:
        detail = LoadText(IDS_EMAIL_SETUP_ACCOUNT);
        break;
    default:
        break;
    }
    // The plug-in hands the mail to the local transport: without one, it is the setup that is
    // missing, and the operator is told what would mend it.
    CString todo;
    const bool noTransport = code != EMAIL_USER_CANCELED && code != EMAIL_NO_CONNECTION &&
                             tessarel::mapi::FindSendmail().empty();
    if (noTransport) {
        detail = LoadText(IDS_EMAIL_NO_LOCAL_TRANSPORT);
        todo = LoadText(IDS_TODO_INSTALL_TRANSPORT);
    } else if (code == 2 || code == EMAIL_LOGON_FAILED) {
        detail = FormatText(IDS_EMAIL_TRANSPORT_DID_NOT_TAKE,
                            CString::FromUtf8(tessarel::mapi::FindSendmail()));
        todo = LoadText(IDS_TODO_LOCAL_TRANSPORT);
    } else if (code == EMAIL_USER_CANCELED && memory.firstWayFailure.IsEmpty()) {
        // The operator's own choice, not a failure.
        AfxMessageBox(IDS_EMAIL_NOTHING_SENT, MB_ICONINFORMATION);
        return 0;
    } else if (!detail.IsEmpty() && code != EMAIL_USER_CANCELED && code != EMAIL_NO_MAPI) {
        todo = LoadText(IDS_TODO_LOCAL_TRANSPORT);
    }
    if (!memory.firstWayFailure.IsEmpty()) {
        // Both ways failed: the operator learns what went wrong with each, and what would mend
        // the first, the way the settings chose.
        if (detail.IsEmpty())
            detail = FormatText(IDS_EMAIL_TRANSPORT_FAILED, static_cast<unsigned long long>(code));
        const CString both = FormatText(IDS_EMAIL_BOTH_WAYS, memory.firstWayFailure, detail);
        // With the default server, a machine without a transport has no way at all to send.
        if (!memory.firstWayTodo.IsEmpty() && !(noTransport && m_strMailServer.IsEmpty()))
            todo = memory.firstWayTodo;
        memory.firstWayFailure.Empty();
        memory.firstWayTodo.Empty();
        ShowFailure(both, todo);
        return 0;
    }
    if (detail.IsEmpty()) {
        AfxMessageBox(IDS_EMAIL_FAILED, MB_ICONERROR);
        return 0;
    }
    std::u16string line = detail.str();
    if (line[0] >= u'a' && line[0] <= u'z')
        line[0] = static_cast<char16_t>(line[0] - u'a' + u'A');
    ShowFailure(CString(std::move(line)), todo);
    return 0;
}
