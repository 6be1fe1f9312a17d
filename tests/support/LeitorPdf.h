#pragma once
// Reads a PDF the report wrote back through poppler's command-line tools: its text laid out
// as on the page, its page count and size, and a page image for review.
#include <QString>
#include <QStringList>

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

// The text with the print date and time ("dd/mm/yyyy hh:mm" after "Emissão:") masked.
QString MascaraEmissao(const QString& texto);
// How many times `trecho` occurs in `texto`.
int Ocorrencias(const QString& texto, const QString& trecho);

} // namespace testsupport
