// The environment probes: the embedded web engine's version (where the report once asked for
// the Internet Explorer version), the Windows version class, and the Internet connection.
// Each call asks afresh. The ...ForTesting functions replace what the system answers; an
// empty function restores the system.
#pragma once

#include "cstring.h"

#include <QNetworkInformation>

#include <chrono>
#include <functional>
#include <optional>

inline constexpr UINT VER_PLATFORM_WIN32s = 0;
inline constexpr UINT VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr UINT VER_PLATFORM_WIN32_NT = 2;
inline constexpr UINT INTERNET_AUTODIAL_FORCE_UNATTENDED = 2;

// Writes the web engine's version (for example 102.0.5005.177) into *version and returns 1;
// "3.00" and 0 when none can be had.
int GetIEVersion(CString* version);

// The running system's class. Linux reports itself as platform 2, version 6.2 (class 8):
// everything that class stands for, SMTP sending and its settings, is present.
UINT GetOsVersionClass();

// Nonzero when a connection is up: Qt's network reachability when it has an answer
// (tessarel::ConnectedByReachability), else whether a non-loopback interface is up with a
// routable address. *flags (may be null) is set to 0.
BOOL InternetGetConnectedState(UINT* flags, UINT reserved);
// There is no unattended dialler: waits, handling events but no user input, up to the dial
// wait (5 seconds) for a connection to come up. Nonzero when it did.
BOOL InternetAutodial(UINT flags, void* parentWindow);
// Nothing was dialled, so there is nothing to hang up. TRUE.
BOOL InternetAutodialHangup(UINT reserved);

// Nonzero when a connection is up (found, or dialled); *alreadyConnected (may be null) is 1
// when one was found, 0 when a dial was started.
int CheckInternetConnection(int* alreadyConnected);

namespace tessarel {

// What GetVersionExW would report.
struct OsVersion {
    UINT platformId = 0;
    UINT major = 0;
    UINT minor = 0;
};

// The class, 0 to 8, of a release; 0 when it is not recognised. 5 and above: Windows 2000
// and later.
UINT OsVersionClass(UINT platformId, UINT major, UINT minor);

// Whether a reachability counts as connected: the local network, the site and online do,
// disconnected does not; nullopt (no answer) for unknown.
std::optional<bool> ConnectedByReachability(QNetworkInformation::Reachability reachability);

// nullopt: no version can be had; a value, even an empty one, is the version text.
void SetIEVersionSourceForTesting(std::function<std::optional<CString>()> source);
void SetOsVersionSourceForTesting(std::function<OsVersion()> source);
void SetConnectedStateSourceForTesting(std::function<bool()> source);
// Replaces the whole dial.
void SetAutodialForTesting(std::function<bool()> dial);
// The longest wait of InternetAutodial (and its polling interval stays 100 ms).
void SetAutodialWaitForTesting(std::chrono::milliseconds wait);

} // namespace tessarel
