#include "ui/errors/TF_Erro.h"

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
#include <QStyle>

TF_Erro* F_Erro = nullptr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Runs one statement on "Data_Base".
void executa(const QString& sql) {
    db::TQuery query(QStringLiteral("Data_Base"));
    query.SQL().Add(sql);
    query.ExecSQL();
}

// The window's background: white with a navy frame and a light band behind the message.
QPixmap fundo() {
    QPixmap imagem(479, 208);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.fillRect(QRect(150, 0, 329, 208), QColor(240, 244, 250));
    pintor.setPen(QPen(QColor(0, 0, 128), 2));
    pintor.drawRect(QRect(1, 1, 477, 206));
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
    Memo1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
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
    if (mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        MostraInconsistencias();
        return;
    }
    sMensagemTecnica = mensagem;
    QString legivel = MensagemLegivel(mensagem);
    legivel.replace(kCrLf, QStringLiteral("\n"));
    Memo1->setPlainText(legivel);
    if (isVisible()) {
        // Already on screen for an earlier failure: that display shows the new text.
        return;
    }
    CenterOnScreen(this);
    setProperty("modalResult", QVariant());
    toolkit::TMessageService::instance().ShowModal(this);
}

QString TF_Erro::MensagemLegivel(const QString& mensagem) {
    try {
        db::TQuery query(QStringLiteral("Data_Base"));
        query.SQL().Add(
            QStringLiteral("select quira.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        query.ParamByName(QStringLiteral("1")).SetAsString(mensagem);
        query.Open();
        return query.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception&) {
        // Without the server's text (no database, a failing routine) the raw message is still
        // better than losing the failure.
        return mensagem;
    }
}

void TF_Erro::MostraInconsistencias() {
    executa(QStringLiteral("BEGIN") +
            QStringLiteral("  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
            QStringLiteral("END;"));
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
    setProperty("modalResult", int(toolkit::mrOk));
    close();
}

QString TF_Erro::InformacoesTecnicas() const {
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
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            toolkit::RunHandler(Fechar1, [this] { SpeedButton1Click(Fechar1); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
