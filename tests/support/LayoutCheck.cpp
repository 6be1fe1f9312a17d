/*
 * Finds layout faults in a window by measuring its widgets, and clipped text in a table by
 * measuring its cells. The window check walks the widget tree from the top, testing at each level
 * whether children stay inside their parent, overlap a sibling or cut off their caption, and
 * collects a message for each finding. Sizes are taken as they stand, so the layout must be
 * settled before the call. An empty list means that nothing was found.
 */
#include "tests/support/LayoutCheck.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace testsupport {

namespace {

// "F_Erro/Panel1/RadioIdentico" for messages.
QString nome(const QWidget* widget, const QWidget* window) {
    // Climbs from the widget to the window, putting each name in front, so the path reads from the
    // outside in. Unnamed widgets appear under their class name.
    QStringList partes;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        partes.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName());
        if (w == window) {
            break;
        }
    }
    return partes.join(QLatin1Char('/'));
}

QString tamanho(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Qt's own pieces of composite widgets (scroll bars' containers, viewports) are laid out by Qt.
bool interno(const QWidget* widget) {
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

QList<const QWidget*> filhosVisiveis(const QWidget* pai, const QWidget* window) {
    QList<const QWidget*> filhos;
    for (const QObject* objeto : pai->children()) {
        const auto* filho = qobject_cast<const QWidget*>(objeto);
        // isVisibleTo asks whether the child would show if the window did, so the check also works
        // on a window not yet shown. Child dialogs have their own place on the screen and widgets
        // of no area cover nothing, so both are left out.
        if (filho && !filho->isWindow() && filho->isVisibleTo(window) && !filho->size().isEmpty()) {
            filhos << filho;
        }
    }
    return filhos;
}

// The caption as drawn: a single '&' marks the mnemonic and takes no room.
QString semMnemonico(const QString& texto) {
    QString limpo;
    for (int i = 0; i < texto.size(); ++i) {
        // Skips the '&' and keeps the character after it: "&Ok" gives "Ok" and "A&&B" gives "A&B".
        // A '&' at the very end has nothing to mark and stays.
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size()) {
            ++i;
        }
        limpo += texto[i];
    }
    return limpo;
}

QString legenda(const QWidget* widget, const QString& texto, const QSize& precisa,
                const QSize& tem) {
    return QStringLiteral("caption \"%1\" of %2 needs %3, has %4")
        .arg(texto, widget->objectName(), tamanho(precisa), tamanho(tem));
}

