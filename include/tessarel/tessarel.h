/*
 * Tessarel: the incident-report component.
 *
 * A host calls one of the two functions on its user-interface thread with one incident and an
 * HTML template; the function shows the modal "Incident Report" window and returns when the
 * operator has closed it. Neither returns a value. Valid C11 and C++.
 *
 * Texts are zero-terminated UTF-16; any text may be null, which counts as empty. `parent` is a
 * QWidget* of the host's Qt 6 (the same shared Qt build) or null. When the host has no
 * QApplication, the library creates one and keeps it for the process.
 *
 * `imagePath` and `logoPath` are file names (a relative one is taken from the current folder).
 * `reportTemplate` is the template's HTML text itself, never a file name: read the template
 * file and pass its contents, decoded from UTF-8 with its line ends unchanged (the receipt row
 * needs the CR LF of samples/template.htm). A template that is a file's name, or whose receipt
 * row lacks those line ends, is told in the window's status line and once a call on standard
 * error; the page is composed as given all the same.
 */
#ifndef TESSAREL_TESSAREL_H
#define TESSAREL_TESSAREL_H

#include <stddef.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(__GNUC__)
#define TESSAREL_API __attribute__((visibility("default")))
#else
#define TESSAREL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The receipt's text lines, in order. A null pointer counts as no lines; a null item as an
 * empty line. */
typedef struct TessarelStrings {
    const char16_t* const* items;
    size_t count;
} TessarelStrings;

/* Shows the report; "Email..." lets the operator enter the SMTP settings. */
TESSAREL_API void
TessarelDlg(const char16_t* imagePath, const TessarelStrings* receiptLines, const char16_t* site,
            const char16_t* camera, const char16_t* incidentDate, const char16_t* frameTime,
            const char16_t* siteNumber, const char16_t* description, const char16_t* transaction,
            const char16_t* transactionTime, const char16_t* terminal, const char16_t* liability,
            const char16_t* logoPath, const char16_t* reportTemplate, void* parent);

/* Shows the report; "Email..." uses the SMTP settings given here. `authenticate` non-zero asks
 * for authentication with user and password. `smtpServer` is "host" or "host:port". */
TESSAREL_API void
TessarelDlgEx(const char16_t* imagePath, const TessarelStrings* receiptLines, const char16_t* site,
              const char16_t* camera, const char16_t* incidentDate, const char16_t* frameTime,
              const char16_t* siteNumber, const char16_t* description, const char16_t* transaction,
              const char16_t* transactionTime, const char16_t* terminal, const char16_t* liability,
              const char16_t* logoPath, const char16_t* reportTemplate, int authenticate,
              const char16_t* smtpServer, const char16_t* senderAddress, const char16_t* userName,
              const char16_t* password, void* parent);

#ifdef __cplusplus
}
#endif

#endif /* TESSAREL_TESSAREL_H */
