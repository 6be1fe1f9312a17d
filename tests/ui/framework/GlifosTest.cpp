// The glyphs: the files shipped in the module are what their drawing gives today (after a change
// of the drawing, `cmake --build <build> --target atualiza_glifos` rewrites them), and a desktop
// without an icon theme gets the project's own.
#include "ui/framework/Glifos.h"

#include "ui/framework/glifos/DesenhoGlifos.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kPasta = QStringLiteral(":/glifos");

// Anti-aliased edges come out a few levels apart on processors whose raster code takes another
// vector path; a changed drawing moves whole shapes, far beyond this.
constexpr int kTolerancia = 8;

// The largest difference of one colour channel between two images of one size (256 when the
// sizes differ).
int maiorDiferenca(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 256;
    }
    int maior = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            maior = std::max({maior, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return maior;
}

TEST(GlifosTest, ShippedFilesMatchTheirDrawing) {
    for (const QString& nome : glifos::Nomes()) {
        for (int lado : glifos::Lados()) {
            const QString arquivo = glifos::Arquivo(nome, lado);
            const QImage enviado(QDir(kPasta).filePath(arquivo));
            ASSERT_FALSE(enviado.isNull()) << arquivo.toStdString() << " is not shipped";
            EXPECT_LE(maiorDiferenca(enviado.convertToFormat(QImage::Format_ARGB32),
                                     glifos::Desenha(nome, lado)),
                      kTolerancia)
                << arquivo.toStdString()
                << " differs from its drawing: build the target atualiza_glifos";
        }
    }
}

TEST(GlifosTest, NoFileWithoutADrawing) {
    QStringList esperados;
    for (const QString& nome : glifos::Nomes()) {
        for (int lado : glifos::Lados()) {
            esperados << glifos::Arquivo(nome, lado);
        }
    }
    esperados.sort();
    EXPECT_EQ(QDir(kPasta).entryList(QDir::Files, QDir::Name), esperados);
}

TEST(GlifosTest, EveryDrawingShowsSomethingInsideItsSquare) {
    for (const QString& nome : glifos::Nomes()) {
        const QImage imagem = glifos::Desenha(nome, 16);
        int visiveis = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                visiveis += qAlpha(imagem.pixel(x, y)) > 128;
            }
        }
        EXPECT_GE(visiveis, 20) << nome.toStdString();
    }
    EXPECT_THROW(glifos::Desenha(QStringLiteral("nenhum"), 16), std::invalid_argument);
}

TEST(GlifosTest, WithoutAnIconThemeTheProjectsOwnAreUsed) {
    const QString tema = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("tema-que-nao-existe"));
    for (const QString& nome : glifos::Nomes()) {
        const QIcon icone = Glifo(nome);
        ASSERT_FALSE(icone.isNull()) << nome.toStdString();
        for (int lado : glifos::Lados()) {
            EXPECT_EQ(icone.pixmap(lado, lado).toImage().convertToFormat(QImage::Format_ARGB32),
                      glifos::Desenha(nome, lado))
                << nome.toStdString() << " " << lado;
        }
    }
    EXPECT_TRUE(Glifo(QStringLiteral("nenhum")).isNull());
    QIcon::setThemeName(tema);
}

} // namespace
