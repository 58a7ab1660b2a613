// What the report window remembers of its user between runs: the mail settings of the last
// successful send and the folder saved or printed into last. Per user, in the XDG config
// folder ($XDG_CONFIG_HOME/tessarel/tessarel.conf, else ~/.config/...); never a password or
// token. TESSAREL_REMEMBER=off (a kiosk account that several operators share) reads and
// writes nothing.
#pragma once

#include <QString>

#include <optional>

namespace tessarel::ui {

// False when TESSAREL_REMEMBER is "off" (or "0", "no", "false"; any case).
bool Remembering();

// The file the settings are kept in; empty when not remembering or no config folder is known.
QString SettingsFile();

// The compose dialog's SMTP section as it was sent with: the server as typed (HOST[:PORT]),
// the sender, "Authentication" and the user name.
struct MailChoices {
    bool useServer = false;
    QString server;
    QString sender;
    bool authenticate = false;
    QString user;
};

// Nothing when not remembering or nothing was kept.
std::optional<MailChoices> LoadMailChoices();
// Kept after a send that succeeded; nothing is written when not remembering.
void SaveMailChoices(const MailChoices& choices);

// The folder saved or printed into last; empty when not remembering or none was kept.
QString LoadLastFolder();
void SaveLastFolder(const QString& folder);

} // namespace tessarel::ui
