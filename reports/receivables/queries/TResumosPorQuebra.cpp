/*
 * Turns the result of one grouped query into a small data source for each group. Carrega reads the
 * whole pass into packed rows, a flat array of keys and an index sorted by key. Seleciona finds a
 * group in that index by binary search and copies its rows into fonte_, the memory source behind
 * the class's reading methods. Copia fills the same source straight from an open query and leaves
 * the stored pass alone. Before a Carrega the index is empty, so a selection gives no rows.
 */
#include "reports/receivables/queries/TResumosPorQuebra.h"

#include <algorithm>

TResumosPorQuebra::TResumosPorQuebra(const QString& nomeBanco, int colunasChave)
    : Q_ResumoQuebras(nomeBanco), fonte_(std::make_unique<report::MemoryDataSource>(
                                      std::vector<report::MemoryDataSource::Column>{})),
      colunasChave_(colunasChave) {
    Q_ResumoQuebras.SetName(QStringLiteral("Q_ResumoQuebras"));
}

// The column list stays, so a new pass with the same columns goes on using the same source object.
void TResumosPorQuebra::Esquece() {
    Q_ResumoQuebras.Close();
    linhas_.clear();
    chaves_.clear();
    ordem_.clear();
    grupos_ = 0;
    carregado_ = false;
    fonte_->close();
    fonte_->clearRows();
}

void TResumosPorQuebra::colunas(db::TQuery& query, int primeira) {
    std::vector<report::MemoryDataSource::Column> novas;
    for (int i = primeira; i < query.FieldCount(); ++i) {
        novas.push_back({query.Fields(i).FieldName(), query.Fields(i).DataType()});
    }
    const bool iguais =
        novas.size() == colunas_.size() &&
        std::equal(novas.begin(), novas.end(), colunas_.begin(), [](const auto& a, const auto& b) {
            return a.name == b.name && a.type == b.type;
        });
    if (!iguais) {
        colunas_ = novas;
        fonte_ = std::make_unique<report::MemoryDataSource>(std::move(novas));
    }
}

void TResumosPorQuebra::Carrega() {
    Esquece();
    Q_ResumoQuebras.Open();
    colunas(Q_ResumoQuebras, colunasChave_);
    const int campos = Q_ResumoQuebras.FieldCount();
    const auto k = std::size_t(colunasChave_);
    std::vector<double> chave(k);
    // The keys are checked and converted before anything is stored, so a row with a null key
    // leaves both stores untouched and the keys of stored row i stay at chaves_[i * k].
    const auto guarda = [&](const Linha& linha) {
        for (std::size_t c = 0; c < k; ++c) {
            if (linha[c].isNull()) {
                return;
            }
            chave[c] = linha[c].toDouble();
        }
        linhas_.append(linha, k);
        chaves_.insert(chaves_.end(), chave.begin(), chave.end());
    };
    // The rows the open fetched, then the rest straight from the cursor into the packed rows,
    // so the pass's result is never held (or spooled) a second time.
    Linha linha(std::size_t(std::max(campos, 0)));
    for (int r = 0; r < Q_ResumoQuebras.FetchedCount(); ++r) {
        for (int c = 0; c < campos; ++c) {
            linha[std::size_t(c)] = Q_ResumoQuebras.Value(r, c);
        }
        guarda(linha);
    }
    Q_ResumoQuebras.ReadForward(guarda);
    Q_ResumoQuebras.Close();
    ordem_.resize(std::size_t(linhas_.size()));
    for (std::size_t i = 0; i < ordem_.size(); ++i) {
        ordem_[i] = int(i);
    }
    // Sorts row numbers, not rows; the stable sort keeps the query's own order inside a group.
    // Rows with keys 1, 2, 1 give ordem_ 0, 2, 1, which the loop below counts as two groups.
    std::stable_sort(ordem_.begin(), ordem_.end(), [&](int a, int b) {
        return std::lexicographical_compare(
            chaves_.begin() + std::ptrdiff_t(a * k), chaves_.begin() + std::ptrdiff_t((a + 1) * k),
            chaves_.begin() + std::ptrdiff_t(b * k), chaves_.begin() + std::ptrdiff_t((b + 1) * k));
    });
    for (std::size_t i = 0; i < ordem_.size(); ++i) {
        if (i == 0 || !std::equal(chaves_.begin() + std::ptrdiff_t(ordem_[i] * k),
                                  chaves_.begin() + std::ptrdiff_t((ordem_[i] + 1) * k),
                                  chaves_.begin() + std::ptrdiff_t(ordem_[i - 1] * k))) {
            ++grupos_;
        }
    }
    // Set last, so a pass that throws halfway leaves Carregado() false.
    carregado_ = true;
}

void TResumosPorQuebra::mostra(const std::vector<Linha>& linhas) {
    fonte_->close();
    fonte_->clearRows();
    for (const Linha& linha : linhas) {
        fonte_->addRow(linha);
    }
    fonte_->open();
}

// Needs colunasChave_ keys, compared exactly: a shorter list sorts before the rows it prefixes and
// so matches none.
void TResumosPorQuebra::Seleciona(const std::vector<double>& chave) {
    const auto k = std::ptrdiff_t(colunasChave_);
    const auto deLinha = [&](int linha) { return chaves_.begin() + linha * k; };
    const auto menor = [&](int linha, const std::vector<double>& c) {
        return std::lexicographical_compare(deLinha(linha), deLinha(linha) + k, c.begin(), c.end());
    };
    const auto maior = [&](const std::vector<double>& c, int linha) {
        return std::lexicographical_compare(c.begin(), c.end(), deLinha(linha), deLinha(linha) + k);
    };
    // With sorted keys 1, 1, 2, the key 1 gives the range 0 to 2 and the key 3 an empty range at
    // the end.
    const auto inicio = std::lower_bound(ordem_.begin(), ordem_.end(), chave, menor);
    const auto fim = std::upper_bound(inicio, ordem_.end(), chave, maior);
    std::vector<Linha> linhas;
    linhas.reserve(std::size_t(fim - inicio));
    for (auto it = inicio; it != fim; ++it) {
        linhas.push_back(linhas_.row(*it));
    }
    mostra(linhas);
}

void TResumosPorQuebra::Copia(db::TQuery& query) {
    // From column 0, as these rows carry no leading keys to skip.
    colunas(query, 0);
    std::vector<Linha> linhas(std::size_t(query.RecordCount()));
    for (std::size_t r = 0; r < linhas.size(); ++r) {
        for (int c = 0; c < query.FieldCount(); ++c) {
            linhas[r].push_back(query.Value(int(r), c));
        }
    }
    mostra(linhas);
}
