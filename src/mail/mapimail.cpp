#include "mapimail.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

// Registered while the library is being loaded, before any window of the system exists.
const UINT g_uEmailFeedbackMsg =
    static_cast<UINT>(tessarel::ui::RegisterWindowMessage("EMAIL_FEEDBACK"));
void* g_hMapiModule = nullptr;
int g_nSendCount = 0;

namespace {

constexpr char kPluginName[] = "libtessarel-mapi.so";

// The entry points, looked up by their Simple MAPI names.
constexpr const char* kEntryPoints[] = {"MAPILogon",   "MAPILogoff",     "MAPIResolveName",
                                        "MAPIAddress", "MAPIFreeBuffer", "MAPISendMail"};

// The folder of the object that holds this code: libtessarel.so when it runs in a host, the
// test program in the tests. Empty when it cannot be told.
std::string OwnFolder() {
    Dl_info info{};
    std::string path;
    if (::dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname)
        path = info.dli_fname;
    // The main program is listed under the name it was started by, which may hold no folder.
    if (path.find('/') == std::string::npos) {
        char exe[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0)
            return {};
        path.assign(exe, static_cast<std::size_t>(n));
    }
    // A name relative to the working folder at start-up would not last a change of folder.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    return path.substr(0, path.rfind('/') + 1);
}

void* OpenPlugin() {
    constexpr int mode = RTLD_NOW | RTLD_LOCAL;
    if (const char* chosen = std::getenv("TESSAREL_MAPI_LIBRARY")) {
        // Set but empty: the user wants no mail system.
        return *chosen ? ::dlopen(chosen, mode) : nullptr;
    }
    if (const std::string folder = OwnFolder(); !folder.empty()) {
        if (void* handle = ::dlopen((folder + kPluginName).c_str(), mode))
            return handle;
    }
    return ::dlopen(kPluginName, mode);
}

// A copy of text in UTF-8 (a lone surrogate becomes U+FFFD), kept in store; the pointer stays
// valid while store holds the buffer, however store grows.
char* Keep(std::vector<std::unique_ptr<char[]>>& store, const CString& text) {
    const std::string utf8 = text.ToUtf8();
    auto buffer = std::make_unique<char[]>(utf8.size() + 1);
    std::memcpy(buffer.get(), utf8.c_str(), utf8.size() + 1);
    store.push_back(std::move(buffer));
    return store.back().get();
}

} // namespace

CString tessarel::MailableRecipient(const char* name, const char* address) {
    std::string bare = address ? address : "";
    if (bare.size() >= 5 && (bare[0] | 0x20) == 's' && (bare[1] | 0x20) == 'm' &&
        (bare[2] | 0x20) == 't' && (bare[3] | 0x20) == 'p' && bare[4] == ':')
        bare.erase(0, 5);
    const std::string shown = name ? name : "";
    if (bare.empty())
        return CString::FromUtf8(shown);
    if (shown.empty() || shown == bare)
        return CString::FromUtf8(bare);
    // The book already names the address it took (a contact with several).
    if (shown.size() > bare.size() + 2 &&
        shown.compare(shown.size() - bare.size() - 2, std::string::npos, "<" + bare + ">") == 0)
        return CString::FromUtf8(shown);
    // A phrase of atoms stands as it is; anything else (a comma, a ";" that would split the
    // list, a dot) goes in one quoted string (RFC 5322 3.2.5).
    bool plain = true;
    for (const unsigned char c : shown)
        plain = plain && (std::isalnum(c) || c == ' ' || c >= 0x80 ||
                          std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
    std::string phrase;
    if (plain && shown.front() != ' ' && shown.back() != ' ') {
        phrase = shown;
    } else {
        phrase = "\"";
        for (const char c : shown) {
            if (c == '"' || c == '\\')
                phrase += '\\';
            phrase += c;
        }
        phrase += '"';
    }
    return CString::FromUtf8(phrase + " <" + bare + ">");
}

void SplitSemicolonList(const CString& list, CStringArray& pieces) {
    const std::u16string& text = list.str();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u';', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start)
            pieces.Add(CString(text.substr(start, end - start)));
        start = end + 1;
    }
}

