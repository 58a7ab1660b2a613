// The six Simple MAPI entry points of the mail-transport plug-in. Nothing else is exported
// (tessarel-mapi.map); no exception crosses into the host.

#include "addressbook.h"
#include "addressdialog.h"
#include "mimemessage.h"
#include "recipients.h"
#include "sendmail.h"
#include "simplemapi.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Exposes C functions that let a host open a session, look up or pick recipients, and send a
// message. Each call runs inside Guarded, checks its arguments and session before doing any work,
// and returns a MAPI status code. Sessions are bare handles in one mutex-guarded set shared by all
// calls, so a handle from MAPILogon stays usable until MAPILogoff removes it, and handle 0 needs
// no logon. Sending collects recipients, attachments and sender into an OutgoingMail and a
// separate list of envelope addresses, then passes the built text to the sendmail program.
#define TESSAREL_MAPI_EXPORT extern "C" __attribute__((visibility("default")))

using namespace tessarel::mapi;

namespace {

// Guards both g_sessions and g_lastSession, so a handle is picked and recorded in one step even
// when the host calls from several threads.
std::mutex g_sessionMutex;
std::unordered_set<LHANDLE> g_sessions;
LHANDLE g_lastSession = 0;

// Counts upward, so a closed handle is not handed out again at once: the first logon gets 1, the
// next 2, even if 1 was closed in between.
LHANDLE OpenSession() {
    std::lock_guard lock(g_sessionMutex);
    // 0 is skipped because it means "no session" to IsUsableSession, and handles still open are
    // skipped in case the counter has wrapped round to them.
    do {
        ++g_lastSession;
    } while (g_lastSession == 0 || g_sessions.count(g_lastSession) != 0);
    g_sessions.insert(g_lastSession);
    return g_lastSession;
}

// The erased count tells whether the handle was open, so a second logoff with the same handle, or
// one with 0, reports an invalid session.
bool CloseSession(LHANDLE session) {
    std::lock_guard lock(g_sessionMutex);
    return g_sessions.erase(session) != 0;
}

// 0 asks for a session that lasts for the one call.
bool IsUsableSession(LHANDLE session) {
    if (session == 0)
        return true;
    std::lock_guard lock(g_sessionMutex);
    return g_sessions.count(session) != 0;
}

// Being noexcept, this turns whatever the body throws into a status code. bad_alloc must be caught
// first, or the catch-all would report it as a general failure.
template <typename F> ULONG Guarded(F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return MAPI_E_INSUFFICIENT_MEMORY;
    } catch (...) {
        return MAPI_E_FAILURE;
    }
}

bool HasPrefixIgnoringCase(const char* text, const char* prefix) {
    // A text shorter than the prefix is not read past its end: its terminating zero differs from
    // the prefix character there and ends the loop.
    for (; *prefix; ++text, ++prefix) {
        // Folds ASCII letters by hand, so the result does not depend on the locale the host has
        // set.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*text) != lower(*prefix))
            return false;
    }
    return true;
}

std::string AddressOf(const MapiRecipDesc& d) {
    if (d.lpszAddress && *d.lpszAddress) {
        const char* address = d.lpszAddress;
        if (HasPrefixIgnoringCase(address, "SMTP:"))
            address += 5;
        return address;
    }
    return d.lpszName ? d.lpszName : "";
}

