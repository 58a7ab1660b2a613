// The recording plug-in (see recording_plugin.h). Built twice: complete, and without
// MAPIResolveName for the client's handling of a plug-in that lacks an entry point.
#include "recording_plugin.h"

#include <cstring>
#include <map>
#include <memory>

// The plug-in's functions are looked up by plain name with dlsym, so they need C linkage; default
// visibility keeps them exported even when the build hides symbols by default.
#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

using namespace tessarel::recording;

namespace {

// Built on first use, so OnLoad can count into it at load time whatever the order in which static
// objects are constructed.
State& TheState() {
    static State state;
    return state;
}

// Runs while the library is being loaded, before dlopen returns. Reset leaves this count alone, so
// it covers the whole process and not one test.
__attribute__((constructor)) void OnLoad() {
    ++TheState().loads;
}

Text Copy(const char* text) {
    return text ? Text(text) : std::nullopt;
}

// One block per hand-out, as Simple MAPI promises: descriptors with their strings behind them.
struct Block {
    // Must have its final size before HandOut: the address of the first element is what the client
    // gets and what the block is found by.
    std::vector<MapiRecipDesc> recips;
    // Each string has its own allocation, so the pointers Keep returned stay valid when this
    // vector grows; short strings held directly in the vector would move with their characters.
    std::vector<std::unique_ptr<std::string>> texts;
    unsigned char entryId[4] = {1, 2, 3, 4};

    char* Keep(const std::string& s) {
        texts.push_back(std::make_unique<std::string>(s));
        return texts.back()->data();
    }
};

// Owns the blocks the client holds, keyed by the descriptor pointer it was given; erasing an entry
// frees the descriptors and their strings together.
std::map<void*, std::unique_ptr<Block>>& HandedOut() {
    static std::map<void*, std::unique_ptr<Block>> blocks;
    return blocks;
}

// Needs a block with at least one descriptor, as data() of an empty vector is no usable key.
// Moving the unique_ptr changes the owner but not the address, so the returned pointer stays good
// until MAPIFreeBuffer erases the entry.
MapiRecipDesc* HandOut(std::unique_ptr<Block> block) {
    MapiRecipDesc* first = block->recips.data();
    HandedOut()[first] = std::move(block);
    ++TheState().buffersOut;
    return first;
}

Recip Record(const MapiRecipDesc& d) {
    return Recip{d.ulReserved,        d.ulRecipClass, Copy(d.lpszName),
                 Copy(d.lpszAddress), d.ulEIDSize,    d.lpEntryID != nullptr};
}

} // namespace

RECORDING_EXPORT State* RecordingPluginState() {
    return &TheState();
}

RECORDING_EXPORT ULONG MAPILogon(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword,
                                 FLAGS flFlags, ULONG ulReserved, LPLHANDLE lplhSession) {
    State& s = TheState();
    Call c;
    c.function = "MAPILogon";
    c.uiParam = ulUIParam;
    c.profile = Copy(lpszProfileName);
    c.password = Copy(lpszPassword);
    c.flags = flFlags;
    c.reserved = ulReserved;
    *lplhSession = 0;
    if (s.script.logon == SUCCESS_SUCCESS) {
        // The first logon gives 0x5E55, the next 0x5E56. Reset does not touch lastSession, so
        // successive tests get different handles. A failed logon uses up no number and is recorded
        // with session 0.
        s.lastSession = s.lastSession ? s.lastSession + 1 : 0x5E55;
        *lplhSession = s.lastSession;
        c.session = s.lastSession;
    }
    s.calls.push_back(c);
    return s.script.logon;
}

RECORDING_EXPORT ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags,
                                  ULONG ulReserved) {
    Call c;
    c.function = "MAPILogoff";
    c.session = lhSession;
    c.uiParam = ulUIParam;
    c.flags = flFlags;
    c.reserved = ulReserved;
    TheState().calls.push_back(c);
    return TheState().script.logoff;
}

#ifndef RECORDING_WITHOUT_RESOLVE_NAME
RECORDING_EXPORT ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName,
                                       FLAGS flFlags, ULONG ulReserved, lpMapiRecipDesc* lppRecip) {
    State& s = TheState();
    Call c;
    c.function = "MAPIResolveName";
    c.session = lhSession;
    c.uiParam = ulUIParam;
    c.name = Copy(lpszName);
    c.flags = flFlags;
    c.reserved = ulReserved;
    s.calls.push_back(c);
    *lppRecip = nullptr;
    // A null name takes the end() branch because a std::string key cannot be built from null; it
    // is then answered as unknown.
    const auto it = lpszName ? s.script.resolutions.find(lpszName) : s.script.resolutions.end();
    if (it == s.script.resolutions.end())
        return MAPI_E_UNKNOWN_RECIPIENT;
    if (it->second.result != SUCCESS_SUCCESS)
        return it->second.result;
    auto block = std::make_unique<Block>();
    block->recips.resize(1);
    MapiRecipDesc& d = block->recips[0];
    d.ulReserved = 0;
    d.ulRecipClass = it->second.recipClass;
    d.lpszName = block->Keep(it->second.name);
    d.lpszAddress = block->Keep(it->second.address);
    d.ulEIDSize = sizeof block->entryId;
    d.lpEntryID = block->entryId;
    *lppRecip = HandOut(std::move(block));
    return SUCCESS_SUCCESS;
}
#endif

