#pragma once
// Multi-selection search dialog through which a caller lets the user pick rows of a SELECT
// statement. One module-wide instance, F_PesquisaGlobal5Report, created at library load.
#include <QWidget>

class TF_PesquisaGlobal5Report : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
