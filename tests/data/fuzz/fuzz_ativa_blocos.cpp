// Fuzz target: the first byte picks the names and the direction, the rest is the text.
#include "tests/data/BlocosOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Feeds arbitrary text to blocos::verifica and aborts with its message when it reports a failure,
// which the fuzzer keeps as a crash. An empty input has no selector byte and is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const QStringList nomesPossiveis{"N", "M", "NM", "BAIXA", "BAIXA_PERDA"};
    QStringList nomes;
    for (int bit = 0; bit < 5; ++bit) {
        // Bits 0 to 4 choose names: 0x83 gives N and M, with ativar true from bit 7.
        if (data[0] & (1u << bit)) {
            nomes << nomesPossiveis[bit];
        }
    }
    const bool ativar = (data[0] & 0x80) != 0;
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                            static_cast<qsizetype>(size - 1));
    const std::string falha = blocos::verifica(texto, nomes, ativar, ":", "::");
    if (!falha.empty()) {
        std::fprintf(stderr, "%s\n", falha.c_str());
        std::abort();
    }
    return 0;
}
