// A Qt host for the fault tests that need their own process (another user, a file-size limit,
// no display): it answers every message box and closes the report window, printing what it
// saw, then prints "returned" when the call is back.
// Usage: faults_host TEMPLATE [IMAGE]; FAULTS_HOST_HOLD_MS: how long the window stays open;
// FAULTS_HOST_TEMPLATE_AS_PATH=1: TEMPLATE itself is passed as the template's text;
// FAULTS_HOST_CALLS=N: N calls one after the other. Each window's status line is printed too.
#include "tessarel/tessarel.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const std::u16string tmpl = qEnvironmentVariableIntValue("FAULTS_HOST_TEMPLATE_AS_PATH") == 1
                                    ? file.fileName().toStdU16String()
                                : file.open(QIODevice::ReadOnly)
                                    ? QString::fromUtf8(file.readAll()).toStdU16String()
                                    : u"";
    const std::u16string image = argc > 2 ? QString::fromLocal8Bit(argv[2]).toStdU16String() : u"";

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("box: %s | %s\n", box->windowTitle().toUtf8().constData(),
                        box->text().toUtf8().constData());
            std::fflush(stdout);
            box->accept();
        } else if (auto* dlg = qobject_cast<QDialog*>(modal);
                   dlg && dlg->windowTitle() == QStringLiteral("Incident Report")) {
            std::printf("window\n");
            if (auto* status = dlg->findChild<QLabel*>(QStringLiteral("saveStatus"));
                status && status->isVisible())
                std::printf("status: %s\n", status->text()
                                                .replace(QLatin1Char('\n'), QLatin1String("\\n"))
                                                .toUtf8()
                                                .constData());
            std::fflush(stdout);
            // Give the page a moment to load before closing; FAULTS_HOST_HOLD_MS keeps the
            // window open longer, for a test that runs a second report meanwhile.
            bool ok = false;
            const int hold = qEnvironmentVariableIntValue("FAULTS_HOST_HOLD_MS", &ok);
            QTimer::singleShot(ok ? hold : 500, dlg, [dlg] { dlg->reject(); });
            dlg->setWindowTitle(QStringLiteral("Incident Report (closing)"));
        }
    });
    watch.start(50);

    const char16_t* lines[] = {u"MILK 3.49"};
    const TessarelStrings receipt{lines, 1};
    bool ok = false;
    const int calls = qEnvironmentVariableIntValue("FAULTS_HOST_CALLS", &ok);
    for (int call = 0; call < (ok ? calls : 1); ++call) {
        TessarelDlg(image.empty() ? nullptr : image.c_str(), &receipt, u"Riverside Market",
                    u"CAM 04", u"2026-11-27", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, tmpl.c_str(), nullptr);
        std::printf("returned\n");
        std::fflush(stdout);
    }
    return 0;
}
