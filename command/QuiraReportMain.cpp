// quira-report: the receivables report written without its window (see TComandoRelatorio.h).
#include "command/TComandoRelatorio.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    // The command shows no window: without a platform chosen it draws off screen, so it runs
    // from a terminal or a scheduler without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return TComandoRelatorio::Executa(app.arguments());
}
