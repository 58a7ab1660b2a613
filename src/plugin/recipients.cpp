#include "recipients.h"

#include "bareaddress.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace tessarel::mapi {
namespace {

constexpr char kSmtpPrefix[] = "SMTP:";

std::mutex g_blocksMutex;
std::unordered_set<void*>& HandedOut() {
    static std::unordered_set<void*> blocks;
    return blocks;
}

} // namespace

bool IsSendableRecipient(const Recipient& r) {
    // RFC 5321 4.5.3.1.3: a path is at most 256 octets. A longer address would be refused by
    // any server and, one unbreakable word, cannot stay within a header line of 998 octets.
    constexpr size_t kMaxAddress = 256;
    // Text that is no address ("not an address") would reach the transport as several
    // arguments' worth of words, and some read it as a local user name.
    return !r.address.empty() && r.address.size() <= kMaxAddress && r.address.front() != '-' &&
           tessarel::mail::IsBareAddress(std::string_view(r.address)) &&
           r.name.find_first_of("\r\n") == std::string::npos;
}

MapiRecipDesc* AllocateRecipients(const std::vector<Recipient>& recipients) {
    if (recipients.empty())
        return nullptr;
    size_t size = recipients.size() * sizeof(MapiRecipDesc);
    for (const Recipient& r : recipients) {
        if (!r.name.empty())
            size += r.name.size() + 1;
        if (!r.address.empty())
            size += sizeof(kSmtpPrefix) - 1 + r.address.size() + 1;
    }
    auto* block = static_cast<char*>(std::malloc(size));
    if (!block)
        throw std::bad_alloc();
    auto* descs = reinterpret_cast<MapiRecipDesc*>(block);
    char* text = block + recipients.size() * sizeof(MapiRecipDesc);
    for (size_t i = 0; i < recipients.size(); ++i) {
        const Recipient& r = recipients[i];
        MapiRecipDesc& d = descs[i];
        d = MapiRecipDesc{};
        d.ulRecipClass = r.recipClass;
        if (!r.name.empty()) {
            d.lpszName = text;
            std::memcpy(text, r.name.c_str(), r.name.size() + 1);
            text += r.name.size() + 1;
        }
        if (!r.address.empty()) {
            d.lpszAddress = text;
            std::memcpy(text, kSmtpPrefix, sizeof(kSmtpPrefix) - 1);
            text += sizeof(kSmtpPrefix) - 1;
            std::memcpy(text, r.address.c_str(), r.address.size() + 1);
            text += r.address.size() + 1;
        }
    }
    try {
        std::lock_guard lock(g_blocksMutex);
        HandedOut().insert(block);
    } catch (...) {
        std::free(block);
        throw;
    }
    return descs;
}

bool FreeHandedOut(void* block) {
    if (!block)
        return true;
    {
        std::lock_guard lock(g_blocksMutex);
        if (HandedOut().erase(block) == 0)
            return false;
    }
    std::free(block);
    return true;
}

} // namespace tessarel::mapi
