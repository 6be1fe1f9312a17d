#include "reports/receivables/TF_RTituloReceberAberto.h"

#include "data/TDataModule_Library.h"
#include "platform/toolkit/TsiLang.h"

TF_RTituloReceberAberto* F_RTituloReceberAberto = nullptr;

TF_RTituloReceberAberto::TF_RTituloReceberAberto(QWidget* parent)
    : QWidget(parent), siLang_F_Print_Form5(new toolkit::TsiLang(this)) {
    setObjectName(QStringLiteral("F_RTituloReceberAberto"));
    resize(481, 199);
    siLang_F_Print_Form5->AddProperty(
        this, "windowTitle",
        {QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")});
    if (DataModule_Library) {
        siLang_F_Print_Form5->setLangDispatcher(DataModule_Library->siLangDispatcher_Main);
    }
}
