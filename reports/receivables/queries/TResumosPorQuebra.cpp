#include "reports/receivables/queries/TResumosPorQuebra.h"

TResumosPorQuebra::TResumosPorQuebra(const QString& nomeBanco, int colunasChave)
    : Q_ResumoQuebras(nomeBanco), fonte_(std::make_unique<report::MemoryDataSource>(
                                      std::vector<report::MemoryDataSource::Column>{})),
      colunasChave_(colunasChave) {
    Q_ResumoQuebras.SetName(QStringLiteral("Q_ResumoQuebras"));
}

void TResumosPorQuebra::Esquece() {
    Q_ResumoQuebras.Close();
    grupos_.clear();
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
    const int linhas = Q_ResumoQuebras.RecordCount();
    const int campos = Q_ResumoQuebras.FieldCount();
    std::vector<double> chave(static_cast<std::size_t>(colunasChave_));
    for (int r = 0; r < linhas; ++r) {
        bool nula = false;
        for (int c = 0; c < colunasChave_ && !nula; ++c) {
            const db::Variant& valor = Q_ResumoQuebras.Value(r, c);
            nula = valor.isNull();
            chave[std::size_t(c)] = valor.toDouble();
        }
        if (nula) {
            continue;
        }
        Linha linha;
        linha.reserve(std::size_t(campos - colunasChave_));
        for (int c = colunasChave_; c < campos; ++c) {
            linha.push_back(Q_ResumoQuebras.Value(r, c));
        }
        grupos_[chave].push_back(std::move(linha));
    }
    Q_ResumoQuebras.Close();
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

void TResumosPorQuebra::Seleciona(const std::vector<double>& chave) {
    const auto grupo = grupos_.find(chave);
    static const std::vector<Linha> nenhuma;
    mostra(grupo == grupos_.end() ? nenhuma : grupo->second);
}

void TResumosPorQuebra::Copia(db::TQuery& query) {
    colunas(query, 0);
    std::vector<Linha> linhas(std::size_t(query.RecordCount()));
    for (std::size_t r = 0; r < linhas.size(); ++r) {
        for (int c = 0; c < query.FieldCount(); ++c) {
            linhas[r].push_back(query.Value(int(r), c));
        }
    }
    mostra(linhas);
}
