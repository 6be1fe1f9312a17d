#pragma once
// The receivables report window. Its caption follows the module's active language through its
// translation table; closing it only hides it.
#include <QWidget>

namespace toolkit {
class TsiLang;
}

class TF_RTituloReceberAberto : public QWidget {
    Q_OBJECT
public:
    explicit TF_RTituloReceberAberto(QWidget* parent = nullptr);

    toolkit::TsiLang* siLang_F_Print_Form5;
};

// The most recently created report window.
extern TF_RTituloReceberAberto* F_RTituloReceberAberto;
