#pragma once
// The SQL texts of the receivables report, kept as data files of the module and embedded as
// resources: four detail texts, sixteen summary texts and the small lists of the window.
#include <QString>
#include <QStringList>

// The whole text of that name (for example "Q_Relatorio", "Q_ResumoTitChequePermissao");
// throws std::invalid_argument for a name without a text.
QString TextoRelatorio(const QString& nome);

// Names of every text, sorted.
QStringList NomesTextosRelatorio();
