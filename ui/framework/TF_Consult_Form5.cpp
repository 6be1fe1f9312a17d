/*
 * Builds the toolbar that consultation windows share and sorts a grid's query by rewriting the end
 * of its SQL text. CliqueTitulo keeps no sort state of its own: a marker comment in the SQL shows
 * where the ORDER BY part begins, and the next click looks for it there.
 */
#include "ui/framework/TF_Consult_Form5.h"

#include "platform/db/TQuery.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/controls/ExitHandling.h"
#include "ui/framework/ToolbarStrip.h"

#include <QPrintDialog>

namespace {

// Both written and searched for by CliqueTitulo. SQL prepared elsewhere with this same text is
// recognised too, so the wording must stay identical.
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// A field name as an SQL identifier: in double quotes, an embedded double quote doubled.
QString quotedIdentifier(const QString& name) {
    // The embedded quotes are doubled before the outer ones are added; the other way round the
    // outer pair would be doubled as well. The name a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    ToolButton1 = AddToolbarSpacer(ToolBar1, QStringLiteral("ToolButton1"), 65, 8);
    B_Localiza =
        AddToolbarButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                         QStringLiteral("Localiza um registro"), 73, QStringLiteral("pesquisa"));
    // The call is virtual, so a derived window's override runs without binding the button again.
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
    b_detalhe = AddToolbarButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                 QStringLiteral("Exibir detalhes do item selecionado"), 138,
                                 QStringLiteral("detalhe"));
    b_imprime = AddToolbarButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir os dados da consulta"), 203,
                                 QStringLiteral("imprime"));
    b_grafico = AddToolbarButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                 QStringLiteral("Exibir o gráfico da consulta"), 268,
                                 QStringLiteral("grafico"));
    // Stays hidden until a derived window that has a chart shows it.
    b_grafico->hide();
    PrintDialog1 = new QPrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) {
    controls::LeaveActiveControl(this);
}

void TF_Consult_Form5::CliqueTitulo(controls::TColumn Column) {
    // Comes first so that the wait cursor covers the reopening of the query and is restored on
    // each way out, including an exception.
    toolkit::TCursorGuard cursor;
    db::TQuery* query = Column.Grid ? Column.Grid->DataSet() : nullptr;
    if (!query) {
        return;
    }
    const QString fieldName = Column.FieldName();
    if (fieldName.isEmpty()) {
        return;
    }
    db::TStrings& sql = query->SQL();
    int marker = -1;
    // The loop runs to the end on purpose: if the marker occurs more than once, the last one
    // counts.
    for (int line = 0; line < sql.Count(); ++line) {
        if (sql[line].contains(kOrderByMarker)) {
            marker = line;
        }
    }
    sql.BeginUpdate();
    if (marker > 0) {
        while (sql.Count() > marker) {
            sql.Delete(marker);
        }
    } else {
        sql.Add(QStringLiteral("/* Clausula WHERE */"));
    }
    sql.Add(kOrderByMarker);
    sql.Add(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
    sql.EndUpdate();
    query->Open();
}
