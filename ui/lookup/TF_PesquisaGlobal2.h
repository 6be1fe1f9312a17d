#pragma once
// Search dialog through which a caller lets the user pick rows of a SELECT statement. One
// module-wide instance, F_PesquisaGlobal2, created at library load.
#include <QWidget>

class TF_PesquisaGlobal2 : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
