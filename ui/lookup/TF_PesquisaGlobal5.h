#pragma once
// Search dialog through which a caller lets the user pick rows of a SELECT statement. One
// module-wide instance, F_PesquisaGlobal5, created at library load.
#include <QWidget>

class TF_PesquisaGlobal5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