RECORDING_EXPORT ULONG MAPIAddress(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszCaption,
                                   ULONG nEditFields, LPSTR lpszLabels, ULONG nRecips,
                                   lpMapiRecipDesc lpRecips, FLAGS flFlags, ULONG ulReserved,
                                   LPULONG lpnNewRecips, lpMapiRecipDesc* lppNewRecips) {
    State& s = TheState();
    Call c;
    c.function = "MAPIAddress";
    c.session = lhSession;
    c.uiParam = ulUIParam;
    c.caption = Copy(lpszCaption);
    c.editFields = nEditFields;
    c.labels = Copy(lpszLabels);
    c.recipsIn = nRecips;
    c.recipsInNull = lpRecips == nullptr;
    c.flags = flFlags;
    c.reserved = ulReserved;
    // Has to be worked out before the outputs are written below; the pointer tests come first so
    // that a null one is not dereferenced.
    c.outputsGiven = lpnNewRecips && lppNewRecips && *lpnNewRecips == 0 && *lppNewRecips == nullptr;
    s.calls.push_back(c);
    if (!lpnNewRecips || !lppNewRecips)
        return MAPI_E_FAILURE;
    if (s.script.address != SUCCESS_SUCCESS)
        return s.script.address;
    *lpnNewRecips = static_cast<ULONG>(s.script.chosenNames.size());
    // An empty choice is a success with count 0 and no buffer, which leaves the client nothing to
    // free.
    if (s.script.chosenNames.empty())
        return SUCCESS_SUCCESS;
    auto block = std::make_unique<Block>();
    block->recips.resize(s.script.chosenNames.size());
    for (std::size_t i = 0; i < s.script.chosenNames.size(); ++i) {
        MapiRecipDesc& d = block->recips[i];
        d = MapiRecipDesc{};
        d.ulRecipClass = MAPI_TO;
        d.lpszName = block->Keep(s.script.chosenNames[i]);
        d.lpszAddress = block->Keep("SMTP:chosen" + std::to_string(i) + "@example.test");
    }
    *lppNewRecips = HandOut(std::move(block));
    return SUCCESS_SUCCESS;
}

RECORDING_EXPORT ULONG MAPIFreeBuffer(LPVOID pv) {
    State& s = TheState();
    Call c;
    c.function = "MAPIFreeBuffer";
    s.calls.push_back(c);
    const auto it = HandedOut().find(pv);
    // A null pointer, a foreign one and a second free of the same one all end here; the pointer is
    // only compared, never read through.
    if (it == HandedOut().end()) {
        ++s.badFrees;
        return MAPI_E_FAILURE;
    }
    HandedOut().erase(it);
    --s.buffersOut;
    return SUCCESS_SUCCESS;
}

RECORDING_EXPORT ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage,
                                    FLAGS flFlags, ULONG ulReserved) {
    State& s = TheState();
    Call c;
    c.function = "MAPISendMail";
    c.session = lhSession;
    c.uiParam = ulUIParam;
    c.flags = flFlags;
    c.reserved = ulReserved;
    c.messageNull = lpMessage == nullptr;
    if (lpMessage) {
        const MapiMessage& m = *lpMessage;
        c.messageReserved = m.ulReserved;
        c.subject = Copy(m.lpszSubject);
        c.note = Copy(m.lpszNoteText);
        c.messageType = Copy(m.lpszMessageType);
        c.dateReceived = Copy(m.lpszDateReceived);
        c.conversationId = Copy(m.lpszConversationID);
        c.messageFlags = m.flFlags;
        c.originatorNull = m.lpOriginator == nullptr;
        c.recipCount = m.nRecipCount;
        c.recipsNull = m.lpRecips == nullptr;
        // A null array with a non-zero count is recorded as such and not walked: recipCount keeps
        // the count given while recips stays empty.
        for (ULONG i = 0; m.lpRecips && i < m.nRecipCount; ++i)
            c.recips.push_back(Record(m.lpRecips[i]));
        c.fileCount = m.nFileCount;
        c.filesNull = m.lpFiles == nullptr;
        for (ULONG i = 0; m.lpFiles && i < m.nFileCount; ++i) {
            const MapiFileDesc& f = m.lpFiles[i];
            c.files.push_back(File{f.ulReserved, f.flFlags, f.nPosition, Copy(f.lpszPathName),
                                   Copy(f.lpszFileName), f.lpFileType != nullptr});
        }
    }
    s.calls.push_back(c);
    return s.script.sendMail;
}
