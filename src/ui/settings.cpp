/*
 * Keeps the mail choices and the last used folder in a per-user INI file between runs. Loads and
 * saves go through Open, which gives null when SettingsFile has no path to offer; a load then
 * returns nothing and a save does nothing. A save makes the folder, sets its values and hands the
 * settings to Close, which ends their life. No settings object outlives a call, so a changed
 * environment counts from the next call on.
 */
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

namespace tessarel::ui {
namespace {

constexpr char kServerKey[] = "mail/server";
constexpr char kUseServerKey[] = "mail/useServer";
constexpr char kSenderKey[] = "mail/sender";
constexpr char kAuthenticateKey[] = "mail/authenticate";
constexpr char kUserKey[] = "mail/user";
constexpr char kLastFolderKey[] = "files/lastFolder";

// Opened for each use: the path follows XDG_CONFIG_HOME as it is now (QSettings' own user
// scope fixes it at its first use in the process).
std::unique_ptr<QSettings> Open() {
    const QString file = SettingsFile();
    if (file.isEmpty())
        return nullptr;
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// The server and the user name say where this user's mail goes: for the user alone.
void Close(std::unique_ptr<QSettings> settings) {
    // QSettings holds new values in memory, so they are written out first: before that the file
    // may not exist, and there would be nothing to set permissions on.
    settings->sync();
    QFile::setPermissions(settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

bool Remembering() {
    const char* value = std::getenv("TESSAREL_REMEMBER");
    if (!value)
        return true;
    // Trimmed and lower-cased first, so " Off " counts as "off". A variable that is set but empty
    // matches none of the words and leaves remembering on.
    const QString v = QString::fromLocal8Bit(value).trimmed().toLower();
    return !(v == QLatin1String("off") || v == QLatin1String("0") || v == QLatin1String("no") ||
             v == QLatin1String("false"));
}

QString SettingsFile() {
    if (!Remembering())
        return QString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return config + QStringLiteral("/tessarel/tessarel.conf");
}

std::optional<MailChoices> LoadMailChoices() {
    const std::unique_ptr<QSettings> settings = Open();
    // This key stands for the whole group, as SaveMailChoices writes it along with the others. A
    // file that holds only the last folder therefore gives nullopt, not a set of default choices.
    if (!settings || !settings->contains(QLatin1String(kUseServerKey)))
        return std::nullopt;
    MailChoices c;
    c.useServer = settings->value(QLatin1String(kUseServerKey)).toBool();
    c.server = settings->value(QLatin1String(kServerKey)).toString();
    c.sender = settings->value(QLatin1String(kSenderKey)).toString();
    c.authenticate = settings->value(QLatin1String(kAuthenticateKey)).toBool();
    c.user = settings->value(QLatin1String(kUserKey)).toString();
    return c;
}

void SaveMailChoices(const MailChoices& c) {
    std::unique_ptr<QSettings> settings = Open();
    if (!settings)
        return;
    QDir().mkpath(QFileInfo(settings->fileName()).absolutePath());
    settings->setValue(QLatin1String(kUseServerKey), c.useServer);
    settings->setValue(QLatin1String(kServerKey), c.server);
    settings->setValue(QLatin1String(kSenderKey), c.sender);
    settings->setValue(QLatin1String(kAuthenticateKey), c.authenticate);
    // Without authentication an empty name is stored, which replaces one kept from an earlier
    // send.
    settings->setValue(QLatin1String(kUserKey), c.authenticate ? c.user : QString());
    Close(std::move(settings));
}

QString LoadLastFolder() {
    const std::unique_ptr<QSettings> settings = Open();
    return settings ? settings->value(QLatin1String(kLastFolderKey)).toString() : QString();
}

void SaveLastFolder(const QString& folder) {
    std::unique_ptr<QSettings> settings = Open();
    // An empty folder leaves the one already kept in place.
    if (!settings || folder.isEmpty())
        return;
    QDir().mkpath(QFileInfo(settings->fileName()).absolutePath());
    settings->setValue(QLatin1String(kLastFolderKey), folder);
    Close(std::move(settings));
}

} // namespace tessarel::ui
