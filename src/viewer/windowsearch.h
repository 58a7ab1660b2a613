// The top-level window search: a visible window of this process by its class name, which
// windows here carry as their object name.
#pragma once

#include "cstring.h"

#include <QString>

class QWidget;

namespace tessarel {

// A visible top-level widget whose objectName is className, or null. Not owned by the caller.
QWidget* FindTopLevelWindow(const QString& className);
QWidget* FindTopLevelWindow(LPCWSTR className);

} // namespace tessarel