// Returns a message when the caption needs more room than the widget has, and nothing when it fits
// or the widget is of a kind not measured here. Each kind has its own rule, as the room around the
// text differs.
std::optional<QString> legendaCortada(const QWidget* widget) {
    const QFontMetrics fm(widget->font());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            return {};
        }
        const int m = label->margin();
        const QRect area = label->contentsRect().adjusted(m, m, -m, -m);
        QSize precisa;
        if (label->wordWrap()) {
            // The text wraps to the width it has, so only the height can fall short.
            // heightForWidth includes frame and margin, which are taken off again: a label 40 high
            // with an area of 36 and a result of 50 needs 46.
            precisa = QSize(area.width(), label->heightForWidth(label->width()) -
                                              (label->height() - area.height()));
        } else if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())) {
            // Font metrics would measure the tags as text, so the label's own size hint is used,
            // less its frame and margin.
            precisa = label->sizeHint() - (label->size() - area.size());
        } else {
            precisa = fm.size(Qt::TextShowMnemonic, label->text());
        }
        if (precisa.width() > area.width() || precisa.height() > area.height()) {
            return legenda(widget, label->text(), precisa, area.size());
        }
        return {};
    }
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
        const auto* botao = static_cast<const QAbstractButton*>(widget);
        // The hint includes the indicator and its gap, so it is compared with the whole button,
        // not with a text area.
        const QSize precisa = botao->sizeHint();
        if (precisa.width() > botao->width() || precisa.height() > botao->height()) {
            return legenda(widget, botao->text(), precisa, botao->size());
        }
        return {};
    }
    if (const auto* botao = qobject_cast<const QToolButton*>(widget)) {
        // A missing text or icon is QSize(), which is -1 by -1, so it never wins a maximum against
        // a part that is there.
        const QSize texto = botao->text().isEmpty()
                                ? QSize()
                                : fm.size(Qt::TextShowMnemonic, semMnemonico(botao->text()));
        const QSize icone = botao->icon().isNull() ? QSize() : botao->iconSize();
        QSize precisa;
        switch (botao->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly:
            precisa = icone;
            break;
        case Qt::ToolButtonTextOnly:
            precisa = texto;
            break;
        case Qt::ToolButtonTextBesideIcon:
            precisa =
                QSize(icone.width() + 2 + texto.width(), std::max(icone.height(), texto.height()));
            break;
        // Text under the icon, and any other style. An icon of 16x16 over text of 30x15, with
        // ascent 12 and capital height 9, needs 30 by 16 + 15 - 3 = 28.
        default:
            // The room of the font above its capitals may lie under the glyph.
            precisa = QSize(std::max(icone.width(), texto.width()),
                            icone.height() + texto.height() - (fm.ascent() - fm.capHeight()));
            break;
        }
        // One pixel of air at each side.
        precisa += QSize(2, 0);
        if (precisa.width() > botao->width() || precisa.height() > botao->height()) {
            return legenda(widget, botao->text(), precisa, botao->size());
        }
        return {};
    }
    if (const auto* botao = qobject_cast<const QPushButton*>(widget)) {
        const QSize texto = fm.size(Qt::TextShowMnemonic, semMnemonico(botao->text()));
        // An icon adds its width and a gap of 4, and the sides take 8: text 40 wide with an icon
        // of 16 needs 40 + 20 + 8 = 68. The icon's height is not looked at.
        const int icone = botao->icon().isNull() ? 0 : botao->iconSize().width() + 4;
        const QSize precisa(texto.width() + icone + 8, texto.height());
        if (precisa.width() > botao->width() || precisa.height() > botao->height()) {
            return legenda(widget, botao->text(), precisa, botao->size());
        }
        return {};
    }
    if (const auto* grupo = qobject_cast<const QGroupBox*>(widget)) {
        const QSize precisa(fm.horizontalAdvance(semMnemonico(grupo->title())) + 12, fm.height());
        // Only the width decides; the height serves the message.
        if (!grupo->title().isEmpty() && precisa.width() > grupo->width()) {
            return legenda(widget, grupo->title(), precisa, grupo->size());
        }
        return {};
    }
    if (const auto* lista = qobject_cast<const QComboBox*>(widget)) {
        // The style tells how much room is left for text beside the arrow and the frame. initFrom
        // fills in just the general widget state, so the fields special to a combo box are set by
        // hand.
        QStyleOptionComboBox opcao;
        opcao.initFrom(lista);
        opcao.editable = lista->isEditable();
        opcao.frame = lista->hasFrame();
        const QRect campo = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcao,
                                                           QStyle::SC_ComboBoxEditField, lista);
        // Goes through all items, not just the current one, since another may be chosen later. The
        // first that does not fit is reported.
        for (int i = 0; i < lista->count(); ++i) {
            const QString item = lista->itemText(i);
            const QSize precisa(fm.horizontalAdvance(item), fm.height());
            if (precisa.width() > campo.width() || precisa.height() > campo.height()) {
                return legenda(widget, item, precisa, campo.size());
            }
        }
        return {};
    }
    return {};
}

