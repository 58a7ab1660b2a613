// The operator's language on the Qt side: Qt's own translations (the print, preview and file
// dialogs, the message boxes' buttons) and the direction the windows are laid out in.
#pragma once

#include <QString>

namespace tessarel::ui {

// Installs Qt's translations for the language in use (res::CurrentLanguage()) and, for a
// right-to-left language, lays the application out right to left. Once per language and
// application; every dialog calls it before it builds its controls.
void ApplyLanguage();

// The language in use as Qt names locales ("de", "pt_BR"); "en" for English.
QString QtLanguageName();

} // namespace tessarel::ui
