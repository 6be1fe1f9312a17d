#include "tests/support/SuiteDialogos.h"

#include "platform/toolkit/TMessageService.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

namespace {

const char* const kFrutas = R"(
CREATE TABLE PESQUISA_TESTE (CODIGO INTEGER, NOME TEXT, ATIVO INTEGER);
INSERT INTO PESQUISA_TESTE VALUES
  (1, 'ABACATE', 1), (2, 'abacaxi', 1), (3, 'Banana', 0), (4, 'O''Brien', 1),
  (5, '100%_puro', 1), (6, '100x puro', 1), (7, 'Caju', 0), (8, 'Cereja', 1);
)";

// The model database of this test binary, made on first use.
QString modelo() {
    static const QString arquivo = CriaModeloSuite(QStringLiteral("dialogos"), 3, kFrutas);
    return arquivo;
}

} // namespace

SuiteDialogos::SuiteDialogos() : SuiteCopiada(modelo(), QStringLiteral("DEMO")) {}

void MostraAtiva(QWidget* janela) {
    janela->show();
    QApplication::processEvents();
    // A window that closed itself while being shown (a search that accepts at once) never
    // becomes active.
    if (!janela->isVisible()) {
        return;
    }
    janela->activateWindow();
    if (!QTest::qWaitForWindowActive(janela)) {
        janela->setFocus();
    }
    QApplication::processEvents();
}

void RespondeModais(std::function<void(QWidget*)> roteiro) {
    toolkit::TMessageService::instance().setModalResponder(
        [roteiro = std::move(roteiro)](QWidget* janela) {
            MostraAtiva(janela);
            if (janela->isVisible()) {
                roteiro(janela);
            }
            QApplication::processEvents();
            const QVariant resultado = janela->property("modalResult");
            janela->hide();
            return resultado.isValid() ? resultado.toInt() : int(toolkit::mrCancel);
        });
}

} // namespace testsupport
