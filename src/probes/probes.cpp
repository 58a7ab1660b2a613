/*
 * Tells the program about its surroundings: a browser engine version, an operating system class
 * and whether a network connection is up. An answer comes from a replaceable source in a
 * function-local static when one is set, else from Qt or a fixed value. CheckInternetConnection
 * asks InternetGetConnectedState first and then InternetAutodial, which waits for a connection.
 * The sources are read and replaced without a lock, so they have to be set while no other thread
 * is probing.
 */
#include "probes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QTimer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <thread>

namespace {

std::function<std::optional<CString>()>& VersionSource() {
    static std::function<std::optional<CString>()> source;
    return source;
}

std::function<tessarel::OsVersion()>& OsSource() {
    static std::function<tessarel::OsVersion()> source;
    return source;
}

std::function<bool()>& ConnectedSource() {
    static std::function<bool()> source;
    return source;
}

std::function<bool()>& DialOverride() {
    static std::function<bool()> dial;
    return dial;
}

std::chrono::milliseconds& DialWait() {
    static std::chrono::milliseconds wait{5000};
    return wait;
}

std::optional<CString> EngineVersion() {
    const char* version = qWebEngineChromiumVersion();
    if (!version)
        return std::nullopt;
    return CString::FromUtf8(version);
}

// nullopt when reachability has no answer (no backend, or it does not know).
std::optional<bool> ReachabilityAnswer() {
    if (!QCoreApplication::instance())
        return std::nullopt;
    // The default backend needs NetworkManager; by feature, the GLib one serves too.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // Asked again, since the load above may have failed; a later call then tries to load once
    // more.
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return std::nullopt;
    return tessarel::ConnectedByReachability(info->reachability());
}

bool InterfaceWithAddressUp() {
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (!ip.isNull() && !ip.isLoopback() && !ip.isLinkLocal())
                return true;
        }
    }
    return false;
}

bool ConnectionUp() {
    if (ConnectedSource())
        return ConnectedSource()();
    // Tests whether there is an answer, not what it is: a definite false ends the search here, and
    // the interfaces are looked at only when reachability knows nothing.
    if (const std::optional<bool> answer = ReachabilityAnswer())
        return *answer;
    return InterfaceWithAddressUp();
}

// Lets queued events (a reachability change among them) arrive, but no user input.
void Pause(std::chrono::milliseconds interval) {
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(interval, &loop, &QEventLoop::quit);
        // Handlers of other events run inside this call, so callers must be ready for state to
        // change across a pause.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        std::this_thread::sleep_for(interval);
    }
}

} // namespace

std::optional<bool>
tessarel::ConnectedByReachability(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
        return false;
    // A store's mail relay often sits on its own network with no route beyond it; the
    // connection check of the mail path counted any LAN as connected too.
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

int GetIEVersion(CString* version) {
    CString text = u"3.00";
    // A source that is set has the last word: if it returns nullopt, the engine is not asked, the
    // text stays 3.00 and the result is 0.
    const std::optional<CString> value = VersionSource() ? VersionSource()() : EngineVersion();
    int found = 0;
    if (value) {
        text = *value;
        found = 1;
    }
    if (version)
        *version = text;
    return found;
}

void tessarel::SetIEVersionSourceForTesting(std::function<std::optional<CString>()> source) {
    VersionSource() = std::move(source);
}

// Gives 1 to 3 for the 4.x line, 4 to 8 for NT and 0 for what it does not know. Version 4.10 on
// VER_PLATFORM_WIN32_WINDOWS gives 2, NT 5.1 gives 6, and NT 6 gives 8 whatever its minor number.
UINT tessarel::OsVersionClass(UINT platformId, UINT major, UINT minor) {
    switch (platformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major != 4)
            return 0;
        switch (minor) {
        case 0:
            return 1;
        case 10:
            return 2;
        case 90:
            return 3;
        default:
            return 0;
        }
    case VER_PLATFORM_WIN32_NT:
        if (major == 6)
            return 8;
        if (major == 5) {
            switch (minor) {
            case 0:
                return 5;
            case 1:
                return 6;
            case 2:
                return 7;
            default:
                return 0;
            }
        }
        return major <= 4 ? 4 : 0;
    default: // Win32s, and platforms not known
        return 0;
    }
}

UINT GetOsVersionClass() {
    // Without a source the version is fixed at NT 6.2, so the result is 8 whatever the host runs.
    const tessarel::OsVersion v =
        OsSource() ? OsSource()() : tessarel::OsVersion{VER_PLATFORM_WIN32_NT, 6, 2};
    return tessarel::OsVersionClass(v.platformId, v.major, v.minor);
}

void tessarel::SetOsVersionSourceForTesting(std::function<tessarel::OsVersion()> source) {
    OsSource() = std::move(source);
}

BOOL InternetGetConnectedState(UINT* flags, UINT) {
    if (flags)
        *flags = 0;
    return ConnectionUp() ? TRUE : FALSE;
}

// Dials nothing itself: without an override it waits up to DialWait for a connection to come up.
// The probe comes before the deadline check, so a wait of 0 still probes once, and the last pause
// is followed by one more try.
BOOL InternetAutodial(UINT, void*) {
    if (DialOverride())
        return DialOverride()() ? TRUE : FALSE;
    constexpr std::chrono::milliseconds kPoll{100};
    QDeadlineTimer deadline(DialWait());
    for (;;) {
        if (ConnectionUp())
            return TRUE;
        if (deadline.hasExpired())
            return FALSE;
        Pause(std::min(kPoll, std::chrono::milliseconds(deadline.remainingTime())));
    }
}

BOOL InternetAutodialHangup(UINT) {
    return TRUE;
}

int CheckInternetConnection(int* alreadyConnected) {
    UINT description = 0;
    if (InternetGetConnectedState(&description, 0) || InternetGetConnectedState(&description, 0)) {
        if (alreadyConnected)
            *alreadyConnected = 1;
        return 1;
    }
    // Stays 0 even when the wait below succeeds, so a caller can tell a connection it found from
    // one that came up during the call.
    if (alreadyConnected)
        *alreadyConnected = 0;
    return InternetAutodial(INTERNET_AUTODIAL_FORCE_UNATTENDED, nullptr);
}

void tessarel::SetConnectedStateSourceForTesting(std::function<bool()> source) {
    ConnectedSource() = std::move(source);
}

void tessarel::SetAutodialForTesting(std::function<bool()> dial) {
    DialOverride() = std::move(dial);
}

void tessarel::SetAutodialWaitForTesting(std::chrono::milliseconds wait) {
    DialWait() = wait;
}