void examina(const QWidget* pai, const QWidget* window, const QStringList& fundos,
             QStringList& problemas) {
    const QList<const QWidget*> filhos = filhosVisiveis(pai, window);
    // Whatever lies in a scroll area's viewport scrolls, so it may be larger than the viewport.
    const bool rola = pai->objectName() == QLatin1String("qt_scrollarea_viewport");
    for (int i = 0; i < filhos.size(); ++i) {
        const QWidget* a = filhos[i];
        // A child's geometry is in its parent's coordinates, as is rect(): a child at x 90 and 20
        // wide ends at 110 and sticks out of a parent 100 wide.
        if (!rola && !interno(a) && !pai->rect().contains(a->geometry())) {
            problemas << QStringLiteral("%1 at (%2,%3) %4 sticks out of its parent's %5")
                             .arg(nome(a, window))
                             .arg(a->x())
                             .arg(a->y())
                             .arg(tamanho(a->size()), tamanho(pai->size()));
        }
        // Starting after i compares each pair once, so an overlap is not reported twice.
        for (int j = i + 1; j < filhos.size(); ++j) {
            const QWidget* b = filhos[j];
            if (fundos.contains(a->objectName()) || fundos.contains(b->objectName()) ||
                (interno(a) && interno(b))) {
                continue;
            }
            // Touching is no overlap: a widget at x 0 and 10 wide does not intersect one at x 10.
            if (a->geometry().intersects(b->geometry())) {
                problemas << QStringLiteral("%1 overlaps %2").arg(nome(a, window), nome(b, window));
            }
        }
        if (std::optional<QString> cortada = legendaCortada(a)) {
            // The message names the widget itself, so the path in front stops at its parent.
            problemas << nome(a->parentWidget(), window) + QStringLiteral(": ") + *cortada;
        }
        // Goes into Qt's own pieces as well, because a scroll area's viewport holds the window's
        // widgets.
        examina(a, window, fundos, problemas);
    }
}

} // namespace

// The window is only the starting point: its descendants are checked, not its own caption.
QStringList LayoutProblems(const QWidget* window, const QStringList& backgrounds) {
    QStringList problemas;
    examina(window, window, backgrounds, problemas);
    return problemas;
}

// Checks only the rows now within the viewport, so the result depends on the grid's height and
// scroll position. Columns listed in mayElide, by index, may cut their text.
QStringList ClippedCells(const QTableView* grid, const QList<int>& mayElide) {
    QStringList problemas;
    const QAbstractItemModel* modelo = grid->model();
    if (!modelo) {
        return problemas;
    }
    const QFontMetrics fm(grid->font());
    // The item delegate leaves the focus frame's margin plus one pixel at each side; the grid
    // line takes one more.
    const int margem =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
        (grid->showGrid() ? 1 : 0);
    // rowAt gives -1 where there is no row. At the top that becomes 0; at the bottom it means the
    // rows end above the edge, so the last row of the model is taken. An empty model gives 0 to -1
    // and the loop does not run.
    const int primeira = std::max(0, grid->rowAt(0));
    int ultima = grid->rowAt(grid->viewport()->height() - 1);
    if (ultima < 0) {
        ultima = modelo->rowCount() - 1;
    }
    for (int linha = primeira; linha <= ultima; ++linha) {
        if (grid->rowHeight(linha) < fm.height()) {
            problemas << QStringLiteral("row %1 is %2 high, its text needs %3")
                             .arg(linha)
                             .arg(grid->rowHeight(linha))
                             .arg(fm.height());
        }
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
            if (grid->isColumnHidden(coluna) || mayElide.contains(coluna)) {
                continue;
            }
            const QString texto = modelo->index(linha, coluna).data(Qt::DisplayRole).toString();
            // With a focus margin of 2 and the grid line shown, margem is 2 * 3 + 1 = 7, so text
            // 50 wide needs a column of 57.
            const int precisa = fm.horizontalAdvance(texto) + margem;
            if (precisa > grid->columnWidth(coluna)) {
                problemas << QStringLiteral("cell (%1,%2) \"%3\" needs %4 px, its column has %5")
                                 .arg(linha)
                                 .arg(coluna)
                                 .arg(texto)
                                 .arg(precisa)
                                 .arg(grid->columnWidth(coluna));
            }
        }
    }
    return problemas;
}

} // namespace testsupport