// A recipient given as `Name <address>` (as the address book fills the compose dialog's
// fields) is split into its name and its address; anything else stays as it is.
void SplitNameAddr(Recipient& r) {
    const std::string& text = r.address;
    const size_t open = text.rfind('<');
    const size_t close = text.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open ||
        text.find_first_not_of(" \t", close + 1) != std::string::npos)
        return;
    std::string name = text.substr(0, open);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    const size_t first = name.find_first_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string unquoted;
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            // A backslash is dropped and the character after it kept, so `"A \"B\""` becomes `A
            // "B"`. The bound keeps the step from landing on the closing quote.
            if (name[i] == '\\' && i + 2 < name.size())
                ++i;
            unquoted += name[i];
        }
        name = unquoted;
    }
    // A name the host gave separately wins over the one found in the address text.
    if (r.name.empty())
        r.name = name;
    r.address = text.substr(open + 1, close - open - 1);
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Reads an attachment without following it into a FIFO or device that would block or never
// end.
ULONG ReadAttachment(const MapiFileDesc& file, Attachment& attachment) {
    if (!file.lpszPathName || !*file.lpszPathName)
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. Both kinds are then turned away by the type
    // check below.
    const int fd = ::open(file.lpszPathName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? MAPI_E_ATTACHMENT_NOT_FOUND
                                                   : MAPI_E_ATTACHMENT_OPEN_FAILURE;
    // Closes the descriptor on every way out, including an exception while the content grows.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read. Directories
    // fail here too, since opening one for reading succeeds.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    std::string content;
    // The size only saves reallocations; the loop reads until end of file, so a file that changes
    // length meanwhile is still taken as far as it goes.
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal arriving in the host can interrupt the read before any data comes; that is
            // retried, not reported.
            if (errno == EINTR)
                continue;
            return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    attachment.content = std::move(content);
    if (file.lpszFileName && *file.lpszFileName) {
        attachment.shownName = file.lpszFileName;
    } else {
        // Without a name from the host the last path component is shown: "/tmp/report.pdf" becomes
        // "report.pdf".
        const std::string path = file.lpszPathName;
        const size_t slash = path.find_last_of('/');
        attachment.shownName = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return SUCCESS_SUCCESS;
}

// The host's own widget, or null: a stale or foreign pointer is never dereferenced.
QWidget* ParentWidget(ULONG_PTR uiParam) {
    if (uiParam == 0)
        return nullptr;
    auto* candidate = reinterpret_cast<QWidget*>(uiParam);
    // Compares pointer values only. Qt's widget list belongs to the GUI thread, so the caller must
    // have checked the thread first.
    return QApplication::allWidgets().contains(candidate) ? candidate : nullptr;
}

} // namespace

TESSAREL_MAPI_EXPORT ULONG MAPILogon(ULONG_PTR /*ulUIParam*/, LPSTR /*lpszProfileName*/,
                                     LPSTR /*lpszPassword*/, FLAGS /*flFlags*/,
                                     ULONG /*ulReserved*/, LPLHANDLE lplhSession) {
    return Guarded([&]() -> ULONG {
        if (!lplhSession)
            return MAPI_E_FAILURE;
        *lplhSession = 0;
        // A session is the promise that mail can be handed on; without a transport there is
        // no account to log on to.
        if (FindSendmail().empty())
            return MAPI_E_LOGON_FAILURE;
        *lplhSession = OpenSession();
        return SUCCESS_SUCCESS;
    });
}

TESSAREL_MAPI_EXPORT ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR /*ulUIParam*/, FLAGS /*flFlags*/,
                                      ULONG /*ulReserved*/) {
    return Guarded([&]() -> ULONG {
        return CloseSession(lhSession) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
    });
}

TESSAREL_MAPI_EXPORT ULONG MAPIFreeBuffer(LPVOID pv) {
    return Guarded([&]() -> ULONG { return FreeHandedOut(pv) ? SUCCESS_SUCCESS : MAPI_E_FAILURE; });
}

// MAPI_DIALOG is not offered: without a choice dialog an ambiguous name fails.
TESSAREL_MAPI_EXPORT ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR /*ulUIParam*/,
                                           LPSTR lpszName, FLAGS /*flFlags*/, ULONG /*ulReserved*/,
                                           lpMapiRecipDesc* lppRecip) {
    return Guarded([&]() -> ULONG {
        if (!lppRecip)
            return MAPI_E_FAILURE;
        *lppRecip = nullptr;
        if (!IsUsableSession(lhSession))
            return MAPI_E_INVALID_SESSION;
        if (!lpszName)
            return MAPI_E_UNKNOWN_RECIPIENT;
        Recipient found;
        switch (ResolveContact(LoadContacts(), lpszName, found)) {
        case Resolution::Ambiguous:
            return MAPI_E_AMBIGUOUS_RECIPIENT;
        case Resolution::Unknown:
            return MAPI_E_UNKNOWN_RECIPIENT;
        case Resolution::Resolved:
            break;
        }
        // A looked-up contact has no role in a message yet, so it is returned as a To recipient.
        found.recipClass = MAPI_TO;
        *lppRecip = AllocateRecipients({found});
        return SUCCESS_SUCCESS;
    });
}

