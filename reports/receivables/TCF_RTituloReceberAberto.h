#pragma once
// The filter controls of the receivables report window and their layout: every code box with
// its caption, description label and lookup button, the memos, the dates, the company
// drop-downs, the origin group, the print options and the three radio groups, in tab order.
// No behaviour of its own: TF_RTituloReceberAberto wires the controls.
#include "platform/toolkit/controls/TCheckBox.h"
#include "platform/toolkit/controls/TDBLookupComboBox.h"
#include "platform/toolkit/controls/TDateEdit.h"
#include "platform/toolkit/controls/TEdit.h"
#include "platform/toolkit/controls/TMemo.h"
#include "platform/toolkit/controls/TRadioGroup.h"
#include "platform/toolkit/controls/TSpeedButton.h"
#include "ui/framework/TF_Print_Form5.h"
#include "ui/framework/TNumEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <vector>

class TCF_RTituloReceberAberto : public TF_Print_Form5 {
    Q_OBJECT
public:
    // `dispatcher`: the language dispatcher of the toolbar texts (nullptr: the data module's).
    explicit TCF_RTituloReceberAberto(QWidget* parent = nullptr,
                                      toolkit::TsiLangDispatcher* dispatcher = nullptr);

    // Caption labels.
    QLabel* Label16;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label7;
    QLabel* Label10;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label1;
    QLabel* Label19;
    QLabel* Label15;
    QLabel* Label21;
    QLabel* Label3;
    QLabel* Label18;
    QLabel* Label5;
    QLabel* LabelCodTipoBaixa;
    QLabel* Label17;
    QLabel* Label22;

    // Filter controls.
    controls::TDBLookupComboBox* DBLookupComboBox2;
    controls::TMemo* MemoEmpresa;
    controls::TDateEdit* AdrockDateTimeEdit1;
    controls::TDateEdit* AdrockDateTimeEdit2;
    controls::TDateEdit* AdrockDateTimeEdit3;
    TNumEdit* NumEdit1;
    TNumEdit* NumEdit2;
    controls::TEdit* NumEdit7;
    controls::TEdit* NumEdit3;
    TNumEdit* NumEdit8;
    controls::TMemo* mmEspecies;
    controls::TMemo* mmEspeciesDesc;
    TNumEdit* NumEdit5;
    TNumEdit* edIndice;
    TNumEdit* NumEdit6;
    TNumEdit* NumEdit9;
    TNumEdit* nCodigoObjetoCusto;
    TNumEdit* NumEdtBordero;

    // Description labels (bold navy), in step with their boxes.
    QLabel* Label11;
    QLabel* Label8;
    QLabel* Label14;
    QLabel* lbCliente;
    QLabel* Label20;
    QLabel* labelEspecie;
    QLabel* labelindice;
    QLabel* labelbanco;
    QLabel* LabelTipoBaixa;
    QLabel* lblCodigoObjetoCusto;
    QLabel* lblBordero;

    // Lookup buttons.
    controls::TSpeedButton* b_filial;
    controls::TSpeedButton* b_regiao;
    controls::TSpeedButton* b_representante;
    controls::TSpeedButton* SpeedButton1;
    controls::TSpeedButton* b_cliente;
    controls::TSpeedButton* SpeedButton2;
    controls::TSpeedButton* btnEspecies;
    controls::TSpeedButton* btnEspeciesDesc;
    controls::TSpeedButton* b_Especie;
    controls::TSpeedButton* b_indice;
    controls::TSpeedButton* b_banco;
    controls::TSpeedButton* b_tipobaixa;
    controls::TSpeedButton* b_objCusto;
    controls::TSpeedButton* Btn_Bordero;

    // Title origins.
    QGroupBox* gprOrigem;
    controls::TCheckBox* chkOrigemAdiantamento;
    controls::TCheckBox* chkOrigemContrato;
    controls::TCheckBox* chkOrigemConversao;
    controls::TCheckBox* chkOrigemDiversos;
    controls::TCheckBox* chkOrigemFaturamento;
    controls::TCheckBox* chkOrigemPrevisoes;

    // Print options.
    controls::TCheckBox* CheckBox1;
    controls::TCheckBox* ChkBxTituloBordero;
    controls::TCheckBox* ChkBxAbatimento;
    controls::TCheckBox* ChkBxTituloBaixaPerda;
    controls::TCheckBox* ChkBxResumoIndices;
    controls::TCheckBox* ChkBxConciliacao;
    controls::TCheckBox* chkImprimirBaixaCancelamento;

    controls::TRadioGroup* rgSituacao;
    controls::TRadioGroup* rgQuebra;
    controls::TRadioGroup* rgPeriodo;

    // Hidden members without behaviour.
    controls::TDBLookupComboBox* DBLookupComboBox1;
    QLabel* Label12;
    controls::TSpeedButton* b_especie_titulo;
    TNumEdit* NumEdit4;
    QLabel* Label13;

private:
    void criaControles();
    void dispoe();
    // Places columns of check boxes from (x, y) over `largura`, `passo` pixels a row.
    void distribui(const std::vector<std::vector<controls::TCheckBox*>>& colunas, int x, int y,
                   int largura, int passo);
    void ordemTabulacao();
};
