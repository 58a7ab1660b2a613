// Files as bytes for the Qt suites: QByteArray in, as QFile reads them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace tessarel::test {

// The file's bytes; empty when it cannot be opened.
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray ReadAll(const std::string& path) {
    return ReadAll(QString::fromStdString(path));
}

} // namespace tessarel::test