TESSAREL_MAPI_EXPORT ULONG MAPIAddress(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszCaption,
                                       ULONG nEditFields, LPSTR lpszLabels, ULONG nRecips,
                                       lpMapiRecipDesc lpRecips, FLAGS /*flFlags*/,
                                       ULONG /*ulReserved*/, LPULONG lpnNewRecips,
                                       lpMapiRecipDesc* lppNewRecips) {
    return Guarded([&]() -> ULONG {
        if (!lpnNewRecips || !lppNewRecips)
            return MAPI_E_FAILURE;
        *lpnNewRecips = 0;
        *lppNewRecips = nullptr;
        if (nEditFields > 4)
            return MAPI_E_INVALID_EDITFIELDS;
        if (nRecips > 0 && !lpRecips)
            return MAPI_E_INVALID_RECIPS;
        if (!IsUsableSession(lhSession))
            return MAPI_E_INVALID_SESSION;
        // Widgets live on the host's GUI thread inside its QApplication; anything else crashes.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app || QThread::currentThread() != app->thread())
            return MAPI_E_FAILURE;

        std::vector<Recipient> initial;
        for (ULONG i = 0; i < nRecips; ++i) {
            const MapiRecipDesc& d = lpRecips[i];
            // A null address stays empty here, where AddressOf would have put the name in its
            // place and the entry would carry it twice.
            std::string address = d.lpszAddress ? AddressOf(d) : std::string();
            initial.push_back(
                Recipient{d.ulRecipClass, d.lpszName ? d.lpszName : "", std::move(address)});
        }
        const QString label =
            nEditFields == 1 && lpszLabels ? QString::fromUtf8(lpszLabels) : QString();
        // The dialog may be owned by the host's widget, so it is held by a QPointer, which turns
        // null if that owner deletes it.
        QPointer<AddressDialog> dialog = new AddressDialog(
            LoadContacts(), lpszCaption ? QString::fromUtf8(lpszCaption) : QString(),
            static_cast<int>(nEditFields), label, initial, ParentWidget(ulUIParam));
        // Runs a nested event loop, so other host code can execute before this returns.
        const int outcome = dialog->exec();
        // The parent may have been destroyed while the dialog ran, taking the dialog along.
        if (!dialog)
            return MAPI_USER_ABORT;
        // Ownership is taken only once the dialog is known to exist; taking it before exec would
        // delete it twice if the parent went away.
        const std::unique_ptr<AddressDialog> owned(dialog.data());
        if (outcome != QDialog::Accepted)
            return MAPI_USER_ABORT;
        // On the aborting paths above, the outputs keep the zero count and null pointer set at the
        // start.
        const std::vector<Recipient> chosen = owned->recipients();
        *lppNewRecips = AllocateRecipients(chosen);
        *lpnNewRecips = static_cast<ULONG>(chosen.size());
        return SUCCESS_SUCCESS;
    });
}

