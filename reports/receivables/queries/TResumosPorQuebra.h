#pragma once
// Summaries of a run answered from one grouped pass: the grouped form of a summary text (its
// group's keys as leading columns, grouped by them) is opened once, its rows are kept packed
// (db::PackedRows: a run of a million titles has tens of thousands of groups) with their keys
// in key order, and each group's rows are then served as the data source a summary pipeline
// reads. The per-group index summaries use it with three keys (the split's client or agent, 0
// outside a split; the break key; the cost object), the general summaries of a split with one
// (the client or agent). Rows of an opened per-group statement can be served the same way, so
// the pipeline always reads this one source.
#include "platform/db/PackedRows.h"
#include "platform/db/TQuery.h"
#include "platform/report/DataSource.h"
#include "platform/report/MemoryDataSource.h"

#include <memory>
#include <utility>
#include <vector>

class TResumosPorQuebra : public report::DataSource {
public:
    TResumosPorQuebra(const QString& nomeBanco, int colunasChave);

    // The grouped text of the run; its caller gives it text, parameters and blocks.
    db::TQuery Q_ResumoQuebras;

    // Forgets the groups of the last run and closes the source.
    void Esquece();
    bool Carregado() const { return carregado_; }
    // Opens Q_ResumoQuebras, keeps every group's rows and closes it. A group with a null key is
    // left out: no group condition matches a null key.
    void Carrega();
    // Makes the rows of the group with these keys current, none when the pass has no such group;
    // the source is then open on the group's first row.
    void Seleciona(const std::vector<double>& chave);
    // Makes the rows of an open query current (the per-group statement), same columns.
    void Copia(db::TQuery& query);
    // Groups the last pass found.
    std::size_t Grupos() const { return grupos_; }

    void open() override { fonte_->open(); }
    void close() override { fonte_->close(); }
    bool isActive() const override { return fonte_->isActive(); }
    void first() override { fonte_->first(); }
    void next() override { fonte_->next(); }
    void prior() override { fonte_->prior(); }
    bool eof() const override { return fonte_->eof(); }
    int recordCount() const override { return fonte_->recordCount(); }
    int fieldIndex(const QString& name) const override { return fonte_->fieldIndex(name); }
    db::Variant value(int field) const override { return fonte_->value(field); }
    db::FieldType fieldType(int field) const override { return fonte_->fieldType(field); }

private:
    using Linha = std::vector<db::Variant>;
    // Takes the columns of `query` from `primeira` on; keeps the source when they are the same.
    void colunas(db::TQuery& query, int primeira);
    void mostra(const std::vector<Linha>& linhas);

    std::unique_ptr<report::MemoryDataSource> fonte_;
    std::vector<report::MemoryDataSource::Column> colunas_;
    int colunasChave_;
    // The pass's rows, packed, their keys (colunasChave_ per row) and the rows in key order
    // (rows of one group in the order the pass gave them).
    db::PackedRows linhas_;
    std::vector<double> chaves_;
    std::vector<int> ordem_;
    std::size_t grupos_ = 0;
    bool carregado_ = false;
};
