/*
 * Looks for layout problems in finished reports by two routes. One goes through a page list,
 * measuring its drawn texts and reading the overflows it recorded. The other takes extracted text,
 * splits it into pages of trimmed lines and tests those lines against the caller's patterns.
 * Messages number pages from 1, although the indexes in the code start at 0.
 */
#include "tests/support/PaginasVerificadas.h"

#include "platform/report/TextMetrics.h"

namespace testsupport {

QStringList TextosCortados(const report::PageList& paginas) {
    QStringList problemas;
    report::TextMetrics medidas;
    for (int p = 0; p < paginas.pageCount(); ++p) {
        for (const report::Primitive& item : paginas.page(p).items) {
            // Items with a line height of their own and those that hold a page variable are left
            // out along with everything that is not text.
            if (item.kind != report::PrimitiveKind::Text || item.lineHeight > 0 ||
                item.variable != report::PageVariable::None) {
                continue;
            }
            const QString texto = paginas.textOf(item, p);
            const double largura = medidas.width(texto, paginas.style(item.style).font);
            // The 0.01 mm margin absorbs rounding: in a frame of 30 mm a text of 30.005 mm passes
            // and one of 30.02 mm is reported.
            if (largura > item.w + 0.01) {
                problemas << QStringLiteral("página %1: \"%2\" mede %3 mm num quadro de %4 mm")
                                 .arg(p + 1)
                                 .arg(texto)
                                 .arg(largura, 0, 'f', 2)
                                 .arg(item.w, 0, 'f', 2);
            }
        }
    }
    return problemas;
}

QStringList TextosSobrepostos(const report::PageList& paginas) {
    QStringList problemas;
    for (const report::Overflow& o : paginas.overflows()) {
        // An overflow that was resolved in another way is no problem for this check.
        if (o.resolution == report::Overflow::Resolution::Overlapping) {
            problemas << QStringLiteral("página %1: %2 \"%3\" invade o vizinho")
                             .arg(o.page + 1)
                             .arg(o.component, o.text);
        }
    }
    return problemas;
}

std::vector<QStringList> PaginasDoTexto(const QString& texto) {
    std::vector<QStringList> paginas;
    for (const QString& pagina : texto.split(QLatin1Char('\f'))) {
        QStringList linhas;
        for (const QString& linha : pagina.split(QLatin1Char('\n'))) {
            if (!linha.trimmed().isEmpty()) {
                linhas << linha.trimmed();
            }
        }
        // A form feed after the last page leaves an empty piece at the end of the split, which is
        // dropped here. A page without text is dropped as well, so the pages after it move up by
        // one in the result.
        if (!linhas.isEmpty()) {
            paginas.push_back(linhas);
        }
    }
    return paginas;
}

QStringList FalhasDePaginacao(const std::vector<QStringList>& paginas,
                              const RegrasPaginas& regras) {
    QStringList falhas;
    for (std::size_t p = 0; p < paginas.size(); ++p) {
        const QStringList& linhas = paginas[p];
        // The body starts after the first line that matches inicioCorpo, or at the top of the page
        // when none does.
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            if (regras.inicioCorpo.match(linhas[i]).hasMatch()) {
                inicio = i + 1;
                break;
            }
        }
        // The search for the footer begins at the body's start, so fim is never below inicio;
        // without a match the body runs to the last line.
        qsizetype fim = linhas.size();
        for (qsizetype i = inicio; i < linhas.size(); ++i) {
            if (regras.fimCorpo.match(linhas[i]).hasMatch()) {
                fim = i;
                break;
            }
        }
        const QStringList corpo = linhas.mid(inicio, fim - inicio);
        const QString onde = QStringLiteral("página %1: ").arg(p + 1);
        // Only the first body line can show a summary carried over from the page before, because
        // its heading would otherwise stand above it.
        if (!corpo.isEmpty() && regras.linhaResumo.match(corpo.front()).hasMatch()) {
            falhas << onde + QStringLiteral("o resumo continua sem o seu título: \"%1\"")
                                 .arg(corpo.front());
        }
        for (qsizetype i = 0; i < corpo.size(); ++i) {
            if (!regras.cabecalho.match(corpo[i]).hasMatch()) {
                continue;
            }
            // Nested headers are skipped to find what follows the whole group. With A, B, row,
            // neither is reported; with A, B at the end of the body, both are; with A, B, total,
            // both are reported as having no rows.
            qsizetype seguinte = i + 1;
            while (seguinte < corpo.size() && regras.cabecalho.match(corpo[seguinte]).hasMatch()) {
                ++seguinte;
            }
            if (seguinte == corpo.size()) {
                falhas << onde + QStringLiteral("cabeçalho no pé da página: \"%1\"").arg(corpo[i]);
            } else if (regras.semLinhas.match(corpo[seguinte]).hasMatch()) {
                falhas << onde + QStringLiteral("cabeçalho \"%1\" sem linhas, seguido de \"%2\"")
                                     .arg(corpo[i], corpo[seguinte]);
            }
        }
    }
    return falhas;
}

} // namespace testsupport
