// The mail message component's address and header input: From, Sender, To and CC as CDO takes
// them, a subject and an HTML body, all from the fuzzer. Addresses with CR, LF or NUL must be
// refused; no header of the built message may hold a bare CR or LF or start a header of the
// input's making; the subject must come back as it was given, line breaks sent as spaces.
//
// Input: UTF-16LE fields cut at U+FFFF (fuzz_support.h): From, Sender, To, CC, subject, HTML.
#include "fuzz_support.h"
#include "mail_header_check.h"

#include "cdo/addresses.h"
#include "cdo/cdoerror.h"
#include "cdo/message.h"
#include "cdo/mimebuilder.h"
#include "cdo/smtptransport.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <string>

using tessarel::cdo::CdoError;
using tessarel::fuzz::FieldOr;
using tessarel::fuzz::Show;

namespace {

bool HoldsCrLfOrNul(std::u16string_view text) {
    return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// Sets one address property, as it must be refused for CR, LF and NUL; the mailboxes it holds.
std::vector<tessarel::cdo::Mailbox> PutAddresses(tessarel::cdo::Message& message, int which,
                                                 const std::u16string& text) {
    static const char16_t* const kNames[] = {u"From", u"Sender", u"To", u"CC"};
    std::vector<tessarel::cdo::Mailbox> boxes;
    bool refused = false;
    try {
        boxes = tessarel::cdo::ParseAddressList(CString(text), kNames[which]);
    } catch (const CdoError&) {
        refused = true;
    }
    FUZZ_CHECK(refused || !HoldsCrLfOrNul(text),
               "address list with CR, LF or NUL accepted: " + Show(text));
    for (const auto& box : boxes) {
        FUZZ_CHECK(!box.address.empty(), "empty address from " + Show(text));
        for (const char16_t c : box.address)
            FUZZ_CHECK(c >= 0x20 && c != 0x7F && c != u'<' && c != u'>',
                       "address " + Show(box.address) + " from " + Show(text));
        FUZZ_CHECK(!HoldsCrLfOrNul(box.name), "name " + Show(box.name) + " from " + Show(text));
    }

    bool putRefused = false;
    try {
        switch (which) {
        case 0:
            message.put_From(CString(text));
            break;
        case 1:
            message.put_Sender(CString(text));
            break;
        case 2:
            message.put_To(CString(text));
            break;
        default:
            message.put_CC(CString(text));
            break;
        }
    } catch (const CdoError&) {
        putRefused = true;
    }
    FUZZ_CHECK(putRefused == refused, "the property and the parser disagree on " + Show(text));
    return boxes;
}

// The subject as it must arrive: line breaks as spaces, U+0000 and lone surrogates as U+FFFD.
std::string ExpectedSubject(const std::u16string& subject) {
    std::u16string text;
    for (const char16_t c : subject)
        text += c == u'\r' || c == u'\n' ? u' ' : c == 0 ? u'\xFFFD' : c;
    return tessarel::fuzz::Collapse(tessarel::Utf16ToUtf8(text));
}

bool IsPlainAddress(const tessarel::cdo::Mailbox& box) {
    const std::u16string& a = box.address;
    const std::size_t at = a.find(u'@');
    if (at == 0 || at == std::u16string::npos || at + 1 == a.size() ||
        a.find(u'@', at + 1) != std::u16string::npos)
        return false;
    return std::all_of(a.begin(), a.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'.' || c == u'-' || c == u'_' || c == u'+' || c == u'@';
    });
}

struct Parsed {
    std::string subject = "(no message)";
    std::vector<std::string> toNames;
};

// The message as a reader sees it: the decoded subject and the display names of To.
Parsed ParseBack(const std::string& bytes) {
    Parsed parsed;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        const char* s = g_mime_message_get_subject(message);
        parsed.subject = tessarel::fuzz::Collapse(s ? s : "");
        InternetAddressList* to = g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO);
        for (int i = 0; to && i < internet_address_list_length(to); ++i) {
            const char* name = internet_address_get_name(internet_address_list_get_address(to, i));
            parsed.toNames.push_back(tessarel::fuzz::Collapse(name ? name : ""));
        }
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return parsed;
}

// The envelope: a sender or recipient with CR, LF or NUL is refused before any connection
// (libcurl 7.88 would pass the line break into MAIL FROM or RCPT TO). Should the refusal be
// missing, the send would reach for a closed loopback port and fail at another step.
void CheckEnvelope(const std::u16string& from, const std::u16string& to) {
    if (!HoldsCrLfOrNul(from) && !HoldsCrLfOrNul(to))
        return;
    tessarel::cdo::SmtpJob job;
    job.host = "127.0.0.1";
    job.port = 1;
    job.mailFrom = from.empty() ? std::string("ops@example.com") : tessarel::Utf16ToUtf8(from);
    job.recipients = {to.empty() ? std::string("a@example.com") : tessarel::Utf16ToUtf8(to)};
    job.message = "Subject: x\r\n\r\nx\r\n";
    const char* expected = HoldsCrLfOrNul(from) ? "MAIL FROM" : "RCPT TO";
    std::string step = "(nothing thrown)";
    try {
        tessarel::cdo::SendSmtp(job);
    } catch (const CdoError& e) {
        step = e.Step().ToUtf8();
        FUZZ_CHECK(e.Error() == tessarel::cdo::E_INVALIDARG, "error of " + step);
    }
    FUZZ_CHECK(step == expected, "envelope from " + Show(from) + " to " + Show(to) + " failed at " +
                                     step + ", not " + expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessarel::cdo::EnsureGMime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = tessarel::fuzz::SplitUtf16Fields(data, size);
    tessarel::cdo::Message message;
    std::vector<tessarel::cdo::Mailbox> to;
    for (int which = 0; which < 4; ++which) {
        auto boxes = PutAddresses(message, which, FieldOr(fields, static_cast<std::size_t>(which)));
        if (which == 2)
            to = std::move(boxes);
    }
    CheckEnvelope(FieldOr(fields, 0), FieldOr(fields, 2));
    const std::u16string subject = FieldOr(fields, 4);
    message.put_Subject(CString(subject));
    message.put_HTMLBody(CString(FieldOr(fields, 5)));

    const std::string bytes = message.GetStream();
    const std::string headers =
        tessarel::fuzz::CheckHeaderBlock(bytes, "\r\n",
                                         {"from", "sender", "to", "cc", "subject", "date",
                                          "message-id", "mime-version", "content-type"});
    const std::string expected = ExpectedSubject(subject);
    const Parsed back = ParseBack(bytes);
    const std::string& parsed = back.subject;
    // Names are compared where every address is a plain one: an address that only our parser
    // takes ("=" or one without "@") may be read differently, and is not what this checks.
    if (back.toNames.size() == to.size() && std::all_of(to.begin(), to.end(), IsPlainAddress))
        for (std::size_t i = 0; i < to.size(); ++i) {
            const std::string name = tessarel::fuzz::Collapse(tessarel::Utf16ToUtf8(to[i].name));
            FUZZ_CHECK(back.toNames[i] == name, "To name " + Show(to[i].name) + " came back as " +
                                                    Show(back.toNames[i]) + "\nheaders:\n" +
                                                    Show(headers, 4000));
        }
    FUZZ_CHECK(parsed == expected, "subject " + Show(subject) + " came back as " + Show(parsed) +
                                       ", expected " + Show(expected) + "\nheaders:\n" +
                                       Show(headers, 4000));
    return 0;
}
