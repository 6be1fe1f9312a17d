#pragma once
// The band handlers of one receivables layout: what changes while its pages are produced. The
// report start shows or hides the abatement parts, loads the logo (once for the life of this
// object), writes the user, the origins and the bordereau; the page header ticks the situation;
// the detail rows blank a title's identifying columns after its first row and stage the
// printed indexes (detailed layouts); the break footer opens the per-group index summary; the
// title footer the abatement lines; the general summary the index quotations.
//
// Handlers read the filters and the queries of the run, never a widget. Their names follow the
// layout's band numbering: layout n binds ppHeaderBand<n>BeforePrint, ppDetailBand<n>...,
// ppGroupFooterBand<3n-2> (break), ppGroupFooterBand<3n> (title), ppSummaryBand<4n>.
#include <QString>
#include <set>
#include <vector>

class TConsultasRelatorio;

namespace report {
class Band;
class Component;
class Report;
} // namespace report

class TManipuladoresBandas {
public:
    // `consultas` outlives this.
    TManipuladoresBandas(report::Report& relatorio, int numero, bool detalhado,
                         TConsultasRelatorio& consultas);

    // Handler names of layout `numero`.
    static QString NomeCabecalho(int numero);
    static QString NomeDetalhe(int numero);
    static QString NomeRodapeQuebra(int numero);
    static QString NomeRodapeTitulo(int numero);
    static QString NomeCotacoes(int numero);

    void RelatorioBeforePrint();
    void HeaderBandBeforePrint();
    void DetailBandBeforePrint();
    void DetailBandAfterPrint();
    void GroupFooterQuebraBeforePrint();
    void GroupFooterTituloBeforePrint();
    void GroupFooterTituloAfterPrint();
    void SummaryCotacoesBeforePrint();

    // Whether the logo of this layout has been loaded (or tried) once.
    bool LogoCarregado() const { return logoCarregado_; }

private:
    void liga();
    std::vector<report::Component*> componentes(const QString& nome) const;
    report::Component* componente(const QString& nome) const;

    report::Report& relatorio_;
    int numero_;
    bool detalhado_;
    TConsultasRelatorio& consultas_;
    // Title id of the last printed detail row; every production starts with none.
    double ultimoTitulo_ = 0;
    // The indexes this production staged under key 1 so far: each once is what the quotations'
    // IN condition needs, and on a database server every insert is a round trip.
    std::set<double> indicesEstagiados_;
    bool logoCarregado_ = false;

    // Looked up once: the handlers run on every row.
    std::vector<report::Component*> identificacao_;
    std::vector<report::Component*> abatimento_;
    report::Band* detalheAbatimento_ = nullptr;
    report::Band* rodapeTitulo_ = nullptr;
    report::Component* logo_ = nullptr;
    report::Component* usuario_ = nullptr;
    report::Component* bordero_ = nullptr;
    report::Component* pendentes_ = nullptr;
    report::Component* liquidados_ = nullptr;
    std::vector<report::Component*> origens_;
    report::Component* resumoQuebra_ = nullptr;
    report::Component* cotacoes_ = nullptr;
};
