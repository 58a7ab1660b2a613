/*
 * Brings Qt's own texts and the layout direction in line with the language that res reports.
 * ApplyLanguage compares the name from QtLanguageName with a property on the application object,
 * so repeated calls return early until the language or the application object changes.
 */
#include "uilanguage.h"

#include "language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace tessarel::ui {
namespace {

constexpr char kAppliedProperty[] = "tessarelLanguage";

} // namespace

QString QtLanguageName() {
    const std::string code = res::CurrentLanguage();
    if (code.empty() || code == res::kPseudoLanguage)
        return QStringLiteral("en");
    return QString::fromStdString(code).replace(QLatin1Char('-'), QLatin1Char('_'));
}

void ApplyLanguage() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const QString name = QtLanguageName();
    if (app->property(kAppliedProperty).toString() == name)
        return;
    // The translator of an earlier language goes: the texts follow the language now in use.
    static QPointer<QTranslator> installed;
    // The translator is a child of the application it was made for and is deleted with it. The
    // QPointer then reads null, so it is not deleted a second time here.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    app->setProperty(kAppliedProperty, name);
    // Qt's source texts are English, so English needs no translator.
    if (name != QLatin1String("en")) {
        auto* qt = new QTranslator(app);
        if (qt->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            installed = qt;
        } else {
            delete qt;
        }
    }
    if (qobject_cast<QGuiApplication*>(app))
        QGuiApplication::setLayoutDirection(res::CurrentLanguageIsRightToLeft() ? Qt::RightToLeft
                                                                                : Qt::LeftToRight);
}

} // namespace tessarel::ui
