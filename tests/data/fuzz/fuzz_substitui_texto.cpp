// Fuzz target: the input is "text\0old\0new"; SubstituiTexto must equal the plain model.
#include "tests/data/BlocosOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Compares SubstituiTexto with blocos::substituiModelo and aborts on a difference, which the
// fuzzer keeps as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> partes = bytes.split('\0');
    // QList::value gives an empty array past the end, so inputs with fewer than two zero bytes
    // still run.
    const QString texto = QString::fromUtf8(partes.value(0));
    const QString antigo = QString::fromUtf8(partes.value(1));
    const QString novo = QString::fromUtf8(partes.value(2));
    if (SubstituiTexto(texto, antigo, novo) != blocos::substituiModelo(texto, antigo, novo)) {
        std::fprintf(stderr, "SubstituiTexto differs from the model\n");
        std::abort();
    }
    return 0;
}
