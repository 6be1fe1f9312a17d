/*
 * Runs the filter window of the receivables report: it links the boxes to their searches and
 * checks, keeps the description labels in step and hands the chosen filters to the report run. A
 * search for a code box writes its result there and then calls the box's exit handler, so a picked
 * code passes the same check as a typed one. Preview and print share one path, in which Filtros()
 * copies the controls into a plain struct and Execucao prepares the report from it.
 * AplicaFiltros() goes the other way and writes such a struct back into the controls. FormShow()
 * opens the company lists and stores the report texts, so it has to run before a report is
 * prepared.
 */
#include "reports/receivables/TF_RTituloReceberAberto.h"

#include "data/ChavesEstagio.h"
#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TField.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TMessageService.h"
#include "reports/receivables/VerificacaoCodigos.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "ui/lookup/TF_PesquisaGlobal5.h"

#include <QDate>
#include <QKeyEvent>
#include <stdexcept>

// Shared pointer to the window. This code only ever resets it, in the destructor; the constructor
// does not set it.
TF_RTituloReceberAberto* F_RTituloReceberAberto = nullptr;

using namespace pesquisasFiltro;

namespace {

// Only sets up the query under both of its names and gives it its text. It holds no rows until
// something opens it, as FormShow() does for the two company lists.
db::TQuery* lista(QObject* dono, const char* nome, const QString& texto) {
    auto* q = new db::TQuery(NomeBanco(), dono);
    q->setObjectName(QLatin1String(nome));
    q->SetName(QLatin1String(nome));
    q->SQL().SetText(texto);
    return q;
}

void aviso(const QString& texto) {
    toolkit::MessageDlg(texto, toolkit::TMsgDlgType::mtWarning, {toolkit::TMsgDlgBtn::mbOK});
}

// A chosen value as the text a box shows (whole numbers without decimals).
QString textoDoResultado(const db::Variant& valor) {
    return valor.isNumeric() ? Numero(valor.toDouble()) : valor.toString();
}

// Appends a line to a memo, as adding to its lines does (a trailing empty line is no line).
void acrescentaLinha(controls::TMemo* memo, const QString& linha) {
    QStringList linhas = memo->Lines();
    // Lines "3", "5", "" plus a new "9" become "3", "5", "9". Without this loop the new code would
    // land after a blank line.
    while (!linhas.isEmpty() && linhas.last().isEmpty()) {
        linhas.removeLast();
    }
    linhas << linha;
    memo->SetLines(linhas);
}

// An empty box gives nullopt rather than day 0, so the filters can tell "no date" from a real
// date. escreveData() is the reverse and clears the box for nullopt.
std::optional<double> dataDa(const controls::TDateEdit* caixa) {
    const std::optional<QDate> d = caixa->Date();
    return d ? std::optional<double>(db::toDays(*d)) : std::nullopt;
}

void escreveData(controls::TDateEdit* caixa, const std::optional<double>& dias) {
    if (dias) {
        caixa->SetDateValue(*dias);
    } else {
        caixa->Clear();
    }
}

} // namespace

// The base constructor has already built every control, so this one only adds the queries, the run
// object and the wiring.
TF_RTituloReceberAberto::TF_RTituloReceberAberto(QWidget* parent,
                                                 toolkit::TsiLangDispatcher* dispatcher)
    : TCF_RTituloReceberAberto(parent, dispatcher) {
    setObjectName(QStringLiteral("F_RTituloReceberAberto"));
    Q_Empresa = lista(this, "Q_Empresa", TextoRelatorio(QStringLiteral("Q_Empresa")));
    Q_EmpresaLocal =
        lista(this, "Q_EmpresaLocal", TextoRelatorio(QStringLiteral("Q_EmpresaLocal")));
    Q_PermissaoUsuario =
        lista(this, "Q_PermissaoUsuario", TextoRelatorio(QStringLiteral("Q_PermissaoUsuario")));
    Execucao = new TExecucaoRelatorio(this);
    // Points at the object that Execucao returns by reference, so it must not be used once
    // Execucao is gone or be deleted on its own.
    Consultas = &Execucao->Consultas();
    // Both drop-downs show RAZAO_SOCIAL but hold CODIGO_EMPRESA as their key. That key is what
    // FormShow() presets and what Filtros() reads.
    for (auto [caixa, consulta] :
         {std::pair{DBLookupComboBox1, Q_Empresa}, std::pair{DBLookupComboBox2, Q_EmpresaLocal}}) {
        caixa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
        caixa->SetListField(QStringLiteral("RAZAO_SOCIAL"));
        caixa->SetListSource(consulta);
    }
    // Wired after the queries and Execucao exist, because the handlers use them.
    ligaEventos();
}

