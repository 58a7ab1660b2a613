// The Simple MAPI client: sends mail and opens the address book through the mail-transport
// plug-in, and reports outcomes to its owner window as the posted message EMAIL_FEEDBACK.
//
// The plug-in (libtessarel-mapi.so, or $TESSAREL_MAPI_LIBRARY) is loaded by the first client
// that finds it unloaded and stays loaded for the process. Every client runs on the thread of
// its owner window; nothing here takes a lock.
#pragma once

#include "cstring.h"
#include "registeredmessage.h"
#include "simplemapi.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// Codes of EMAIL_FEEDBACK (WPARAM) beyond the Simple MAPI results 0 to 26.
inline constexpr ULONG EMAIL_USER_CANCELED = 100;
inline constexpr ULONG EMAIL_NO_CONNECTION = 101;
inline constexpr ULONG EMAIL_NO_MAPI = 102;
inline constexpr ULONG EMAIL_LOGON_FAILED = 103;

// One send takes at most this many recipients in To, Cc and Bcc together.
inline constexpr int MAPI_MAX_RECIPIENTS = 100;

// The event type of the registered message "EMAIL_FEEDBACK", registered once when the library
// is loaded. WPARAM: the code; LPARAM: the send's number for the result of MAPISendMail, else 0.
extern const UINT g_uEmailFeedbackMsg;

// The loaded plug-in (a dlopen handle), null while none is loaded. Never unloaded.
extern void* g_hMapiModule;

// Number of Send calls that obtained a session in this process.
extern int g_nSendCount;

namespace tessarel {

// A recipient of the address book as To and Cc take it: the bare address (an "SMTP:" prefix
// dropped) when there is no other name, else "Name <address>"; the name alone when there is
// no address.
CString MailableRecipient(const char* name, const char* address);

} // namespace tessarel

// Appends every non-empty piece of list between ";" separators to pieces, in order. Blanks are
// kept; the list is not changed.
void SplitSemicolonList(const CString& list, CStringArray& pieces);
// A recipient list (To, Cc, Bcc): as SplitSemicolonList, but a ';' inside a quoted name does not
// split it.
void SplitRecipientList(const CString& list, CStringArray& pieces);

// Kept for the order of a send: mail clients elsewhere leave a window titled "Outlook Express"
// in the way of the send, which is minimised here first. No such window exists on this system,
// so nothing is minimised.
void MinimizeMailClient();

class CMapiMail {
public:
    // owner receives EMAIL_FEEDBACK and is handed to the plug-in as ulUIParam; may be null, in
    // which case nothing is posted. The client does not own it.
    explicit CMapiMail(QWidget* owner);
    // Frees what a send left and logs off; a failed logoff posts its code.
    ~CMapiMail();
    CMapiMail(const CMapiMail&) = delete;
    CMapiMail& operator=(const CMapiMail&) = delete;

    // Loads the plug-in unless it is loaded; whether it is loaded now. The plug-in is
    // $TESSAREL_MAPI_LIBRARY when that is set (set but empty: none), else libtessarel-mapi.so
    // beside the object holding this code, else the system's search. One that lacks any of
    // the six entry points is unloaded again and counts as none; a failed load is retried by
    // the next client.
    static BOOL LoadMapi();

    // 0 when a session is open afterwards, else the plug-in's code, or EMAIL_NO_MAPI (posted)
    // when no plug-in is loaded.
    ULONG Logon();
    BOOL IsAvailable();
    // TRUE when no session was open or it closed cleanly; a failure posts its code.
    BOOL Logoff();

    // Shows the plug-in's address book owned by owner; on TRUE the chosen recipients have
    // been appended to names, in the order returned, each in a form that both ways of sending
    // take: the bare address, or "Name <address>" (the name quoted where it holds a special).
    // Reading the book needs no mail transport: when the logon is refused (no transport), the
    // book is opened with a session for the one call. label (UTF-8, may be null) names the one
    // field, so that the book says which field it fills.
    BOOL Address(QWidget* owner, CStringArray& names, const char* label = nullptr);

    // Whether the plug-in's address book resolves name to one recipient, as a send would.
    // Like Address, it needs no mail transport.
    BOOL Resolves(const CString& name);

    // Lists are ";"-separated UTF-16 (null = none); subject and note are UTF-8 and stay valid
    // for the call. Returns the send's number when the message was handed to MAPISendMail,
    // else 0; the outcome is posted as EMAIL_FEEDBACK. Every send that logs on uses up a
    // number. More than MAPI_MAX_RECIPIENTS recipients: nothing is sent, and
    // MAPI_E_TOO_MANY_RECIPIENTS is posted with the send's number.
    int Send(LPCWSTR to, LPCWSTR cc, LPCWSTR bcc, const char* subject, const char* note,
             LPCWSTR attachments);
    // The same with the attachments as a list: each non-empty path reaches the plug-in whole,
    // ";" and all, as one file descriptor.
    int Send(LPCWSTR to, LPCWSTR cc, LPCWSTR bcc, const char* subject, const char* note,
             const CStringArray& attachments);

private:
    // The session for a call that only reads the address book: the open one, or 0 (a session
    // for the one call) when the logon was refused. False without a plug-in.
    bool BookSession(LHANDLE& session);
    bool HasEntryPoints() const { return m_pfnLogon != nullptr; }
    ULONG_PTR OwnerParam() const;
    void PostFeedback(WPARAM code, LPARAM value);
    BOOL ResolveName(LPCWSTR name, lpMapiRecipDesc* slot);
    void BuildFileDescs();
    int BuildRecipDescs();
    void FreeFileDescs();
    void FreeRecipients();
    void EmptyLists();

    CStringArray m_aAttachments;
    CStringArray m_aTo;
    CStringArray m_aCc;
    CStringArray m_aBcc;
    LHANDLE m_hSession = 0;
    std::unique_ptr<MapiFileDesc[]> m_pFiles;   // null outside a send
    std::unique_ptr<MapiRecipDesc[]> m_pRecips; // null outside a send
    // Results of MAPIResolveName, one per recipient of the send in list order; each owned and
    // released with MAPIFreeBuffer.
    lpMapiRecipDesc m_apResolved[MAPI_MAX_RECIPIENTS] = {};
    LPMAPILOGON m_pfnLogon = nullptr;
    LPMAPILOGOFF m_pfnLogoff = nullptr;
    LPMAPIRESOLVENAME m_pfnResolveName = nullptr;
    LPMAPIADDRESS m_pfnAddress = nullptr;
    LPMAPIFREEBUFFER m_pfnFreeBuffer = nullptr;
    LPMAPISENDMAIL m_pfnSendMail = nullptr;
    QPointer<QWidget> m_hWndOwner;
    // The UTF-8 texts that the descriptors of one send point into; each buffer stays where it
    // is until the descriptors are freed.
    std::vector<std::unique_ptr<char[]>> m_aFileTexts;
    std::vector<std::unique_ptr<char[]>> m_aRecipTexts;
};
