// The exception of the mail message component: the stand-in for the `_com_error` that CDO's
// smart pointers raise. Every failing operation of the component throws it; SendMailViaCdo
// catches it in one place.
#pragma once

#include "cstring.h"

#include <cstdint>
#include <exception>
#include <string>

namespace tessarel::cdo {

using HRESULT = std::int32_t;

// HRESULT values, negative on failure, as COM and CDO for Windows report these situations.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
inline constexpr HRESULT CDO_E_RECIPIENTS_REJECTED = static_cast<HRESULT>(0x8004020F);
inline constexpr HRESULT CDO_E_SMTP_SEND_FAILED = static_cast<HRESULT>(0x80040211);
inline constexpr HRESULT CDO_E_SENDER_REJECTED = static_cast<HRESULT>(0x80040212);
inline constexpr HRESULT CDO_E_FAILED_TO_CONNECT = static_cast<HRESULT>(0x80040213);
inline constexpr HRESULT CDO_E_LOGON_FAILURE = static_cast<HRESULT>(0x80040215);
inline constexpr HRESULT CDO_E_CONNECTION_DROPPED = static_cast<HRESULT>(0x80040217);
inline constexpr HRESULT CDO_E_NO_SENDER = static_cast<HRESULT>(0x8004020D);
inline constexpr HRESULT CDO_E_NO_RECIPIENTS = static_cast<HRESULT>(0x8004020C);
inline constexpr HRESULT CDO_E_INVALID_SEND_OPTION = static_cast<HRESULT>(0x80040220);
inline constexpr HRESULT CDO_E_TLS_FAILED = static_cast<HRESULT>(0x80040222);
inline constexpr HRESULT CDO_E_TIMEOUT = static_cast<HRESULT>(0x80040224);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);

inline constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// What failed, where, and what the SMTP server said about it. The texts never hold a password
// or any encoding of it: the transport scrubs them before it builds the exception.
class CdoError : public std::exception {
public:
    // step: the operation or SMTP step, e.g. "RCPT TO", "AddRelatedBodyPart".
    // description: the human text, e.g. "RCPT TO <x@y> refused: 550 5.1.1 unknown user".
    // smtpCode: the server's reply code when there was one, else 0.
    CdoError(HRESULT hr, CString step, CString description, int smtpCode = 0);

    HRESULT Error() const noexcept { return m_hr; }
    const CString& Step() const noexcept { return m_step; }
    const CString& Description() const noexcept { return m_description; }
    // The SMTP reply code that the failure is about; 0 when no reply was involved.
    int SmtpReplyCode() const noexcept { return m_smtpCode; }

    // "<step>: <description>" in UTF-8.
    const char* what() const noexcept override { return m_what.c_str(); }

    // What the SMTP transport knows of the exchange besides the description, so that the
    // window can word the failure for the operator. Empty or zero when not known.
    // The server as "host:port".
    const CString& Server() const noexcept { return m_server; }
    // The server's reply that the failure is about ("550 5.1.1 unknown user"), scrubbed.
    const CString& ServerReply() const noexcept { return m_reply; }
    // The system's error number of a failed connection (ECONNREFUSED), else 0.
    int SystemError() const noexcept { return m_systemError; }
    // True when the whole message had been handed to the server and no final reply came
    // (a drop, a time-out or a cancel after the end of data): the server may hold the mail,
    // so sending it again another way could deliver it twice.
    bool BodyHandedOver() const noexcept { return m_bodyHandedOver; }
    // True when the send stopped because it was cancelled.
    bool Cancelled() const noexcept { return m_cancelled; }
    void SetExchange(CString server, CString reply, int systemError, bool bodyHandedOver,
                     bool cancelled) {
        m_server = std::move(server);
        m_reply = std::move(reply);
        m_systemError = systemError;
        m_bodyHandedOver = bodyHandedOver;
        m_cancelled = cancelled;
    }

private:
    HRESULT m_hr;
    CString m_step;
    CString m_description;
    int m_smtpCode;
    std::string m_what;
    CString m_server;
    CString m_reply;
    int m_systemError = 0;
    bool m_bodyHandedOver = false;
    bool m_cancelled = false;
};

} // namespace tessarel::cdo