TF_RTituloReceberAberto::~TF_RTituloReceberAberto() {
    // The test keeps the destruction of another instance from resetting the pointer to a window
    // that is still alive.
    if (F_RTituloReceberAberto == this) {
        F_RTituloReceberAberto = nullptr;
    }
}

void TF_RTituloReceberAberto::ligaEventos() {
    // Both buttons run the same handler, which tells them apart by the sender.
    B_Visualiza->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };

    // Each lookup button, its box, and the box's exit handler.
    using Clique = void (TF_RTituloReceberAberto::*)(QObject*);
    // One row of the wiring table. `saida` may be null only for a box that is neither a TNumEdit
    // nor a TEdit, because only those two kinds get an exit handler below.
    struct Ligacao {
        controls::TSpeedButton* botao;
        Clique clique;
        QWidget* caixa;
        Clique saida;
    };
    const Ligacao ligacoes[] = {
        {b_regiao, &TF_RTituloReceberAberto::b_regiaoClick, NumEdit1,
         &TF_RTituloReceberAberto::NumEdit1Exit},
        {b_representante, &TF_RTituloReceberAberto::b_representanteClick, NumEdit2,
         &TF_RTituloReceberAberto::NumEdit2Exit},
        {SpeedButton1, &TF_RTituloReceberAberto::SpeedButton1Click, NumEdit7,
         &TF_RTituloReceberAberto::NumEdit7Exit},
        {b_cliente, &TF_RTituloReceberAberto::b_clienteClick, NumEdit3,
         &TF_RTituloReceberAberto::NumEdit3Exit},
        {SpeedButton2, &TF_RTituloReceberAberto::SpeedButton2Click, NumEdit8,
         &TF_RTituloReceberAberto::NumEdit8Exit},
        {btnEspecies, &TF_RTituloReceberAberto::btnEspeciesClick, mmEspecies, nullptr},
        {btnEspeciesDesc, &TF_RTituloReceberAberto::btnEspeciesDescClick, mmEspeciesDesc, nullptr},
        {b_Especie, &TF_RTituloReceberAberto::b_EspecieClick, NumEdit5,
         &TF_RTituloReceberAberto::NumEdit5Exit},
        {b_indice, &TF_RTituloReceberAberto::b_indiceClick, edIndice,
         &TF_RTituloReceberAberto::edIndiceExit},
        {b_banco, &TF_RTituloReceberAberto::b_bancoClick, NumEdit6,
         &TF_RTituloReceberAberto::NumEdit6Exit},
        {b_tipobaixa, &TF_RTituloReceberAberto::b_tipobaixaClick, NumEdit9,
         &TF_RTituloReceberAberto::NumEdit9Exit},
        {b_objCusto, &TF_RTituloReceberAberto::b_objCustoClick, nCodigoObjetoCusto,
         &TF_RTituloReceberAberto::nCodigoObjetoCustoExit},
        {Btn_Bordero, &TF_RTituloReceberAberto::Btn_BorderoClick, NumEdtBordero,
         &TF_RTituloReceberAberto::NumEdtBorderoExit},
        {b_filial, &TF_RTituloReceberAberto::b_filialClick, MemoEmpresa, nullptr},
    };
    for (const Ligacao& l : ligacoes) {
        // The member pointer is captured by value: `ligacoes` is a local array and is gone by the
        // time a button is clicked, so a reference to the row would dangle.
        l.botao->OnClick = [this, c = l.clique](QObject* s) { (this->*c)(s); };
        // F3 in the box opens its lookup (the cost object's only while its button is enabled).
        auto f3 = [this, c = l.clique, b = l.botao](QObject* s, int& tecla, Qt::KeyboardModifiers) {
            if (tecla != Qt::Key_F3) {
                return;
            }
            // Consumed here: the key must not reach the box again after the modal search.
            tecla = 0;
            if (b != b_objCusto || b->isEnabled()) {
                (this->*c)(s);
            }
        };
        // For the memo rows this wraps a null member pointer. It is built but never assigned
        // there; calling it would be undefined behaviour, so a new row with a code box needs a
        // real exit handler.
        auto saida = [this, c = l.saida](QObject* s) { (this->*c)(s); };
        if (auto* numero = qobject_cast<TNumEdit*>(l.caixa)) {
            numero->OnKeyDown = f3;
            numero->OnExit = saida;
        } else if (auto* texto = qobject_cast<controls::TEdit*>(l.caixa)) {
            texto->OnKeyDown = f3;
            texto->OnExit = saida;
        } else {
            // The memos take F3 through eventFilter(), which picks the lookup by comparing
            // pointers. Another memo in the table also needs its own branch there.
            l.caixa->installEventFilter(this);
        }
    }
    rgSituacao->OnClick = [this](QObject* s) { rgSituacaoClick(s); };
    rgPeriodo->OnClick = [this](QObject* s) { rgPeriodoClick(s); };
}

