#pragma once
// Search dialog through which a caller lets the user pick rows of a SELECT statement. One
// module-wide instance, F_PesquisaGlobal, created at library load.
#include <QWidget>

class TF_PesquisaGlobal : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
