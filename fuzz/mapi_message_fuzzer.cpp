// The mail-transport plug-in's message and recipient blocks: a subject, a note, a configured
// From and recipients from the fuzzer, as MAPISendMail takes them from a client (C strings, so
// no NUL inside). No header of the message handed to sendmail may hold a CR or a line of the
// input's making; the subject comes back as it was given; the recipient block holds exactly
// the names and "SMTP:" addresses it was made from.
//
// Input: byte fields cut at 0xFF (fuzz_support.h): subject, note, From, then recipients as
// (class, name, address) triples, the class from the first byte of its field.
#include "fuzz_support.h"
#include "mail_header_check.h"

#include "mimemessage.h"
#include "recipients.h"

#include <gmime/gmime.h>

#include <cstring>
#include <string>

using tessarel::fuzz::FieldOr;
using tessarel::fuzz::Show;
using namespace tessarel::mapi;

namespace {

// What a client's C string can hold: everything up to the first NUL.
std::string CText(const std::string& field) { return std::string(field.c_str()); }

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

void CheckRecipientBlock(const std::vector<Recipient>& recipients) {
    MapiRecipDesc* block = AllocateRecipients(recipients);
    FUZZ_CHECK((block == nullptr) == recipients.empty(), "block for an empty list");
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        const MapiRecipDesc& d = block[i];
        const Recipient& r = recipients[i];
        FUZZ_CHECK(d.ulRecipClass == r.recipClass, "class of recipient " + std::to_string(i));
        FUZZ_CHECK(r.name.empty() ? d.lpszName == nullptr
                                  : d.lpszName && std::string(d.lpszName) == r.name,
                   "name of recipient " + std::to_string(i) + ": " + Show(r.name));
        FUZZ_CHECK(r.address.empty() ? d.lpszAddress == nullptr
                                     : d.lpszAddress &&
                                           std::string(d.lpszAddress) == "SMTP:" + r.address,
                   "address of recipient " + std::to_string(i) + ": " + Show(r.address));
    }
    FUZZ_CHECK(FreeHandedOut(block), "block not taken back");
    if (block)
        FUZZ_CHECK(!FreeHandedOut(block), "block taken back twice");
}

std::string ParsedSubject(const std::string& bytes) {
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    std::string subject = "(no message)";
    if (message) {
        const char* s = g_mime_message_get_subject(message);
        subject = s ? s : "";
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return tessarel::fuzz::Collapse(subject);
}

std::string ValidUtf8(const std::string& text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out = valid;
    g_free(valid);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_mime_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = tessarel::fuzz::SplitByteFields(data, size);
    OutgoingMail mail;
    mail.subject = CText(FieldOr(fields, 0));
    mail.note = CText(FieldOr(fields, 1));

    std::vector<Recipient> all;
    for (std::size_t i = 3; i < fields.size(); i += 3) {
        const std::string cls = FieldOr(fields, i);
        Recipient r;
        r.recipClass = cls.empty() ? MAPI_TO : static_cast<unsigned char>(cls[0]) % 4;
        r.name = CText(FieldOr(fields, i + 1));
        r.address = CText(FieldOr(fields, i + 2));
        all.push_back(r);
    }
    CheckRecipientBlock(all);

    // MAPISendMail refuses these recipients before a message is built.
    for (const Recipient& r : all) {
        if (r.address.empty() || r.address.front() == '-' || HoldsLineBreak(r.address) ||
            HoldsLineBreak(r.name))
            continue;
        if (r.recipClass == MAPI_TO)
            mail.to.push_back(r);
        else if (r.recipClass == MAPI_CC)
            mail.cc.push_back(r);
    }
    // So does it a configured From with a line break or without a mailbox.
    const std::string from = CText(FieldOr(fields, 2));
    std::string sender;
    if (!from.empty() && !HoldsLineBreak(from) && SenderAddress(from, sender) &&
        sender.front() != '-' && !HoldsLineBreak(sender))
        mail.from = from;

    const std::string bytes = BuildMessage(mail);
    const std::string headers = tessarel::fuzz::CheckHeaderBlock(bytes, "\n",
                                     {"from", "to", "cc", "subject", "date", "message-id",
                                      "mime-version", "content-type",
                                      "content-transfer-encoding"});
    const std::string expected = tessarel::fuzz::Collapse(ValidUtf8(mail.subject));
    const std::string parsed = ParsedSubject(bytes);
    FUZZ_CHECK(parsed == expected, "subject " + Show(mail.subject) + " came back as " +
                                       Show(parsed) + ", expected " + Show(expected) + "\nheaders:\n" +
                                       Show(headers, 4000));
    return 0;
}