// F3 in the memos (the code boxes get it through their key-down events).
bool TF_RTituloReceberAberto::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        // The lookup can end early through toolkit::Abort() in foca(), and Qt does not support
        // exceptions leaving an event handler, so the call goes through RunHandler.
        toolkit::RunHandler(watched, [&] {
            if (watched == mmEspecies) {
                btnEspeciesClick(watched);
            } else if (watched == mmEspeciesDesc) {
                btnEspeciesDescClick(watched);
            } else if (watched == MemoEmpresa) {
                b_filialClick(watched);
            }
        });
        // Stops F3 here, so the memo itself does not process the key. All other events go on to
        // the base class.
        return true;
    }
    return TCF_RTituloReceberAberto::eventFilter(watched, event);
}

// Reads the permission again on each call. The searches and the exit checks that take this flag
// get it from here, so a code offered by a search is judged under the same rule when its box is
// checked.
bool TF_RTituloReceberAberto::restrito() const {
    return Restrito(LeVisualizarRegioes(*Q_PermissaoUsuario));
}

// Moves the focus to the box before its search opens. Leaving the previous box can run that box's
// exit handler, which may refuse its code and take the focus back; a disabled box does not take
// the focus either. In both cases the focus is not on `caixa` and the whole click ends, so no
// search opens over an unresolved code.
void TF_RTituloReceberAberto::foca(QWidget* caixa) {
    caixa->setFocus(Qt::OtherFocusReason);
    if (focusWidget() != caixa) {
        toolkit::Abort();
    }
}

// Opens the shared search window and waits for its result. Callers treat a null result as "nothing
// chosen" and leave their box unchanged.
db::Variant TF_RTituloReceberAberto::pesquisa(const TPesquisa& p) {
    return F_PesquisaGlobal5->Open(p.SQL, p.ResultField, p.DefaultField, p.DefaultOperator,
                                   pgWordSearch, QString());
}

// ------------------------------------------------------------------------------------- show

void TF_RTituloReceberAberto::FormShow(QObject* Sender) {
    TCF_RTituloReceberAberto::FormShow(Sender);
    // Closed and opened again so that each show reads the current companies and not the rows of
    // the previous show.
    Q_Empresa->Close();
    Q_Empresa->Open();
    Q_EmpresaLocal->Close();
    Q_EmpresaLocal->Open();
    DBLookupComboBox1->SetKeyValue(db::Variant::integer(0));
    DBLookupComboBox2->SetKeyValue(db::Variant::integer(0));
    // The saved report texts test the flag against 0 (lookups test it against 1).
    Consultas->GuardaTextos(LeVisualizarRegioes(*Q_PermissaoUsuario) != 0);
    // Called directly to set the base date for the current state of the control: today if it is
    // enabled, empty if not.
    rgPeriodoClick(this);
    NumEdtBordero->SetValue(0);
}

void TF_RTituloReceberAberto::B_VisualizaClick(QObject* Sender) {
    // The base class handler runs first. After it, either of the two exit handlers may refuse its
    // code and abort, and then no report is prepared.
    TCF_RTituloReceberAberto::B_VisualizaClick(Sender);
    // The descriptions of the collection kind and the bank follow the typed codes before the
    // headers copy them.
    NumEdit5Exit(Sender);
    NumEdit6Exit(Sender);
    report::Report* relatorio = nullptr;
    try {
        // The run works on a copy of the filters taken at this moment, not on the controls. The
        // report comes back by reference and is not deleted here.
        relatorio = &Execucao->Prepara(Filtros());
    } catch (const EValidacaoRelatorio& e) {
        toolkit::MessageDlg(e.Mensagem(), toolkit::TMsgDlgType::mtWarning,
                            {toolkit::TMsgDlgBtn::mbOK});
        // The exception names the control at fault by object name. The empty test matters because
        // findChild() with an empty name matches any child, and the focus would jump to an
        // arbitrary control.
        if (QWidget* campo = findChild<QWidget*>(e.Campo()); campo && !e.Campo().isEmpty()) {
            campo->setFocus();
        }
        // Ends the click here, so the null `relatorio` is never dereferenced below.
        toolkit::Abort();
    }
    if (Sender == B_Imprime) {
        Execucao->Imprime(*relatorio, impressora_);
    } else {
        Preview(Sender, *relatorio);
    }
}

