/*
 * Turns an exception into something the user can read and acknowledge. Translate picks the route
 * by the exception's text: an accounting failure goes to MostraInconsistencias, which records,
 * lists and clears the inconsistencies on the server; other text is kept raw in sMensagemTecnica,
 * translated into the memo and shown modally. InformacoesTecnicas later joins both texts for the
 * clipboard. The OK button, the menu entry and Enter in the memo all end in SpeedButton1Click. The
 * background is a pixmap drawn in code, so its coordinates and the constructor's widget geometry
 * have to change together.
 */
#include "ui/errors/TF_Erro.h"

#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/framework/ToolbarStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

TF_Erro* F_Erro = nullptr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Runs one statement on "Data_Base".
void executa(const QString& sql) {
    // Nothing is caught here: an error thrown by ExecSQL reaches the caller, and
    // MostraInconsistencias stops at that statement.
    db::TQuery query(NomeBanco());
    query.SQL().Add(sql);
    query.ExecSQL();
}

// The window's background artwork, 479 × 208: a navy panel at the left with a warning sign,
// an amber edge, a light header behind the icon and the window's caption, the plate of the OK
// button and a navy frame around the borderless window.
QPixmap fundo() {
    const QColor marinho(0, 0, 128);
    QPixmap imagem(479, 208);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF painel(0, 0, 150, 208);
    QLinearGradient azul(painel.topLeft(), painel.bottomRight());
    azul.setColorAt(0, QColor(32, 64, 150));
    azul.setColorAt(1, QColor(8, 22, 74));
    p.fillRect(painel, azul);
    // The clip keeps the circles and stripes inside the panel; the circle centred at x = 150 with
    // radius 70 would otherwise reach x = 220. It has to be lifted before the amber edge, which
    // starts at x = 150, just outside the panel.
    p.setClipRect(painel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawEllipse(QPointF(10, 200), 95, 95);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(150, 10), 70, 70);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // Each stripe climbs at 45 degrees from the bottom edge to the top. Starting at -208 makes the
    // first one end at (0, 0), so the upper left corner is covered too; the last starts at x =
    // 142.
    for (int x = -208; x < 150; x += 14) {
        p.drawLine(QPointF(x, 208), QPointF(x + 208, 0));
    }
    QPainterPath sinal;
    sinal.moveTo(75, 52);
    sinal.lineTo(122, 138);
    sinal.lineTo(28, 138);
    sinal.closeSubpath();
    p.setPen(QPen(QColor(255, 255, 255, 200), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawPath(sinal);
    p.setPen(QPen(QColor(255, 255, 255, 220), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(75, 82), QPointF(75, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(75, 126), 5, 5);
    p.setClipping(false);
    p.fillRect(QRectF(150, 0, 3, 208), QColor(240, 180, 0));

    QLinearGradient cabecalho(QPointF(0, 0), QPointF(0, 66));
    cabecalho.setColorAt(0, QColor(236, 241, 250));
    cabecalho.setColorAt(1, Qt::white);
    p.fillRect(QRectF(153, 0, 326, 66), cabecalho);
    p.setPen(QPen(QColor(200, 210, 230), 1));
    // A pen one pixel wide centred on 65.5 fills pixel row 65 exactly; on a whole number,
    // antialiasing would smear it over two rows. The ends, 159 and 464, are the memo's left and
    // right edges.
    p.drawLine(QPointF(159, 65.5), QPointF(464, 65.5));
    QFont titulo(QStringLiteral("MS Sans Serif"), 12);
    titulo.setBold(true);
    p.setFont(titulo);
    p.setPen(marinho);
    p.drawText(QRectF(228, 14, 236, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Mensagem"));

    // With its one-pixel outline the plate spans 270 to 370 by 169 to 194, exactly the geometry of
    // SpeedButton1.
    const QRectF placa(270.5, 169.5, 99, 24);
    QLinearGradient botao(placa.topLeft(), placa.bottomLeft());
    botao.setColorAt(0, QColor(246, 248, 252));
    botao.setColorAt(1, QColor(218, 225, 239));
    p.setBrush(botao);
    p.setPen(QPen(QColor(128, 146, 184), 1));
    p.drawRoundedRect(placa, 4, 4);

    // Drawn last, so no other fill covers the frame. Without antialiasing a one-pixel outline
    // extends one pixel past the rectangle's size, so 478 × 207 reaches the last column and row of
    // the 479 × 208 image.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(marinho, 1));
    p.drawRect(QRect(0, 0, 478, 207));
    return imagem;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);

    // Sibling widgets stack in creation order, so the background label must come first or it would
    // cover the others.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(fundo());
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    QPalette marinho;
    marinho.setColor(QPalette::WindowText, QColor(0, 0, 128));
    marinho.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    marinho.setColor(QPalette::Text, QColor(0, 0, 128));
    SpeedButton1 = new controls::TSpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // A click leaves the focus in the memo, where the event filter waits for Enter.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setPalette(marinho);
    QFont negrito = font();
    negrito.setBold(true);
    SpeedButton1->setFont(negrito);
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };

    Memo1 = new controls::TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setPalette(marinho);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // Confines Return to the menu holding the action. Enter in the memo is handled by eventFilter
    // instead.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    toolkit::ConnectHandler(Copiarinformaestcnicas1, &QAction::triggered, this,
                            [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    toolkit::ConnectHandler(Fechar1, &QAction::triggered, this,
                            [this] { SpeedButton1Click(Fechar1); });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
    setFocusProxy(Memo1);
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    const QString mensagem = QString::fromUtf8(E.what());
    // The match is case-sensitive. On this route the memo and sMensagemTecnica keep the texts of
    // the previous failure.
    if (mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        MostraInconsistencias();
        return;
    }
    // Stored before translation and line-break conversion, so the clipboard gets the message as it
    // was raised.
    sMensagemTecnica = mensagem;
    QString legivel = RetornaMensagemErro(mensagem);
    legivel.replace(kCrLf, QStringLiteral("\n"));
    Memo1->setPlainText(legivel);
    if (isVisible()) {
        // Already on screen for an earlier failure: that display shows the new text.
        return;
    }
    CenterOnScreen(this);
    // The window is reused and SpeedButton1Click leaves mrOk in this property; clearing it starts
    // the new display without the old answer.
    setProperty("modalResult", QVariant());
    toolkit::TMessageService::instance().ShowModal(this);
}

void TF_Erro::MostraInconsistencias() {
    // The pieces form one line, so the two leading spaces are what separates BEGIN from the
    // package name. If this block fails, neither the list nor the reset below is reached.
    executa(QStringLiteral("BEGIN") +
            QStringLiteral("  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
            QStringLiteral("END;"));
    // Holds an exception from building, opening or showing the list, so that the window is still
    // released and the server's records are still reset before it is rethrown with its original
    // type.
    std::exception_ptr falha;
    try {
        F_ProcessarContabilizacaoInconsistencia =
            TF_Single_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>();
        if (toolkit::TApplication* aplicacao = toolkit::TApplication::instance()) {
            aplicacao->Own(F_ProcessarContabilizacaoInconsistencia);
        }
        db::TQuery& lista = *F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        lista.Close();
        lista.Open();
        if (lista.RecordCount() > 0) {
            toolkit::TMessageService::instance().ShowModal(F_ProcessarContabilizacaoInconsistencia);
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // The pointer is still null when Create itself threw. deleteLater postpones the destruction to
    // the event loop, while the global is cleared at once so that nothing picks up a window about
    // to go.
    if (F_ProcessarContabilizacaoInconsistencia) {
        F_ProcessarContabilizacaoInconsistencia->deleteLater();
        F_ProcessarContabilizacaoInconsistencia = nullptr;
    }
    executa(QStringLiteral("BEGIN") +
            QStringLiteral("  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
            QStringLiteral("  DELETE QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
            QStringLiteral("END;"));
    if (falha) {
        std::rethrow_exception(falha);
    }
}

void TF_Erro::SpeedButton1Click(QObject*) {
    // The result is set before close(), so it is already there when the window closes.
    setProperty("modalResult", int(toolkit::mrOk));
    close();
}

QString TF_Erro::InformacoesTecnicas() const {
    // The memo separates lines with \n, the clipboard text with \r\n. The raw message is appended
    // unconverted, and the doubled kCrLf leaves a blank line between the two sections.
    QString memo = Memo1->toPlainText();
    memo.replace(QStringLiteral("\n"), kCrLf);
    return QStringLiteral("****** Mensagem Exibida ******") + kCrLf + memo + kCrLf + kCrLf +
           QStringLiteral("****** Mensagem Técnica ******") + kCrLf + sMensagemTecnica + kCrLf;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    QGuiApplication::clipboard()->setText(InformacoesTecnicas());
}

bool TF_Erro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the keypad's. Returning true keeps the key from
        // the memo; other events go on to the base class.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            toolkit::RunHandler(Fechar1, [this] { SpeedButton1Click(Fechar1); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
