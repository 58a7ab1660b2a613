// A suite's side of the recording mail-transport plug-in (recording_plugin.h): its record in the
// loaded plug-in, and a fixture that loads it, starts each test with an empty record and checks
// afterwards that every buffer it handed out came back. The suite links the mail client and
// chooses the plug-in through TESSAREL_MAPI_LIBRARY before the first client is made.
#pragma once

#include "mapimail.h"
#include "recording_plugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace tessarel::test {

// The record of the loaded recording plug-in, or null when another (or none) is loaded.
inline recording::State* Recorder() {
    if (!g_hMapiModule)
        return nullptr;
    auto* get =
        reinterpret_cast<recording::State* (*)()>(::dlsym(g_hMapiModule, "RecordingPluginState"));
    return get ? get() : nullptr;
}

class RecordingPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Constructing a client loads the plug-in (once per process).
        CMapiMail probe(nullptr);
        rec = Recorder();
        ASSERT_NE(rec, nullptr) << "the recording plug-in is not the one loaded";
        rec->Reset();
    }
    void TearDown() override {
        if (rec) {
            EXPECT_EQ(rec->buffersOut, 0) << "buffers handed out by the plug-in were not freed";
            EXPECT_EQ(rec->badFrees, 0) << "MAPIFreeBuffer got a pointer it never handed out";
        }
    }

    recording::State* rec = nullptr;
};

} // namespace tessarel::test
