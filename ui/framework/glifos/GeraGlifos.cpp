// Writes the project's own glyph files into a folder: gera_glifos <folder>.
#include "ui/framework/glifos/DesenhoGlifos.h"

#include <QDir>
#include <cstdio>

// Exits with 2 on a wrong argument count and with 1 at the first file that cannot be saved,
// leaving the files before it in place. The folder must already exist, since nothing here creates
// it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gera_glifos <folder>\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    for (const QString& nome : glifos::Nomes()) {
        for (int lado : glifos::Lados()) {
            const QString arquivo = pasta.filePath(glifos::Arquivo(nome, lado));
            if (!glifos::Desenha(nome, lado).save(arquivo)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
                return 1;
            }
        }
    }
    return 0;
}
