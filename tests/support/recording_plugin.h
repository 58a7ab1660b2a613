// The recording mail-transport plug-in, for any suite that drives the mail client: it exports
// the six Simple MAPI entry points, records every call with its arguments, and answers as the
// test scripted it. The test reaches the record through RecordingPluginState(), looked up in
// the loaded plug-in.
#pragma once

#include "simplemapi.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessarel::recording {

using Text = std::optional<std::string>; // nullopt: the pointer was null

struct Recip {
    ULONG reserved = 0;
    ULONG recipClass = 0;
    Text name;
    Text address;
    ULONG eidSize = 0;
    bool hasEntryId = false;
};

struct File {
    ULONG reserved = 0;
    ULONG flags = 0;
    ULONG position = 0;
    Text pathName;
    Text fileName;
    bool hasFileType = false;
};

struct Call {
    std::string function;
    LHANDLE session = 0;
    ULONG_PTR uiParam = 0;
    FLAGS flags = 0;
    ULONG reserved = 0;
    Text profile, password; // MAPILogon
    Text name;              // MAPIResolveName
    Text caption, labels;   // MAPIAddress
    ULONG editFields = 0;
    ULONG recipsIn = 0;
    bool recipsInNull = true;
    bool outputsGiven = false; // MAPIAddress: both outputs non-null and zeroed
    // MAPISendMail
    bool messageNull = true;
    ULONG messageReserved = 0;
    Text subject, note, messageType, dateReceived, conversationId;
    FLAGS messageFlags = 0;
    bool originatorNull = true;
    ULONG recipCount = 0;
    bool recipsNull = true;
    std::vector<Recip> recips;
    ULONG fileCount = 0;
    bool filesNull = true;
    std::vector<File> files;
};

// What MAPIResolveName answers for one name; names without an entry are unknown (14).
struct Resolution {
    ULONG result = SUCCESS_SUCCESS;
    ULONG recipClass = MAPI_ORIG;
    std::string name;
    std::string address;
};

struct Script {
    ULONG logon = SUCCESS_SUCCESS;
    ULONG logoff = SUCCESS_SUCCESS;
    ULONG sendMail = SUCCESS_SUCCESS;
    ULONG address = SUCCESS_SUCCESS;
    std::vector<std::string> chosenNames; // what the address book returns, in order
    std::map<std::string, Resolution> resolutions;
};

struct State {
    Script script;
    std::vector<Call> calls;
    int loads = 0;      // times the plug-in was loaded into the process
    int buffersOut = 0; // handed out by MAPIResolveName or MAPIAddress and not yet freed
    int badFrees = 0;   // MAPIFreeBuffer of a pointer never handed out (or freed twice)
    LHANDLE lastSession = 0;

    std::vector<Call> CallsOf(const std::string& function) const {
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.function == function)
                found.push_back(c);
        return found;
    }
    void Reset() {
        script = Script{};
        calls.clear();
        badFrees = 0;
    }
};

} // namespace tessarel::recording

extern "C" tessarel::recording::State* RecordingPluginState();
