#pragma once
// Recipient descriptors handed to the client: one block per call, freed by MAPIFreeBuffer.

#include "simplemapi.h"

#include <string>
#include <vector>

namespace tessarel::mapi {

struct Recipient {
    ULONG recipClass = MAPI_TO;
    std::string name;    // display name; empty gives a null lpszName
    std::string address; // bare address; empty gives a null lpszAddress, else "SMTP:" + address
};

// Whether MAPISendMail takes the recipient: a bare address (mail::IsBareAddress: no blanks,
// no line break, no unquoted special) of at most 256 octets that does not start with '-' (an
// option to some transports even after "--"), and no line break in the name (a forged
// header). Anything else is refused before the transport runs.
bool IsSendableRecipient(const Recipient& recipient);

// One malloc'ed block holding recipients.size() descriptors followed by their strings, so
// that a single MAPIFreeBuffer releases everything. Never null for a non-empty list (throws
// std::bad_alloc); null for an empty one.
MapiRecipDesc* AllocateRecipients(const std::vector<Recipient>& recipients);

// Releases a block from AllocateRecipients. False (and nothing freed) for a pointer that this
// plug-in did not hand out or already took back: a client's double free must not corrupt the
// heap of the host. Null is accepted.
bool FreeHandedOut(void* block);

} // namespace tessarel::mapi
