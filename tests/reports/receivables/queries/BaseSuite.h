#pragma once
// A suite database for the report tests: a demo database of a given size opened as a user
// with the suite role enabled, adopted by the named database "Data_Base".
#include "reports/receivables/queries/TFiltrosRelatorio.h"
#include "tests/support/SessaoSuite.h"

#include <QString>

namespace testsupport {

class BaseSuite : public SessaoSuite {
public:
    // Creates the demo database `arquivo` (unless it exists) with `titulos` titles.
    static void CriaDemo(const QString& arquivo, qint64 titulos);
    // A demo database of `titulos` titles shared by every test process of this build (CTest
    // runs each case in a process of its own): made once, under the file's lock, in the build's
    // test folder, and made again when the test program is rebuilt. Only read it.
    static QString DemoCompartilhada(qint64 titulos);
    // The demo database of `titulos` titles the benchmarks share, in QUIRA_BENCH_DIR or the
    // temporary folder; created on first use and kept for later runs.
    static QString DemoDeBenchmark(qint64 titulos);
    // The benchmarks' report: due dates of 2026, base date 15/12/2026, open and settled titles
    // ("Todos"), by client, with pre-dated cheques, every region.
    static TFiltrosRelatorio FiltrosDeBenchmark();
    // Creates `arquivo` with the named cases of CasosRelatorio.sql in place of the demo titles.
    static void CriaCasos(const QString& arquivo);
    // Opens `arquivo` as `usuario`, enables the role and adopts the connection as "Data_Base".
    BaseSuite(const QString& arquivo, const QString& usuario = QStringLiteral("DEMO"))
        : SessaoSuite(arquivo, usuario) {}

    static QString SenhaPapel() { return SenhaPapelDeTeste(); }
};

} // namespace testsupport
