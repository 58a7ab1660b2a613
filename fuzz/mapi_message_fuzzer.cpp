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

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using tessarel::fuzz::FieldOr;
using tessarel::fuzz::Show;
using namespace tessarel::mapi;

namespace {

// What a client's C string can hold: everything up to the first NUL.
std::string CText(const std::string& field) {
    return std::string(field.c_str());
}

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
        FUZZ_CHECK(r.address.empty()
                       ? d.lpszAddress == nullptr
                       : d.lpszAddress && std::string(d.lpszAddress) == "SMTP:" + r.address,
                   "address of recipient " + std::to_string(i) + ": " + Show(r.address));
    }
    FUZZ_CHECK(FreeHandedOut(block), "block not taken back");
    if (block)
        FUZZ_CHECK(!FreeHandedOut(block), "block taken back twice");
}

struct Parsed {
    std::string subject = "(no message)";
    int to = -1;
    int cc = -1;
};

// The message as a reader sees it: the decoded subject and how many recipients To and Cc name.
Parsed ParseBack(const std::string& bytes) {
    Parsed parsed;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        const char* s = g_mime_message_get_subject(message);
        parsed.subject = tessarel::fuzz::Collapse(s ? s : "");
        parsed.to = internet_address_list_length(
            g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO));
        parsed.cc = internet_address_list_length(
            g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_CC));
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return parsed;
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

    // MAPISendMail refuses the others before a message is built; the ones it takes must hold
    // no line break and no leading '-'.
    for (const Recipient& r : all) {
        if (!IsSendableRecipient(r))
            continue;
        FUZZ_CHECK(!HoldsLineBreak(r.address) && !HoldsLineBreak(r.name) &&
                       r.address.front() != '-',
                   "recipient taken: " + Show(r.name) + " " + Show(r.address));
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
    const std::string headers = tessarel::fuzz::CheckHeaderBlock(
        bytes, "\n",
        {"from", "to", "cc", "subject", "date", "message-id", "mime-version", "content-type",
         "content-transfer-encoding"});
    const std::string expected = tessarel::fuzz::Collapse(ValidUtf8(mail.subject));
    const Parsed back = ParseBack(bytes);
    const std::string& parsed = back.subject;
    // One header entry per recipient: an address with a "," or ";" must not become two. Only
    // where every address has a local part and a plain domain: a reader may drop or join one
    // without (say "x" or "@"), which is not what this checks.
    auto plain = [](const Recipient& r) {
        const std::size_t at = r.address.rfind('@');
        const std::string domain = at == std::string::npos ? "" : r.address.substr(at + 1);
        return at != std::string::npos && at > 0 && !domain.empty() && domain.front() != '.' &&
               domain.back() != '.' && domain.find("..") == std::string::npos &&
               std::all_of(r.address.begin() + static_cast<std::ptrdiff_t>(at) + 1, r.address.end(),
                           [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
    };
    if (std::all_of(mail.to.begin(), mail.to.end(), plain) &&
        std::all_of(mail.cc.begin(), mail.cc.end(), plain))
        FUZZ_CHECK(back.to == static_cast<int>(mail.to.size()) &&
                       back.cc == static_cast<int>(mail.cc.size()),
                   "To " + std::to_string(mail.to.size()) + " and Cc " +
                       std::to_string(mail.cc.size()) + " recipients read back as " +
                       std::to_string(back.to) + " and " + std::to_string(back.cc) +
                       "\nheaders:\n" + Show(headers, 4000));
    FUZZ_CHECK(parsed == expected, "subject " + Show(mail.subject) + " came back as " +
                                       Show(parsed) + ", expected " + Show(expected) +
                                       "\nheaders:\n" + Show(headers, 4000));
    return 0;
}
