// Bounded random-input driver: the checks of the fuzz targets, on inputs drawn from a fixed
// seed, so every build runs them without a fuzzing engine.
#include "tests/data/BlocosOracle.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Joins between zero and maximo pieces: bounded() excludes its limit, hence the + 1. An empty
// result is wanted too, since an empty search text must leave the input unchanged.
QString pedacos(QRandomGenerator& rng, int maximo) {
    static const QStringList alfabeto{"/*", "*/", "(I)", "(F)", "(R)", "(I)*/", "(R)*/",
                                      ":",  "::", "N",   "M",   "NM",  "A",     "/",
                                      "*",  " ",  "(",   ")",   "\n",  "é"};
    QString texto;
    const int partes = int(rng.bounded(maximo + 1));
    for (int i = 0; i < partes; ++i) {
        texto += alfabeto[int(rng.bounded(alfabeto.size()))];
    }
    return texto;
}

TEST(BlocosAleatoriosTest, ArbitraryTextsTerminateAndAgreeWithTheModel) {
    // The fixed seed repeats the same inputs on every run. All draws share this generator, so
    // adding or moving one changes every later input.
    QRandomGenerator rng(42);
    // NM ends in M, and an off block closes without a leading slash-star, so the closing marker of
    // NM also contains that of M.
    const QStringList nomesPossiveis{"N", "M", "NM", "A_N"};
    for (int i = 0; i < 20000; ++i) {
        const QString texto = pedacos(rng, 40);
        QStringList nomes;
        const int quantos = 1 + int(rng.bounded(3));
        for (int k = 0; k < quantos; ++k) {
            nomes << nomesPossiveis[int(rng.bounded(nomesPossiveis.size()))];
        }
        const QString antigo = pedacos(rng, 2);
        const QString novo = pedacos(rng, 3);
        const std::string falha = blocos::verifica(texto, nomes, rng.bounded(2) == 1, antigo, novo);
        ASSERT_EQ(falha, "") << "input: " << texto.toStdString()
                             << " names: " << nomes.join(',').toStdString();
    }
}

} // namespace