// ---------------------------------------------------------------------------------- lookups

void TF_RTituloReceberAberto::b_regiaoClick(QObject*) {
    // Region, agent, head client and client form a chain in which a search is narrowed by codes
    // chosen earlier. Here a new region resets the agent, whose search depends on it, but only
    // after a choice: a cancelled search returns before anything changes. Picking region 5 sets
    // the agent to 0 with the "all" description, writes 5 and lets NumEdit1Exit() check it and
    // move on to the agent box.
    foca(NumEdit1);
    const db::Variant r = pesquisa(Regioes(restrito()));
    if (r.isNull()) {
        return;
    }
    NumEdit2->SetValue(0);
    Label8->setText(Todos());
    NumEdit1->SetValue(r.toDouble());
    NumEdit1Exit(b_regiao);
}

// Searches the agents of the region in NumEdit1. NumEdit7 is cleared before the search opens, so
// it stays empty even if the search is cancelled; NumEdit3 is cleared only once an agent has been
// chosen.
void TF_RTituloReceberAberto::b_representanteClick(QObject*) {
    NumEdit7->clear();
    Label14->setText(Todos());
    foca(NumEdit2);
    const db::Variant r = pesquisa(Agentes(NumEdit1->Value(), restrito()));
    if (r.isNull()) {
        return;
    }
    NumEdit3->clear();
    lbCliente->setText(Todos());
    NumEdit2->SetValue(r.toDouble());
    NumEdit2Exit(b_representante);
}

// Narrowed by both agent and region. The client box is cleared before the focus moves and the
// search opens, so cancelling still leaves it empty.
void TF_RTituloReceberAberto::SpeedButton1Click(QObject*) {
    NumEdit3->clear();
    lbCliente->setText(Todos());
    foca(NumEdit7);
    const db::Variant r = pesquisa(Matrizes(NumEdit2->Value(), NumEdit1->Value(), restrito()));
    if (r.isNull()) {
        return;
    }
    NumEdit7->setText(textoDoResultado(r));
    NumEdit7Exit(SpeedButton1);
}

// Narrowed by the head client's text and the agent; the region is not passed. The result is
// written as text because NumEdit3 is a plain text box, so a numeric 120 arrives as "120" without
// decimals.
void TF_RTituloReceberAberto::b_clienteClick(QObject*) {
    foca(NumEdit3);
    if (NumEdit2->Value() == 0) {
        NumEdit2->SetValue(0);
    }
    const db::Variant r = pesquisa(Clientes(NumEdit7->text(), NumEdit2->Value(), restrito()));
    if (r.isNull()) {
        return;
    }
    NumEdit3->setText(textoDoResultado(r));
    NumEdit3Exit(b_cliente);
}

void TF_RTituloReceberAberto::SpeedButton2Click(QObject*) {
    foca(NumEdit8);
    const db::Variant r = pesquisa(TiposCliente());
    if (!r.isNull()) {
        NumEdit8->SetValue(r.toDouble());
        NumEdit8Exit(SpeedButton2);
    }
}

// Both kind buttons stage the lines of both memos under the same key, so the staged list is the
// same whichever button is used. The staging comes before foca(), so it happens even if the focus
// is refused.
void TF_RTituloReceberAberto::btnEspeciesClick(QObject*) {
    EstagiaLinhas(chaveEstagio::Especies, mmEspecies->Lines() + mmEspeciesDesc->Lines());
    foca(mmEspecies);
    const db::Variant r = pesquisa(Especies());
    if (!r.isNull()) {
        // Added to the lines already there, with no test for duplicates: choosing the same kind
        // twice gives two lines.
        acrescentaLinha(mmEspecies, textoDoResultado(r));
    }
}

