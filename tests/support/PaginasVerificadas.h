#pragma once
// Checks on produced pages that every report must pass: no text wider than the room it is
// drawn in, and clean page breaks read from the text of each page.
#include "platform/report/PageList.h"

#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace testsupport {

// One line a problem each: single-line texts wider than the frame they are drawn in, measured
// at the size they are drawn (a text cut at its frame).
QStringList TextosCortados(const report::PageList& paginas);
// One line each: texts that did not fit even at the smallest size and grew over a neighbour.
QStringList TextosSobrepostos(const report::PageList& paginas);

// What the lines of a report's pages are.
struct RegrasPaginas {
    QRegularExpression inicioCorpo; // the page header's last line: the body follows it
    QRegularExpression fimCorpo;    // the page footer's first line: the body ends before it
    QRegularExpression cabecalho;   // a group header
    QRegularExpression semLinhas;   // a line that is no row: footers, totals, summary headings
    QRegularExpression linhaResumo; // a row of a summary block, which follows its heading
};

// The lines of each page of `pdftotext -layout` output (pages split at form feeds), trimmed,
// blank lines left out.
std::vector<QStringList> PaginasDoTexto(const QString& texto);

// One line a broken rule: a group header with no row under it on its page (at the foot of a
// page, or reprinted over footers and totals only), and a summary that goes on to a page
// without repeating its heading.
QStringList FalhasDePaginacao(const std::vector<QStringList>& paginas, const RegrasPaginas& regras);

} // namespace testsupport
