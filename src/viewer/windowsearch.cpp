/*
 * Returns the first visible top-level widget whose object name matches exactly, case included; a
 * null name is searched as an empty one.
 */
#include "windowsearch.h"

#include <QApplication>
#include <QWidget>

QWidget* tessarel::FindTopLevelWindow(const QString& className) {
    // Widgets exist only under a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->objectName() == className)
            return window;
    }
    return nullptr;
}

QWidget* tessarel::FindTopLevelWindow(LPCWSTR className) {
    return tessarel::FindTopLevelWindow(QString::fromUtf16(className ? className : u""));
}
