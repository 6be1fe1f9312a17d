#include "ui/lookup/TF_PesquisaGlobal5Report.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
}
