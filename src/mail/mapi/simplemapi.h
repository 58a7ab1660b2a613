/*
 * Simple MAPI: the structures, constants and entry-point types of the published Simple MAPI
 * interface, as seen by a client that loads a mail-transport plug-in at run time.
 *
 * All text (LPSTR) is UTF-8, zero-terminated; a null pointer counts as no text.
 * ULONG and FLAGS are 32-bit unsigned; LHANDLE and every ulUIParam are pointer-sized, so that
 * a window pointer fits; functions use the ordinary C calling convention.
 *
 * Memory that an entry point hands out (MAPIResolveName, MAPIAddress) is one block per call and
 * is released with one call of MAPIFreeBuffer.
 *
 * Valid C11 and C++.
 */
#ifndef TESSAREL_SIMPLEMAPI_H
#define TESSAREL_SIMPLEMAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ULONG;
typedef ULONG* LPULONG;
typedef ULONG FLAGS;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t LHANDLE;
typedef LHANDLE* LPLHANDLE;
typedef char* LPSTR;
typedef void* LPVOID;
typedef unsigned char* LPBYTE;

/* Result codes. */
#define SUCCESS_SUCCESS 0
#define MAPI_USER_ABORT 1
#define MAPI_E_USER_ABORT MAPI_USER_ABORT
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGON_FAILURE 3
#define MAPI_E_LOGIN_FAILURE MAPI_E_LOGON_FAILURE
#define MAPI_E_DISK_FULL 4
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_ACCESS_DENIED 6
/* 7 is reserved. */
#define MAPI_E_TOO_MANY_SESSIONS 8
#define MAPI_E_TOO_MANY_FILES 9
#define MAPI_E_TOO_MANY_RECIPIENTS 10
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_OPEN_FAILURE 12
#define MAPI_E_ATTACHMENT_WRITE_FAILURE 13
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_BAD_RECIPTYPE 15
#define MAPI_E_NO_MESSAGES 16
#define MAPI_E_INVALID_MESSAGE 17
#define MAPI_E_TEXT_TOO_LARGE 18
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_TYPE_NOT_SUPPORTED 20
#define MAPI_E_AMBIGUOUS_RECIPIENT 21
#define MAPI_E_AMBIG_RECIP MAPI_E_AMBIGUOUS_RECIPIENT
#define MAPI_E_MESSAGE_IN_USE 22
#define MAPI_E_NETWORK_FAILURE 23
#define MAPI_E_INVALID_EDITFIELDS 24
#define MAPI_E_INVALID_RECIPS 25
#define MAPI_E_NOT_SUPPORTED 26

/* Recipient classes (MapiRecipDesc.ulRecipClass). */
#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

/* Message flags (MapiMessage.flFlags). */
#define MAPI_UNREAD 0x00000001u
#define MAPI_RECEIPT_REQUESTED 0x00000002u
#define MAPI_SENT 0x00000004u

/* Attachment flags (MapiFileDesc.flFlags). */
#define MAPI_OLE 0x00000001u
#define MAPI_OLE_STATIC 0x00000002u

/* Call flags. */
#define MAPI_LOGON_UI 0x00000001u
#define MAPI_NEW_SESSION 0x00000002u
#define MAPI_DIALOG 0x00000008u
#define MAPI_EXTENDED 0x00000020u
#define MAPI_UNREAD_ONLY 0x00000020u
#define MAPI_ENVELOPE_ONLY 0x00000040u
#define MAPI_PEEK 0x00000080u
#define MAPI_GUARANTEE_FIFO 0x00000100u
#define MAPI_BODY_AS_FILE 0x00000200u
#define MAPI_AB_NOMODIFY 0x00000400u
#define MAPI_SUPPRESS_ATTACH 0x00000800u
#define MAPI_FORCE_DOWNLOAD 0x00001000u
#define MAPI_LONG_MSGID 0x00004000u
#define MAPI_PASSWORD_UI 0x00020000u

typedef struct {
    ULONG ulReserved;
    ULONG cbTag;
    LPBYTE lpTag;
    ULONG cbEncoding;
    LPBYTE lpEncoding;
} MapiFileTagExt, *lpMapiFileTagExt;

typedef struct {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;    /* 0xFFFFFFFF: no position in the note text */
    LPSTR lpszPathName; /* the file to attach */
    LPSTR lpszFileName; /* the name shown; null: the last part of lpszPathName */
    LPVOID lpFileType;  /* lpMapiFileTagExt or null */
} MapiFileDesc, *lpMapiFileDesc;

typedef struct {
    ULONG ulReserved;
    ULONG ulRecipClass; /* MAPI_ORIG, MAPI_TO, MAPI_CC, MAPI_BCC */
    LPSTR lpszName;     /* display name, or null */
    LPSTR lpszAddress;  /* "SMTP:" plus the address, a bare address, or null */
    ULONG ulEIDSize;
    LPVOID lpEntryID;
} MapiRecipDesc, *lpMapiRecipDesc;

typedef struct {
    ULONG ulReserved;
    LPSTR lpszSubject;
    LPSTR lpszNoteText;
    LPSTR lpszMessageType;
    LPSTR lpszDateReceived;
    LPSTR lpszConversationID;
    FLAGS flFlags;
    lpMapiRecipDesc lpOriginator;
    ULONG nRecipCount;
    lpMapiRecipDesc lpRecips;
    ULONG nFileCount;
    lpMapiFileDesc lpFiles;
} MapiMessage, *lpMapiMessage;

typedef ULONG MAPILOGON(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword,
                        FLAGS flFlags, ULONG ulReserved, LPLHANDLE lplhSession);
typedef MAPILOGON* LPMAPILOGON;

typedef ULONG MAPILOGOFF(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags, ULONG ulReserved);
typedef MAPILOGOFF* LPMAPILOGOFF;

typedef ULONG MAPIRESOLVENAME(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags,
                              ULONG ulReserved, lpMapiRecipDesc* lppRecip);
typedef MAPIRESOLVENAME* LPMAPIRESOLVENAME;

typedef ULONG MAPIADDRESS(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszCaption,
                          ULONG nEditFields, LPSTR lpszLabels, ULONG nRecips,
                          lpMapiRecipDesc lpRecips, FLAGS flFlags, ULONG ulReserved,
                          LPULONG lpnNewRecips, lpMapiRecipDesc* lppNewRecips);
typedef MAPIADDRESS* LPMAPIADDRESS;

typedef ULONG MAPIFREEBUFFER(LPVOID pv);
typedef MAPIFREEBUFFER* LPMAPIFREEBUFFER;

typedef ULONG MAPISENDMAIL(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage,
                           FLAGS flFlags, ULONG ulReserved);
typedef MAPISENDMAIL* LPMAPISENDMAIL;

#ifdef __cplusplus
}
#endif

#endif /* TESSAREL_SIMPLEMAPI_H */
