/*
 * Keeps the preview's choice in an INI file through QSettings, opened anew at each call, so a read
 * sees what the last write stored.
 */
#include "ui/framework/PreferenciasVisualizacao.h"

#include "platform/config/BaseDirectory.h"

#include <QDir>
#include <QSettings>

namespace {

// Section and key in the INI file; after a rename the stored choice would no longer be found.
const QString kGrupos = QStringLiteral("Visualizacao/Grupos");

} // namespace

QString ArquivoPreferenciasVisualizacao() {
    const auto pasta = config::baseDirectory(config::kConfigHome);
    return pasta ? QDir(*pasta).filePath(QStringLiteral("quira/visualizacao.ini")) : QString();
}

bool GruposVisiveis() {
    const QString arquivo = ArquivoPreferenciasVisualizacao();
    if (arquivo.isEmpty()) {
        return true;
    }
    return QSettings(arquivo, QSettings::IniFormat).value(kGrupos, true).toBool();
}

void DefineGruposVisiveis(bool visiveis) {
    const QString arquivo = ArquivoPreferenciasVisualizacao();
    if (arquivo.isEmpty()) {
        return;
    }
    // The local object writes the change out when it is destroyed on return.
    QSettings preferencias(arquivo, QSettings::IniFormat);
    preferencias.setValue(kGrupos, visiveis);
}