void TF_RTituloReceberAberto::btnEspeciesDescClick(QObject*) {
    EstagiaLinhas(chaveEstagio::Especies, mmEspecies->Lines() + mmEspeciesDesc->Lines());
    foca(mmEspeciesDesc);
    const db::Variant r = pesquisa(Especies());
    if (!r.isNull()) {
        acrescentaLinha(mmEspeciesDesc, textoDoResultado(r));
    }
}

void TF_RTituloReceberAberto::b_EspecieClick(QObject*) {
    foca(NumEdit5);
    const db::Variant r = pesquisa(EspeciesCobranca());
    if (!r.isNull()) {
        NumEdit5->SetValue(r.toDouble());
        NumEdit5Exit(b_Especie);
    }
}

// Opens the search without moving the focus first, unlike most lookups here; the result is still
// checked through edIndiceExit().
void TF_RTituloReceberAberto::b_indiceClick(QObject*) {
    const db::Variant r = pesquisa(Indices());
    if (!r.isNull()) {
        edIndice->setText(textoDoResultado(r));
        edIndiceExit(b_indice);
    }
}

void TF_RTituloReceberAberto::b_bancoClick(QObject*) {
    foca(NumEdit6);
    const db::Variant r = pesquisa(Bancos());
    if (!r.isNull()) {
        NumEdit6->SetValue(r.toDouble());
        NumEdit6Exit(b_banco);
    }
}

void TF_RTituloReceberAberto::b_tipobaixaClick(QObject*) {
    const int situacao = rgSituacao->ItemIndex();
    // rgSituacaoClick() disables the box for index 0 but leaves the button alone, so the button
    // and F3 rely on this test to do nothing outside indexes 1 and 2.
    if (situacao != 1 && situacao != 2) {
        return;
    }
    foca(NumEdit9);
    const db::Variant r = pesquisa(TiposBaixa());
    if (!r.isNull()) {
        NumEdit9->SetValue(r.toDouble());
        NumEdit9Exit(b_tipobaixa);
    }
}

void TF_RTituloReceberAberto::b_objCustoClick(QObject*) {
    foca(nCodigoObjetoCusto);
    const db::Variant r = pesquisa(ObjetosCusto());
    if (!r.isNull()) {
        nCodigoObjetoCusto->SetValue(r.toDouble());
        nCodigoObjetoCustoExit(b_objCusto);
    }
}

void TF_RTituloReceberAberto::Btn_BorderoClick(QObject*) {
    const db::Variant r = pesquisa(Borderos());
    if (!r.isNull()) {
        NumEdtBordero->setText(textoDoResultado(r));
        lblBordero->setText(NumEdtBordero->text());
        NumEdtBorderoExit(Btn_Bordero);
    }
}

void TF_RTituloReceberAberto::b_filialClick(QObject*) {
    // The companies already listed are staged before the search opens.
    EstagiaLinhas(chaveEstagio::Empresas, MemoEmpresa->Lines());
    foca(MemoEmpresa);
    const db::Variant r = pesquisa(Empresas());
    if (!r.isNull()) {
        acrescentaLinha(MemoEmpresa, textoDoResultado(r));
        // Adds the new code to the same staged list, so that it matches the memo. With 1 and 2 in
        // the memo, choosing 7 adds a line there and stages 7 next to them.
        InsereClausulaIn(chaveEstagio::Empresas, Codigo(r.toDouble()));
    }
}

// ---------------------------------------------------------------------------- exit handlers

namespace {

// Shows a check's description; a refused code also gets its warning, the focus back and ends
// the handler.
void mostra(const verificacaoCodigos::TResultado& r, QLabel* rotulo, QWidget* caixa) {
    rotulo->setText(r.Descricao);
    if (!r.Aceito()) {
        aviso(r.Aviso);
        caixa->setFocus();
        toolkit::Abort();
    }
}

} // namespace

void TF_RTituloReceberAberto::NumEdit1Exit(QObject*) {
    const double regiao = NumEdit1->Value();
    // Not done through mostra(), because that would replace the description even for a refused
    // code.
    const verificacaoCodigos::TResultado r = verificacaoCodigos::Regiao(regiao, restrito());
    if (!r.Aceito()) {
        // The description stays as it was.
        aviso(r.Aviso);
        NumEdit1->setFocus();
        toolkit::Abort();
    }
    Label11->setText(r.Descricao);
    // A given region leads straight to the agent box. With 0 the focus is left alone, so the user
    // can tab on freely.
    if (regiao != 0) {
        NumEdit2->setFocus();
    }
}