void SplitRecipientList(const CString& list, CStringArray& pieces) {
    // A name that the address book quotes ("Doe; John" <j@example.com>) may hold ';': split only
    // outside quotes. A quote that never closes is no quoted name: the plain split stands.
    const std::u16string& text = list.str();
    std::vector<std::u16string> found;
    std::u16string piece;
    bool quoted = false, escaped = false;
    for (const char16_t c : text) {
        if (escaped) {
            escaped = false;
        } else if (quoted && c == u'\\') {
            escaped = true;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u';' && !quoted) {
            if (!piece.empty())
                found.push_back(piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    if (quoted) {
        SplitSemicolonList(list, pieces);
        return;
    }
    if (!piece.empty())
        found.push_back(piece);
    for (const std::u16string& p : found)
        pieces.Add(CString(p));
}

void MinimizeMailClient() {}

BOOL CMapiMail::LoadMapi() {
    if (!g_hMapiModule) {
        void* handle = OpenPlugin();
        // A plug-in without all six entry points is no mail system: calling through a missing
        // one would crash. It is let go, so that the next client tries again.
        if (handle) {
            for (const char* name : kEntryPoints) {
                if (!::dlsym(handle, name)) {
                    ::dlclose(handle);
                    handle = nullptr;
                    break;
                }
            }
        }
        g_hMapiModule = handle;
    }
    return g_hMapiModule != nullptr;
}

CMapiMail::CMapiMail(QWidget* owner) : m_hWndOwner(owner) {
    if (!LoadMapi())
        return;
    m_pfnLogon = reinterpret_cast<LPMAPILOGON>(::dlsym(g_hMapiModule, "MAPILogon"));
    m_pfnLogoff = reinterpret_cast<LPMAPILOGOFF>(::dlsym(g_hMapiModule, "MAPILogoff"));
    m_pfnResolveName =
        reinterpret_cast<LPMAPIRESOLVENAME>(::dlsym(g_hMapiModule, "MAPIResolveName"));
    m_pfnAddress = reinterpret_cast<LPMAPIADDRESS>(::dlsym(g_hMapiModule, "MAPIAddress"));
    m_pfnFreeBuffer = reinterpret_cast<LPMAPIFREEBUFFER>(::dlsym(g_hMapiModule, "MAPIFreeBuffer"));
    m_pfnSendMail = reinterpret_cast<LPMAPISENDMAIL>(::dlsym(g_hMapiModule, "MAPISendMail"));
}

// Gated on this client's own entry points rather than the process-wide handle: a client made
// while no plug-in was loaded has none, even after a later client has loaded one.
CMapiMail::~CMapiMail() {
    if (!HasEntryPoints())
        return;
    FreeFileDescs();
    FreeRecipients();
    Logoff();
}

ULONG_PTR CMapiMail::OwnerParam() const {
    return reinterpret_cast<ULONG_PTR>(m_hWndOwner.data());
}

ULONG CMapiMail::Logon() {
    if (!HasEntryPoints()) {
        PostFeedback(EMAIL_NO_MAPI, 0);
        return EMAIL_NO_MAPI;
    }
    if (m_hSession)
        return 0;
    // Empty texts, not null: the mail system's own default profile.
    char profile[] = "";
    char password[] = "";
    const ULONG result = m_pfnLogon(OwnerParam(), profile, password,
                                    MAPI_LOGON_UI | MAPI_NEW_SESSION, 0, &m_hSession);
    if (result != SUCCESS_SUCCESS) {
        m_hSession = 0;
        return result;
    }
    return 0;
}

BOOL CMapiMail::IsAvailable() {
    return Logon() == 0;
}

BOOL CMapiMail::Logoff() {
    if (!m_hSession)
        return TRUE;
    const ULONG result = m_pfnLogoff(m_hSession, OwnerParam(), 0, 0);
    m_hSession = 0;
    if (result != SUCCESS_SUCCESS) {
        PostFeedback(result, 0);
        return FALSE;
    }
    return TRUE;
}

bool CMapiMail::BookSession(LHANDLE& session) {
    if (Logon() == 0) {
        session = m_hSession;
        return true;
    }
    // Without a plug-in Logon has posted its code; a refused logon only means that nothing
    // can be sent, while the book itself is still there to read.
    if (!HasEntryPoints())
        return false;
    session = 0;
    return true;
}

BOOL CMapiMail::Address(QWidget* owner, CStringArray& names, const char* label) {
    LHANDLE session = 0;
    if (!BookSession(session))
        return FALSE;
    ULONG count = 0;
    lpMapiRecipDesc chosen = nullptr;
    const ULONG result = m_pfnAddress(session, reinterpret_cast<ULONG_PTR>(owner), nullptr, 1,
                                      const_cast<LPSTR>(label), 0, nullptr, 0, 0, &count, &chosen);
    if (result != SUCCESS_SUCCESS)
        return FALSE;
    for (ULONG i = 0; chosen && i < count; ++i)
        names.Add(tessarel::MailableRecipient(chosen[i].lpszName, chosen[i].lpszAddress));
    if (chosen)
        m_pfnFreeBuffer(chosen);
    return TRUE;
}

BOOL CMapiMail::Resolves(const CString& name) {
    LHANDLE session = 0;
    if (!BookSession(session))
        return FALSE;
    const std::string utf8 = name.ToUtf8();
    lpMapiRecipDesc resolved = nullptr;
    const ULONG result =
        m_pfnResolveName(session, OwnerParam(), const_cast<char*>(utf8.c_str()), 0, 0, &resolved);
    if (result != SUCCESS_SUCCESS)
        return FALSE;
    if (resolved)
        m_pfnFreeBuffer(resolved);
    return resolved != nullptr;
}

int CMapiMail::Send(LPCWSTR to, LPCWSTR cc, LPCWSTR bcc, const char* subject, const char* note,
                    LPCWSTR attachments) {
    CStringArray files;
    if (attachments)
        SplitSemicolonList(attachments, files);
    return Send(to, cc, bcc, subject, note, files);
}

int CMapiMail::Send(LPCWSTR to, LPCWSTR cc, LPCWSTR bcc, const char* subject, const char* note,
                    const CStringArray& attachments) {
    if (!HasEntryPoints()) {
        PostFeedback(EMAIL_NO_MAPI, 0);
        return 0;
    }
    if (Logon() != 0) {
        PostFeedback(EMAIL_LOGON_FAILED, 0);
        return 0;
    }
    ++g_nSendCount;

    for (const CString& path : attachments) {
        if (!path.IsEmpty())
            m_aAttachments.Add(path);
    }
    if (to)
        SplitRecipientList(to, m_aTo);
    if (cc)
        SplitRecipientList(cc, m_aCc);
    if (bcc)
        SplitRecipientList(bcc, m_aBcc);

    bool sent = false;
    if (!m_aTo.IsEmpty()) {
        if (m_aTo.GetSize() + m_aCc.GetSize() + m_aBcc.GetSize() > MAPI_MAX_RECIPIENTS) {
            // Only so many recipients have a slot for their resolved descriptor. The send is
            // refused as a whole rather than cut short, so that nobody on the lists silently
            // misses the mail; MAPISendMail is not called, so the result is 0.
            PostFeedback(MAPI_E_TOO_MANY_RECIPIENTS, g_nSendCount);
        } else {
            BuildFileDescs();
            const int count = BuildRecipDescs();
            if (count > 0) {
                MinimizeMailClient();
                MapiMessage message{};
                message.ulReserved = 0;
                // Simple MAPI declares the texts writable but only reads them.
                message.lpszSubject = const_cast<char*>(subject);
                message.lpszNoteText = const_cast<char*>(note);
                message.lpszMessageType = nullptr;
                message.lpszDateReceived = nullptr;
                message.lpszConversationID = nullptr;
                message.flFlags = 0;
                message.lpOriginator = nullptr;
                message.nRecipCount = static_cast<ULONG>(count);
                message.lpRecips = m_pRecips.get();
                message.nFileCount = static_cast<ULONG>(m_aAttachments.GetSize());
                message.lpFiles = m_pFiles.get();
                const ULONG result = m_pfnSendMail(m_hSession, OwnerParam(), &message, 0, 0);
                PostFeedback(result, g_nSendCount);
                sent = true;
            }
        }
    }

    FreeFileDescs();
    FreeRecipients();
    EmptyLists();
    return sent ? g_nSendCount : 0;
}

void CMapiMail::PostFeedback(WPARAM code, LPARAM value) {
    // Posted, never sent: the owner handles it after the current command has returned. An
    // owner that is gone (or never was) drops it.
    tessarel::ui::PostMessage(m_hWndOwner, static_cast<int>(g_uEmailFeedbackMsg), code, value);
}

BOOL CMapiMail::ResolveName(LPCWSTR name, lpMapiRecipDesc* slot) {
    std::string utf8;
    if (name)
        utf8 = CString(name).ToUtf8();
    *slot = nullptr;
    const ULONG result =
        m_pfnResolveName(m_hSession, OwnerParam(), name ? utf8.data() : nullptr, 0, 0, slot);
    if (result != SUCCESS_SUCCESS) {
        // Nothing is handed out on failure; whatever the slot holds is not ours to free.
        *slot = nullptr;
        return FALSE;
    }
    return *slot != nullptr;
}

void CMapiMail::BuildFileDescs() {
    if (m_aAttachments.IsEmpty())
        return;
    const int count = m_aAttachments.GetSize();
    m_pFiles = std::make_unique<MapiFileDesc[]>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        MapiFileDesc& file = m_pFiles[static_cast<std::size_t>(i)];
        file.ulReserved = 0;
        file.flFlags = 0;
        file.nPosition = 0xFFFFFFFFu;
        file.lpszPathName = Keep(m_aFileTexts, m_aAttachments[i]);
        file.lpszFileName = nullptr;
        file.lpFileType = nullptr;
    }
}

int CMapiMail::BuildRecipDescs() {
    const int count = m_aTo.GetSize() + m_aCc.GetSize() + m_aBcc.GetSize();
    // Each recipient needs a slot for its resolved descriptor.
    if (count <= 0 || count > MAPI_MAX_RECIPIENTS)
        return 0;
    m_pRecips = std::make_unique<MapiRecipDesc[]>(static_cast<std::size_t>(count));
    const struct {
        const CStringArray& list;
        ULONG recipClass;
    } lists[] = {{m_aTo, MAPI_TO}, {m_aCc, MAPI_CC}, {m_aBcc, MAPI_BCC}};
    int k = 0;
    for (const auto& [list, recipClass] : lists) {
        for (const CString& entry : list) {
            MapiRecipDesc& recip = m_pRecips[static_cast<std::size_t>(k)];
            if (ResolveName(entry.c_str(), &m_apResolved[k])) {
                const MapiRecipDesc& resolved = *m_apResolved[k];
                recip.ulReserved = resolved.ulReserved;
                recip.lpszName = resolved.lpszName;
                recip.lpszAddress = resolved.lpszAddress;
                recip.ulEIDSize = resolved.ulEIDSize;
                recip.lpEntryID = resolved.lpEntryID;
            } else {
                recip.ulReserved = 0;
                recip.lpszName = nullptr;
                recip.lpszAddress = Keep(m_aRecipTexts, entry);
                recip.ulEIDSize = 0;
                recip.lpEntryID = nullptr;
            }
            // The list decides the class, whatever the resolved descriptor said.
            recip.ulRecipClass = recipClass;
            ++k;
        }
    }
    return k;
}

void CMapiMail::FreeFileDescs() {
    m_pFiles.reset();
    m_aFileTexts.clear();
    m_aAttachments.RemoveAll();
}

void CMapiMail::FreeRecipients() {
    for (lpMapiRecipDesc& resolved : m_apResolved) {
        if (resolved) {
            m_pfnFreeBuffer(resolved);
            resolved = nullptr;
        }
    }
    m_pRecips.reset();
    m_aRecipTexts.clear();
}

void CMapiMail::EmptyLists() {
    m_aAttachments.RemoveAll();
    m_aTo.RemoveAll();
    m_aCc.RemoveAll();
    m_aBcc.RemoveAll();
}
