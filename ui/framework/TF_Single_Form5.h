#pragma once
// The base of single windows: sizeable, the close button B_Sair at the left of the tool bar,
// Esc through the pop-up menu item Sair1 (which clicks B_Sair, so Esc does whatever the derived
// window made the button do), and Enter moving to the next control except in a data grid (the
// selected column moves), a multi-line text and the check-box grid.
//
// Creation: construct with Create<T>(...) so that FormCreate runs once the whole window,
// derived part included, exists (the first show runs it otherwise). Handlers are virtual; a
// derived handler calls its base's handler first.
#include "platform/toolkit/controls/TKeyPreview.h"
#include "platform/toolkit/controls/TSpeedButton.h"
#include "ui/framework/TF_Global_Form5.h"

#include <QAction>
#include <QMenu>
#include <utility>

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    template <class T, class... Args> static T* Create(Args&&... args) {
        T* window = new T(std::forward<Args>(args)...);
        window->AfterConstruction();
        return window;
    }
    // Runs FormCreate once; failures propagate to whoever creates the window.
    void AfterConstruction();

    controls::TSpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    controls::TKeyPreview* keyPreview_;
    bool created_ = false;
};