// The agent is checked together with the region: agent 12 with region 5 is passed as that pair,
// not as agent 12 alone.
void TF_RTituloReceberAberto::NumEdit2Exit(QObject*) {
    mostra(verificacaoCodigos::Agente(NumEdit2->Value(), NumEdit1->Value(), restrito()), Label8,
           NumEdit2);
}

void TF_RTituloReceberAberto::NumEdit7Exit(QObject*) {
    const verificacaoCodigos::TResultado r =
        verificacaoCodigos::Matriz(NumEdit7->text(), restrito());
    Label14->setText(r.Descricao);
    if (!r.Aceito()) {
        aviso(r.Aviso);
        // Unlike the handlers that use mostra(), this one also empties the box, so the refused
        // code does not stay behind in it.
        NumEdit7->clear();
        NumEdit7->setFocus();
        toolkit::Abort();
    }
}

// Checks the client by its own code and the permission only. The agent and head client narrow the
// search but are not part of this check.
void TF_RTituloReceberAberto::NumEdit3Exit(QObject*) {
    mostra(verificacaoCodigos::Cliente(NumEdit3->text(), restrito()), lbCliente, NumEdit3);
}

void TF_RTituloReceberAberto::NumEdit8Exit(QObject*) {
    // An unknown type is left to the run, which names it.
    mostra(verificacaoCodigos::TipoCliente(NumEdit8->Value(), verificacaoCodigos::Rigor::Janela),
           Label20, NumEdit8);
}

// Runs when the box is left, after a lookup and again before each report. In the last case a
// refusal ends the click in B_VisualizaClick(), and no report is made.
void TF_RTituloReceberAberto::NumEdit5Exit(QObject*) {
    mostra(verificacaoCodigos::EspecieCobranca(NumEdit5->Value()), labelEspecie, NumEdit5);
}

void TF_RTituloReceberAberto::NumEdit6Exit(QObject*) {
    mostra(verificacaoCodigos::Banco(NumEdit6->Value()), labelbanco, NumEdit6);
}

void TF_RTituloReceberAberto::NumEdit9Exit(QObject*) {
    // The box is disabled and reset while open titles are chosen.
    mostra(verificacaoCodigos::TipoBaixa(Numero(NumEdit9->Value()), rgSituacao->ItemIndex(),
                                         verificacaoCodigos::Rigor::Janela),
           LabelTipoBaixa, NumEdit9);
}

// The index and the cost object refuse with the error window, not a warning.
void TF_RTituloReceberAberto::nCodigoObjetoCustoExit(QObject*) {
    const verificacaoCodigos::TResultado r =
        verificacaoCodigos::ObjetoCusto(nCodigoObjetoCusto->Value());
    lblCodigoObjetoCusto->setText(r.Descricao);
    if (!r.Aceito()) {
        // The focus has to be set before the throw, which leaves the handler at once.
        nCodigoObjetoCusto->setFocus();
        throw std::runtime_error(r.Aviso.toStdString());
    }
}

void TF_RTituloReceberAberto::edIndiceExit(QObject*) {
    const verificacaoCodigos::TResultado r = verificacaoCodigos::Indice(edIndice->Value());
    // Written before the test, so a refused index also replaces the previous description.
    labelindice->setText(r.Descricao);
    if (!r.Aceito()) {
        edIndice->setFocus();
        throw std::runtime_error(r.Aviso.toStdString());
    }
}

// Works on the box's text rather than its value. Unlike the other checks, a refusal here neither
// aborts nor throws: the box goes back to 0 and the caller carries on.
void TF_RTituloReceberAberto::NumEdtBorderoExit(QObject*) {
    if (NumEdtBordero->text().trimmed().isEmpty()) {
        NumEdtBordero->SetValue(0);
    }
    verificacaoCodigos::TResultado r;
    // Only database errors are caught; any other exception still reaches the caller.
    try {
        r = verificacaoCodigos::Bordero(NumEdtBordero->text());
    } catch (const db::EDatabaseError&) {
        // A failed check is no finding: the filter is dropped without a message.
        NumEdtBordero->SetValue(0);
        lblBordero->setText(Todos());
        return;
    }
    lblBordero->setText(r.Descricao);
    if (!r.Aceito()) {
        // The window drops the bordereau instead of keeping a code it could not find.
        aviso(r.Aviso);
        NumEdtBordero->SetValue(0);
        NumEdtBordero->setFocus();
    }
}

