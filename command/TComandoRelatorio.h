#pragma once
// quira-report: the receivables report without the window.
//
//   quira-report [--db FILE] [--user NAME] [--company N] [--filters FILE.json] [filter options]
//                (--pdf FILE | --xlsx FILE [--faixas 30,60,90,120]
//                 | --split cliente|agente --out-dir DIR)
//   quira-report --write-filters FILE.json [--filters FILE.json] [filter options]
//
// Opens the suite database as the host does (same configuration, role and user permissions),
// checks the codes as the window's code boxes do, runs the window's run and writes its report.
// Filter options override the filters file. Exit status: 0 written, 1 any other failure (the
// readable database message), 2 invalid filters or command line (the message names the
// filter), 3 no data (the run's message). Pages or rows produced are shown on standard error
// when it is a terminal.
#include <QStringList>

class TComandoRelatorio {
public:
    enum Saida { Escrito = 0, Falha = 1, FiltrosInvalidos = 2, SemDados = 3 };

    // Runs the command with `argumentos` (the program name first). Needs a QGuiApplication (the
    // PDF device draws with its fonts). Messages go to standard error.
    static int Executa(const QStringList& argumentos);
};
