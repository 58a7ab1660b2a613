#include "windowsearch.h"

#include <QApplication>
#include <QWidget>

QWidget* FindTopLevelWindow(const QString& className) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->objectName() == className)
            return window;
    }
    return nullptr;
}

QWidget* FindTopLevelWindow(LPCWSTR className) {
    return FindTopLevelWindow(QString::fromUtf16(className ? className : u""));
}
