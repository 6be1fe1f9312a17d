#pragma once
// Reads a PDF the report wrote back through poppler's command-line tools: its text laid out
// as on the page, its page count and size, and a page image for review; and through pypdf its
// title and bookmarks.
#include "platform/report/Outline.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

struct InfoPdf {
    int paginas = 0;
    double largura = 0; // points
    double altura = 0;
};

// `pdftotext -layout`; pages are separated by form feeds. Throws std::runtime_error when the
// tool fails.
QString TextoPdf(const QString& arquivo);
InfoPdf LeInfoPdf(const QString& arquivo);
// `pdftoppm -png -r 60` of the first page into `png` (a file name without extension).
void ImagemPrimeiraPagina(const QString& arquivo, const QString& png);

// A PDF's bookmarks and title read back by pypdf (python3-pypdf).
struct MarcadorPdf {
    int nivel = 0;
    QString titulo;
    int pagina = 0;   // 0-based
    double topo = -1; // points from the page's top edge; -1 when the destination gives none
};
struct MarcadoresPdf {
    QString titulo; // the document's title
    int paginas = 0;
    std::vector<MarcadorPdf> marcadores; // depth first
};
MarcadoresPdf LeMarcadoresPdf(const QString& arquivo);
// One line per bookmark, "level|page|title" (pages 0-based): bookmarks and outlines compare as
// texts, so a difference shows which entries differ.
QString TextoMarcadores(const std::vector<MarcadorPdf>& marcadores);
QString TextoMarcadores(const std::vector<report::OutlineEntry>& entradas);

// The text with the print date and time ("dd/mm/yyyy hh:mm" after "Emissão:") masked.
QString MascaraEmissao(const QString& texto);
// How many times `trecho` occurs in `texto`.
int Ocorrencias(const QString& texto, const QString& trecho);

} // namespace testsupport