// ------------------------------------------------------------------------------ radio groups

void TF_RTituloReceberAberto::rgSituacaoClick(QObject*) {
    const bool pendentes = rgSituacao->ItemIndex() == 0;
    // The settlement kind does not apply at index 0, so its code goes back to 0 and NumEdit9Exit()
    // refreshes the description. This happens while the box may still be enabled, because a
    // refusal needs to put the focus there and a disabled box cannot take it.
    if (pendentes) {
        NumEdit9->SetValue(0);
        NumEdit9Exit(this);
    }
    NumEdit9->setEnabled(!pendentes);
    LabelCodTipoBaixa->setEnabled(!pendentes);
}

// Reads the enabled state of the base date but does not change it, so whoever switches that
// control has to do so before this runs.
void TF_RTituloReceberAberto::rgPeriodoClick(QObject*) {
    if (AdrockDateTimeEdit3->isEnabled()) {
        AdrockDateTimeEdit3->SetDate(QDate::currentDate());
    } else {
        AdrockDateTimeEdit3->Clear();
    }
}

// ---------------------------------------------------------------------------- plain data

TFiltrosRelatorio TF_RTituloReceberAberto::Filtros() const {
    // Copies the controls without changing or checking any of them. Client, head client,
    // settlement kind and bordereau travel as text, the other codes as numbers.
    TFiltrosRelatorio f;
    f.DataInicial = dataDa(AdrockDateTimeEdit1);
    f.DataFinal = dataDa(AdrockDateTimeEdit2);
    f.DataBase = dataDa(AdrockDateTimeEdit3);
    f.DataBaseHabilitada = AdrockDateTimeEdit3->isEnabled();
    f.Periodo = rgPeriodo->ItemIndex();
    f.Situacao = rgSituacao->ItemIndex();
    f.Quebra = rgQuebra->ItemIndex();
    // The memos are passed as raw text with their line breaks; splitting them into codes is left
    // to whoever reads the filters.
    f.Empresas = MemoEmpresa->toPlainText();
    f.Especies = mmEspecies->toPlainText();
    f.EspeciesDesc = mmEspeciesDesc->toPlainText();
    f.OrigemAdiantamento = chkOrigemAdiantamento->Checked();
    f.OrigemContrato = chkOrigemContrato->Checked();
    f.OrigemConversao = chkOrigemConversao->Checked();
    f.OrigemDiversos = chkOrigemDiversos->Checked();
    f.OrigemFaturamento = chkOrigemFaturamento->Checked();
    f.OrigemPrevisoes = chkOrigemPrevisoes->Checked();
    f.Cliente = NumEdit3->text();
    f.ClienteMatriz = NumEdit7->text();
    f.Regiao = NumEdit1->Value();
    f.Representante = NumEdit2->Value();
    f.TipoCliente = NumEdit8->Value();
    f.EspecieCobranca = NumEdit5->Value();
    f.Indice = edIndice->Value();
    f.Banco = NumEdit6->Value();
    f.ObjetoCusto = nCodigoObjetoCusto->Value();
    const db::Variant local = DBLookupComboBox2->KeyValue();
    // No chosen company counts as 0, the same key that FormShow() presets.
    f.EmpresaLocal = local.isNull() ? 0 : local.toDouble();
    f.TipoBaixa = NumEdit9->text();
    f.Bordero = NumEdtBordero->text();
    f.ChequePre = CheckBox1->Checked();
    f.TituloBordero = ChkBxTituloBordero->Checked();
    f.TituloBaixaPerda = ChkBxTituloBaixaPerda->Checked();
    f.ImprimirBaixaCancelamento = chkImprimirBaixaCancelamento->Checked();
    f.ImprimirAbatimento = ChkBxAbatimento->Checked();
    f.ResumoIndices = ChkBxResumoIndices->Checked();
    f.Conciliacao = ChkBxConciliacao->Checked();
    // Read from the permission query, not from a control, and tested against 0 just as in
    // FormShow(), so the filters agree with the stored report texts.
    f.VisualizaRegioes = LeVisualizarRegioes(*Q_PermissaoUsuario) != 0;

    TDescricoesFiltro& d = f.Descricoes;
    d.Regiao = Label11->text();
    d.Agente = Label8->text();
    d.Matriz = Label14->text();
    d.Cliente = lbCliente->text();
    d.TipoCliente = Label20->text();
    d.EspecieCobranca = labelEspecie->text();
    d.Indice = labelindice->text();
    d.Banco = labelbanco->text();
    d.TipoBaixa = LabelTipoBaixa->text();
    d.ObjetoCusto = lblCodigoObjetoCusto->text();
    d.Bordero = lblBordero->text();
    d.EmpresaLocal = DBLookupComboBox2->Text();
    return f;
}

