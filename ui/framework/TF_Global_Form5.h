#pragma once
// The first base window of the suite's ordinary windows: layout only. A placeholder caption
// that every derived window replaces, a fixed 398 × 210 client area centred on the screen, and
// the white toolbar strip at the top. Derived windows place their controls in ClientArea.
#include <QFrame>
#include <QWidget>

class TF_Global_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Panel_Separator_1;
    QFrame* Bevel_Panel;
    QWidget* ClientArea;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};
