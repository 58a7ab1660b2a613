// The failure of a browser command (the automation exception of the control).
#pragma once

#include <QString>

#include <stdexcept>

// A browser command failed. what() is a UTF-8 text fit to show the operator; it names the file
// where one is concerned.
class CBrowserException : public std::runtime_error {
public:
    explicit CBrowserException(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
