/*
 * Drives a real filter window with synthetic mouse and key events. The order in the constructor
 * matters: the search dialog is published in its global and the responders are installed before
 * the window is created, so a modal raised while it is being created or shown already has an
 * answer. Later searches go through the handler set by Responde, which records what was listed and
 * then picks a row or cancels.
 */
#include "JanelaFiltros.h"

#include "platform/db/TQuery.h"
#include "platform/toolkit/TMessageService.h"
#include "tests/support/SuiteDialogos.h"
#include "ui/lookup/TF_PesquisaGlobal5.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

QStringList PesquisaVista::Coluna(int coluna) const {
    QStringList valores;
    for (const QStringList& linha : linhas) {
        valores << linha.value(coluna);
    }
    return valores;
}

JanelaFiltros::JanelaFiltros(const QString& usuario) : base(usuario) {
    dialogo_ = std::make_unique<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5 = dialogo_.get();
    toolkit::TMessageService::instance().setResponder(
        [](const toolkit::TMessageRecord&) { return int(toolkit::mrOk); });
    Responde(std::nullopt);
    janela = TF_Print_Form5::Create<TF_RTituloReceberAberto>();
    ShowActive(janela);
    QApplication::processEvents();
}

// The window goes first, while the global still points to a live dialog; dialogo_ is freed
// afterwards with the other members.
JanelaFiltros::~JanelaFiltros() {
    delete janela;
    F_PesquisaGlobal5 = nullptr;
}

void JanelaFiltros::Responde(std::optional<QString> valor) {
    // The handler runs after Responde has returned, so it holds valor by copy.
    RespondeModais([this, valor](QWidget* mostrada) {
        auto* dialogo = qobject_cast<TF_PesquisaGlobal5*>(mostrada);
        if (!dialogo) {
            return;
        }
        PesquisaVista vista;
        db::TQuery* q = dialogo->Query;
        vista.sql = q->SQL().Text();
        int escolhida = -1;
        const int linhas = q->RecordCount();
        for (int i = 0; i < linhas; ++i) {
            QStringList linha;
            for (int c = 0; c < q->FieldCount(); ++c) {
                linha << q->Value(i, c).toString();
            }
            // The first matching row wins, and contains compares whole cells: "Norte" does not
            // match "Norte Filial Um".
            if (valor && escolhida < 0 && linha.contains(*valor)) {
                escolhida = i;
            }
            vista.linhas.push_back(linha);
        }
        pesquisas.push_back(vista);
        if (escolhida < 0) {
            QTest::keyClick(dialogo->Word_Search, Qt::Key_Escape);
            return;
        }
        dialogo->DBGrid1->setFocus();
        // Starting from row 0, the number of Down presses equals the index of the chosen row: two
        // presses for index 2.
        q->First();
        for (int i = 0; i < escolhida; ++i) {
            QTest::keyClick(dialogo->DBGrid1, Qt::Key_Down);
        }
        QTest::keyClick(dialogo->DBGrid1, Qt::Key_Return);
    });
}

QStringList JanelaFiltros::Avisos() const {
    QStringList avisos;
    for (const toolkit::TMessageRecord& m : toolkit::TMessageService::instance().messages()) {
        avisos << m.text;
    }
    return avisos;
}

QStringList JanelaFiltros::Falhas() const {
    QStringList falhas;
    for (const std::string& f : app.failures) {
        falhas << QString::fromStdString(f);
    }
    return falhas;
}

void JanelaFiltros::Ativa() {
    if (!janela->isActiveWindow()) {
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    }
}

void JanelaFiltros::Digita(QWidget* caixa, const QString& texto) {
    Ativa();
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(4, caixa->height() / 2));
    // End followed by Shift+Home selects the line, so typing replaces it. An empty text would send
    // no key at all, hence the Delete.
    QTest::keyClick(caixa, Qt::Key_End);
    QTest::keyClick(caixa, Qt::Key_Home, Qt::ShiftModifier);
    if (texto.isEmpty()) {
        QTest::keyClick(caixa, Qt::Key_Delete);
    } else {
        QTest::keyClicks(caixa, texto);
    }
}

void JanelaFiltros::DigitaESai(QWidget* caixa, const QString& texto) {
    Digita(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Tab);
    QApplication::processEvents();
}

void JanelaFiltros::Tecla(QWidget* alvo, Qt::Key tecla) {
    Ativa();
    QTest::keyClick(alvo, tecla);
    QApplication::processEvents();
}

QWidget* JanelaFiltros::Foco() const {
    return janela->focusWidget();
}

} // namespace testsupport