// Nothing reaches the transport until every recipient, attachment and the sender has passed, so a
// rejected call sends no part of the mail.
TESSAREL_MAPI_EXPORT ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR /*ulUIParam*/,
                                        lpMapiMessage lpMessage, FLAGS flFlags,
                                        ULONG /*ulReserved*/) {
    return Guarded([&]() -> ULONG {
        if (!lpMessage)
            return MAPI_E_FAILURE;
        // There is no compose window of our own.
        if (flFlags & MAPI_DIALOG)
            return MAPI_E_NOT_SUPPORTED;
        if (!IsUsableSession(lhSession))
            return MAPI_E_INVALID_SESSION;
        const std::string program = FindSendmail();
        // With handle 0 the call includes its own logon, so a missing transport is a logon
        // failure; with an open session the logon already succeeded and a general failure is
        // returned.
        if (program.empty())
            return lhSession == 0 ? MAPI_E_LOGON_FAILURE : MAPI_E_FAILURE;

        OutgoingMail mail;
        std::vector<std::string> envelope;
        if (lpMessage->nRecipCount > 0 && !lpMessage->lpRecips)
            return MAPI_E_INVALID_RECIPS;
        for (ULONG i = 0; i < lpMessage->nRecipCount; ++i) {
            const MapiRecipDesc& d = lpMessage->lpRecips[i];
            // Originator entries are ignored; the sender comes from the environment below.
            if (d.ulRecipClass == MAPI_ORIG)
                continue;
            if (d.ulRecipClass > MAPI_BCC)
                return MAPI_E_BAD_RECIPTYPE;
            Recipient r{d.ulRecipClass, d.lpszName ? d.lpszName : "", AddressOf(d)};
            SplitNameAddr(r);
            if (!IsSendableRecipient(r))
                return MAPI_E_INVALID_RECIPS;
            // Copied before r is moved into a header list. Bcc recipients enter only this list, so
            // they get the mail without appearing in its headers.
            envelope.push_back(r.address);
            if (r.recipClass == MAPI_TO)
                mail.to.push_back(std::move(r));
            else if (r.recipClass == MAPI_CC)
                mail.cc.push_back(std::move(r));
        }
        // Also reached when the host listed nothing but originators.
        if (envelope.empty())
            return MAPI_E_UNKNOWN_RECIPIENT;

        if (lpMessage->nFileCount > 0 && !lpMessage->lpFiles)
            return MAPI_E_ATTACHMENT_NOT_FOUND;
        for (ULONG i = 0; i < lpMessage->nFileCount; ++i) {
            Attachment attachment;
            if (const ULONG r = ReadAttachment(lpMessage->lpFiles[i], attachment);
                r != SUCCESS_SUCCESS)
                return r;
            mail.attachments.push_back(std::move(attachment));
        }

        // -oi stops sendmail from taking a line with a single dot as the end of the message.
        std::vector<std::string> args{"-oi"};
        if (const char* from = std::getenv("TESSAREL_MAIL_FROM"); from && *from) {
            std::string sender;
            // The order matters: sender is filled and non-empty only after SenderAddress succeeds,
            // so front() must come later. A leading '-' is refused because it could be read as an
            // option.
            if (HoldsLineBreak(from) || !SenderAddress(from, sender) || sender.front() == '-' ||
                HoldsLineBreak(sender))
                return MAPI_E_FAILURE;
            mail.from = from;
            args.push_back("-f");
            args.push_back(sender);
        }
        args.push_back("--");
        args.insert(args.end(), envelope.begin(), envelope.end());
        mail.subject = lpMessage->lpszSubject ? lpMessage->lpszSubject : "";
        mail.note = lpMessage->lpszNoteText ? lpMessage->lpszNoteText : "";

        const std::string message = BuildMessage(mail);
        return RunSendmail(program, args, message, SendmailTimeout()) == SendmailOutcome::Delivered
                   ? SUCCESS_SUCCESS
                   : MAPI_E_FAILURE;
    });
}

// Hosts call these functions through the pointer types of simplemapi.h, so a changed parameter or
// return type must stop the build here instead of corrupting a call at run time.
static_assert(std::is_same_v<decltype(&MAPILogon), LPMAPILOGON>);
static_assert(std::is_same_v<decltype(&MAPILogoff), LPMAPILOGOFF>);
static_assert(std::is_same_v<decltype(&MAPIResolveName), LPMAPIRESOLVENAME>);
static_assert(std::is_same_v<decltype(&MAPIAddress), LPMAPIADDRESS>);
static_assert(std::is_same_v<decltype(&MAPIFreeBuffer), LPMAPIFREEBUFFER>);
static_assert(std::is_same_v<decltype(&MAPISendMail), LPMAPISENDMAIL>);
