#include "ui/lookup/TF_PesquisaGlobal2.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}
