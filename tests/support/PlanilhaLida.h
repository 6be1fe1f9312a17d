#pragma once
// A workbook read back by a real reader (openpyxl under the system Python, after a strict check
// of the package: zip, well-formed parts, content types, relationships). A reader failure or a
// package fault throws std::runtime_error with the reader's message.
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

struct CelulaLida {
    QString tipo;     // openpyxl's data type: "n" number, "s" text, "d" date
    QJsonValue valor; // a date as ISO text ("2024-03-05T00:00:00")
    QString formato;  // number format ("General", "mm-dd-yy" for built-in 14 ...)
    bool negrito = false;
};

struct FolhaLida {
    QString nome;
    QMap<QString, CelulaLida> celulas; // by coordinate ("A1"); empty unformatted cells absent
    QMap<QString, double> larguras;    // column letter → width, only columns given a width
    QMap<int, int> niveis;             // row number (1-based) → outline level, levels above 0
    QString congelada;                 // first scrolling cell of frozen panes ("A2"), or empty
    QString filtro;                    // autofilter range ("A1:C4"), or empty
};

struct PlanilhaLida {
    QList<FolhaLida> folhas;
    QStringList nomes() const;
};

PlanilhaLida LePlanilha(const QString& path);
// Several workbooks by one reader, in the order given.
QList<PlanilhaLida> LePlanilhas(const QStringList& paths);

} // namespace testsupport