// Restores what Filtros() captured, except VisualizaRegioes, which Filtros() reads afresh from the
// permission query, and the company's description, which belongs to the drop-down.
void TF_RTituloReceberAberto::AplicaFiltros(const TFiltrosRelatorio& f) {
    // Radio groups first: their side effects (today's base date, the settlement kind reset)
    // must not overwrite the values written after them.
    rgSituacao->SetItemIndex(f.Situacao);
    rgQuebra->SetItemIndex(f.Quebra);
    // Has to come before the period is set, because rgPeriodoClick() reads this state to choose
    // between today and an empty date.
    AdrockDateTimeEdit3->setEnabled(f.DataBaseHabilitada);
    rgPeriodo->SetItemIndex(f.Periodo);
    escreveData(AdrockDateTimeEdit1, f.DataInicial);
    escreveData(AdrockDateTimeEdit2, f.DataFinal);
    // Overwrites what rgPeriodoClick() put there. If the saved base date is empty and the control
    // is enabled, today's date appears for a moment and is cleared again here.
    escreveData(AdrockDateTimeEdit3, f.DataBase);
    MemoEmpresa->setPlainText(f.Empresas);
    mmEspecies->setPlainText(f.Especies);
    mmEspeciesDesc->setPlainText(f.EspeciesDesc);
    chkOrigemAdiantamento->SetChecked(f.OrigemAdiantamento);
    chkOrigemContrato->SetChecked(f.OrigemContrato);
    chkOrigemConversao->SetChecked(f.OrigemConversao);
    chkOrigemDiversos->SetChecked(f.OrigemDiversos);
    chkOrigemFaturamento->SetChecked(f.OrigemFaturamento);
    chkOrigemPrevisoes->SetChecked(f.OrigemPrevisoes);
    NumEdit3->setText(f.Cliente);
    NumEdit7->setText(f.ClienteMatriz);
    NumEdit1->SetValue(f.Regiao);
    NumEdit2->SetValue(f.Representante);
    NumEdit8->SetValue(f.TipoCliente);
    NumEdit5->SetValue(f.EspecieCobranca);
    edIndice->SetValue(f.Indice);
    NumEdit6->SetValue(f.Banco);
    nCodigoObjetoCusto->SetValue(f.ObjetoCusto);
    DBLookupComboBox2->SetKeyValue(Codigo(f.EmpresaLocal));
    // Must follow the situation group, whose click handler sets this box to 0 when index 0 is
    // chosen.
    NumEdit9->setText(f.TipoBaixa);
    NumEdtBordero->setText(f.Bordero);
    CheckBox1->SetChecked(f.ChequePre);
    ChkBxTituloBordero->SetChecked(f.TituloBordero);
    ChkBxTituloBaixaPerda->SetChecked(f.TituloBaixaPerda);
    chkImprimirBaixaCancelamento->SetChecked(f.ImprimirBaixaCancelamento);
    ChkBxAbatimento->SetChecked(f.ImprimirAbatimento);
    ChkBxResumoIndices->SetChecked(f.ResumoIndices);
    ChkBxConciliacao->SetChecked(f.Conciliacao);

    // The saved descriptions are written as they are, without calling the exit handlers, so
    // restoring runs no checks of its own and shows no warnings. They go last, so they replace any
    // text left by the radio group handlers.
    const TDescricoesFiltro& d = f.Descricoes;
    Label11->setText(d.Regiao);
    Label8->setText(d.Agente);
    Label14->setText(d.Matriz);
    lbCliente->setText(d.Cliente);
    Label20->setText(d.TipoCliente);
    labelEspecie->setText(d.EspecieCobranca);
    labelindice->setText(d.Indice);
    labelbanco->setText(d.Banco);
    LabelTipoBaixa->setText(d.TipoBaixa);
    lblCodigoObjetoCusto->setText(d.ObjetoCusto);
    lblBordero->setText(d.Bordero);
}
