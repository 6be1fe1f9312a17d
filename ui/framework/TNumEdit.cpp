/*
 * Implements a numeric edit box whose text is the only store of the number: Value parses it and
 * SetValue writes it with the fixed count of decimals. A key press is turned into a character,
 * offered to OnKeyPress, checked by filterKey and only then applied to the text. With focus the
 * box shows the raw text; without focus it paints the formatted value itself. Leaving checks the
 * range and takes the focus back when the value is outside it. The pairing object keeps enter and
 * exit events matched across such returns.
 */
#include "ui/framework/TNumEdit.h"

#include "platform/db/Formatting.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/controls/ExitHandling.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

const QChar kBackspace(u'\b');
// These are the control characters of Ctrl+C, Ctrl+V and Ctrl+X, the letter's place in the
// alphabet, as computed in characterOf.
const QChar kCopy(3);
const QChar kPaste(22);
const QChar kCut(24);
// The filter handled the key itself (no beep, nothing typed).
const QChar kSwallowed(0xFFFF);

QChar decimalSeparator() {
    return db::formatSettings().DecimalSeparator;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The character a key types, as the key filter sees it; null for keys that only move or edit
// (arrows, Home, Delete, Tab ...), which the edit box handles unfiltered.
QChar characterOf(const QKeyEvent* event) {
    // Tested before the key switch because a platform may bind other keys to these actions:
    // Shift+Delete can mean cut, and the Key_Delete case below would return null for it.
    if (event->matches(QKeySequence::Copy)) {
        return kCopy;
    }
    if (event->matches(QKeySequence::Paste)) {
        return kPaste;
    }
    if (event->matches(QKeySequence::Cut)) {
        return kCut;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QLatin1Char('\r');
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z) {
        // Ctrl with a letter gives 1 to 26, so Ctrl+H gives 8 and acts as a backspace. Letters
        // without a meaning in filterKey are refused there with a beep.
        return QChar(event->key() - Qt::Key_A + 1);
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint()) {
        return text.front();
    }
    return {};
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    SetAlignment(taRightJustify);
    // Fires for changes made by code as well as by typing. A key for which filterKey first
    // shortens the text and the character is then inserted raises OnChange twice, the first time
    // with the intermediate text.
    connect(this, &QLineEdit::textChanged, this, [this] {
        toolkit::RunHandler(this, [this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

void TNumEdit::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    Qt::Alignment horizontal = alignment == taLeftJustify    ? Qt::AlignLeft
                               : alignment == taRightJustify ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
    setAlignment(horizontal | Qt::AlignVCenter);
    if (hasFocus()) {
        selectAll();
    }
    update();
}

void TNumEdit::SetDecimals(quint8 decimals) {
    // Reads the value before the count changes, then rewrites the text. Rounding is lasting: 1.26
    // set to one decimal becomes 1.3, and going back to two gives 1.30.
    double value = Value();
    decimals_ = decimals;
    SetValue(value);
}

void TNumEdit::SetShowSeparator(bool show) {
    // Affects only the text painted without focus; the edited text never gets thousands separators
    // from here.
    if (show != showSeparator_) {
        showSeparator_ = show;
        update();
    }
}

void TNumEdit::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    setFrame(style == bsSingle);
    update();
}

void TNumEdit::SetCtl3D(bool ctl3D) {
    ctl3D_ = ctl3D;
    update();
}

QColor TNumEdit::Color() const {
    return palette().color(QPalette::Base);
}

void TNumEdit::SetColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

// Reads the number leniently: digits and the first decimal separator count, everything else is
// skipped. With a comma as separator, "-1.234,50" collects "01234,50" and gives -1234.5.
double TNumEdit::Value() const {
    const QString current = text();
    // A text equal to the object name is no input; without this test a box named "NumEdit1"
    // showing its own name would read as 1.
    if (!objectName().isEmpty() && current == objectName()) {
        return 0;
    }
    const QChar separator = decimalSeparator();
    // The leading zero makes an empty text, or one starting with the separator, parse as a number:
    // ",5" becomes "0,5".
    QString number = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : current) {
        if (isDigit(c)) {
            number += c;
        } else if (c == separator && !hasSeparator) {
            number += c;
            hasSeparator = true;
        }
    }
    QString digits = number;
    if (digits.endsWith(separator)) {
        // A separator just typed has no decimals yet, so "12," is read as 12.
        digits.chop(1);
    }
    double value = 0;
    if (!db::TryStrToFloat(digits, value)) {
        value = 0;
    }
    // A lone minus collects nothing beyond the initial zero and stays plain 0 instead of negative
    // zero.
    if (number != QLatin1String("0") && current.startsWith(QLatin1Char('-'))) {
        value = -value;
    }
    return value;
}

QString TNumEdit::fixedText(double value) const {
    QString text = QString::number(value, 'f', decimals_);
    // Drops the sign when no digit other than zero is left after rounding: -0.004 with two
    // decimals gives "-0.00", which becomes "0.00".
    if (text.startsWith(QLatin1Char('-')) &&
        text.indexOf(QRegularExpression(QStringLiteral("[1-9]"))) < 0) {
        text.remove(0, 1);
    }
    return text.replace(QLatin1Char('.'), decimalSeparator());
}

void TNumEdit::SetValue(double value) {
    setText(fixedText(value));
    if (hasFocus()) {
        selectAll();
    }
    update();
}

void TNumEdit::rewriteFromValue() {
    SetValue(Value());
}

QString TNumEdit::PaintedText() const {
    if (!showSeparator_) {
        return fixedText(Value());
    }
    // With two decimals the format is "#,##0.00"; with none it has no decimal part.
    QString format = QStringLiteral("#,##0");
    if (decimals_ > 0) {
        format += QLatin1Char('.') + QString(decimals_, QLatin1Char('0'));
    }
    return db::FormatFloat(format, Value());
}

bool TNumEdit::inRange(double value) const {
    // Both limits at 0 mean no limit. Otherwise both ends are included, so limits 1 and 10 accept
    // 1 and 10 but refuse 0.
    return (minValue_ == 0 && maxValue_ == 0) || (minValue_ <= value && value <= maxValue_);
}

void TNumEdit::beep() {
    QApplication::beep();
    emit beeped();
}

int TNumEdit::caretPosition() const {
    // With a selection the cursor may stand at either end, so the start is used: that is where
    // typed text will go.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::allSelected() const {
    // Also true for an empty box, where both lengths are 0; filterKey relies on that to let a
    // first minus or separator through.
    return selectedText().length() == text().length();
}

bool TNumEdit::fitsWidth() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    int available =
        contents.width() - textMargins().left() - textMargins().right() - 2 * OwnLeftMargin;
    return fontMetrics().horizontalAdvance(text()) <= available;
}

// Decides what a key does. A null result makes keyPressEvent beep, kSwallowed means the key was
// dealt with here, and any other result is still to be applied by the caller. Some branches change
// the text first to make room.
QChar TNumEdit::filterKey(QChar key) {
    const QChar separator = decimalSeparator();
    // Comma and point both stand for the decimal separator in use, so either key on the keyboard
    // works.
    if (key == QLatin1Char(',') || key == QLatin1Char('.')) {
        key = separator;
    }
    const bool backspace = key == kBackspace;
    const bool copyOrCut = key == kCopy || key == kCut;
    if (!(backspace || copyOrCut || key == kPaste || key == QLatin1Char('-') || key == separator ||
          isDigit(key))) {
        return {};
    }
    const int caret = caretPosition();
    const bool selected = hasSelectedText();
    const bool whole = allSelected();
    // Nothing may be typed in front of the minus sign.
    if (Value() < 0 && caret == 0 && !selected && key != QLatin1Char('-')) {
        return {};
    }
    if (key == separator && decimals_ == 0) {
        return {};
    }
    if (key == QLatin1Char('-')) {
        // The box is empty or wholly selected, so the minus starts a new number. In all other
        // cases the key toggles the sign.
        if (whole) {
            return key;
        }
        QString current = text();
        const double value = Value();
        if (value < 0) {
            current.remove(0, 1);
        } else if (value > 0) {
            current.prepend(QLatin1Char('-'));
        } else {
            // Zero has no sign to toggle; the key is dropped without a beep.
            return kSwallowed;
        }
        const int moved = current.length() - text().length();
        setText(current);
        // Keeps the caret beside the same digit: "12,50" with the caret at 2 becomes "-12,50" with
        // the caret at 3. The lower bound covers removing the sign with the caret at 0.
        setCursorPosition(qMax(0, caret + moved));
        return kSwallowed;
    }
    if (key == separator) {
        const int at = text().indexOf(separator);
        if (at >= 0 && !whole) {
            // There can be only one separator, so typing another jumps behind the existing one.
            setCursorPosition(at + 1);
            return kSwallowed;
        }
        if (!whole && text().length() - caret > decimals_) {
            // Digits behind the new separator become decimals, so the surplus is cut. With two
            // decimals, "12345" and the caret at 2 is cut to "1234", and the separator then makes
            // "12,34".
            setText(text().left(caret + decimals_));
            setCursorPosition(caret);
        }
        return key;
    }
    // A full decimal part keeps its length: the typed digit replaces the last one, and nothing
    // is typed at its end. Copy and cut type nothing, so they are left alone.
    if (!backspace && !copyOrCut) {
        const QString current = text();
        const int at = current.indexOf(separator);
        if (at >= 0 && caret > at && !selected && current.length() - at - 1 >= decimals_) {
            if (caret >= current.length()) {
                return {};
            }
            // With two decimals, typing 9 at position 3 of "12,34" shortens the text to "12,3" and
            // the insertion gives "12,93". setText moves the caret to the end, so it has to be put
            // back.
            setText(current.left(current.length() - 1));
            setCursorPosition(caret);
        }
    }
    return key;
}

void TNumEdit::DoKeyDown(int& key, Qt::KeyboardModifiers shift) {
    toolkit::RunHandler(this, [&] {
        if (OnKeyDown) {
            // The handler receives the key by reference, so a change it makes reaches the caller.
            OnKeyDown(this, key, shift);
        }
    });
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    // Key events are often built at one address one after the other: once this press is
    // handled its key down must not count as done for the next one.
    struct ForgetAtEnd {
        TNumEdit* edit;
        ~ForgetAtEnd() { edit->ForgetKeyDown(); }
    } forgetAtEnd{this};
    // When this returns false the press ends here, with nothing typed and the event accepted so it
    // does not go on to the parent.
    if (!KeyDownOnce(event)) {
        event->accept();
        return;
    }
    QChar key = characterOf(event);
    // A read-only box only moves, selects and copies, as a plain edit box does.
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    toolkit::RunHandler(this, [&] {
        if (OnKeyPress) {
            OnKeyPress(this, key);
        }
    });
    // OnKeyPress can replace the key, or set it to null to cancel it silently.
    if (key.isNull()) {
        return;
    }
    // Taken before filterKey, which may already shorten the text; a refusal below then restores
    // the state from before the key.
    const QString before = text();
    const int beforeCursor = cursorPosition();
    const int beforeStart = selectionStart();
    const int beforeLength = selectionLength();
    const QChar result = filterKey(key);
    if (result.isNull()) {
        beep();
        return;
    }
    if (result == kSwallowed) {
        return;
    }
    if (result == kBackspace) {
        backspace();
    } else if (result == kCopy) {
        copy();
    } else if (result == kCut) {
        cut();
    } else {
        if (result == kPaste) {
            paste();
        } else {
            insert(QString(result));
        }
        // Only a longer text is checked, so a digit that replaces a decimal, or a key that
        // shortens the text, is not refused for its width.
        if (text().length() > before.length() && !fitsWidth()) {
            // The box does not scroll: what does not fit is refused.
            setText(before);
            // selectionStart is -1 when nothing was selected; in that case only the caret is
            // restored.
            if (beforeStart >= 0) {
                setSelection(beforeStart, beforeLength);
            } else {
                setCursorPosition(beforeCursor);
            }
            beep();
        }
    }
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    ForgetKeyDown();
    const controls::TFocusArrival arrival = pairing_.Arrive(*event);
    // Focus that merely passes through leaves the text alone and raises no OnEnter.
    if (arrival == controls::TFocusArrival::Passing) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Brings the text to the fixed count of decimals before editing starts: with two decimals,
    // "1,5" becomes "1,50".
    rewriteFromValue();
    QLineEdit::focusInEvent(event);
    if (arrival == controls::TFocusArrival::Entered) {
        toolkit::RunHandler(this, [this] {
            if (OnEnter) {
                OnEnter(this);
            }
        });
    }
    selectAll();
    // The press that gave the focus arrives after this event and would clear the selection, so
    // mousePressEvent is told to select again.
    selectOnMousePress_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    ForgetKeyDown();
    QLineEdit::focusOutEvent(event);
    // The unfocused box is painted differently, so it has to be redrawn even when the text did not
    // change.
    update();
    // No exit without an enter: a focus that only passed through the box (another control
    // taking it back during its own exit handling) leaves no input to check.
    if (!pairing_.Leave(*event)) {
        return;
    }
    // OnExit runs only for a value in range; otherwise OnOutOfRange, or a beep when it is not set,
    // takes its place.
    if (inRange(Value())) {
        controls::RunExitHandler(this, [this] {
            if (OnExit) {
                OnExit(this);
            }
        });
        return;
    }
    controls::RunExitHandler(this, [this] {
        if (OnOutOfRange) {
            OnOutOfRange(this);
        } else {
            beep();
        }
    });
    {
        // Marks the returning focus as a reclaim for just this call; the scope ends before the
        // pairing is told, and the bad input is then selected for retyping.
        controls::TFocusReclaim reclaim;
        setFocus(Qt::OtherFocusReason);
    }
    pairing_.Reclaimed();
    selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    const bool select = selectOnMousePress_;
    selectOnMousePress_ = false;
    QLineEdit::mousePressEvent(event);
    if (select && event->button() == Qt::LeftButton) {
        selectAll();
    }
}

TNumEdit::PaintArea TNumEdit::paintArea() const {
    // Without a border the whole widget is the area. A 3D frame insets it by the style's frame
    // width and adds 1 to the margins, while a flat border insets it by 1 and adds 2.
    PaintArea result{rect(), OwnLeftMargin, 0};
    if (borderStyle_ == bsSingle) {
        int border = 2;
        if (ctl3D_) {
            QStyleOptionFrame option;
            initStyleOption(&option);
            int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
            result.area.adjust(frame, frame, -frame, -frame);
            border = 1;
        } else {
            result.area.adjust(1, 1, -1, -1);
        }
        result.leftMargin += border;
        result.topMargin = border;
    }
    return result;
}

QPoint TNumEdit::PaintedTextOrigin() const {
    const PaintArea pa = paintArea();
    const int width = fontMetrics().horizontalAdvance(PaintedText());
    const int left = pa.area.x();
    const int right = pa.area.x() + pa.area.width(); // one past the last pixel
    int x = left + pa.leftMargin;
    if (alignment_ == taRightJustify) {
        // With an area starting at 2 and 96 wide, right is 98; a margin of 3 and a text 30 wide
        // give x = 98 - 3 - 1 - 30 = 64. Centred, it would be (2 + 98 - 30) / 2 = 35.
        x = right - pa.leftMargin - 1 - width;
    } else if (alignment_ == taCenter) {
        x = (left + right - width) / 2;
    }
    return {x, pa.area.y() + pa.topMargin};
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    // While editing, the base class paints the raw text with caret and selection; the formatted
    // text would not match the caret positions.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const PaintArea pa = paintArea();
    if (borderStyle_ == bsSingle && ctl3D_) {
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    }
    // Painted after the 3D panel; the area is inset by the frame, so the fill leaves the frame
    // visible.
    painter.fillRect(pa.area, Color());
    if (borderStyle_ == bsSingle && !ctl3D_) {
        painter.setPen(palette().color(QPalette::WindowText));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
        // reduced to keep it inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QString shown = PaintedText();
    const QPoint origin = PaintedTextOrigin();
    painter.setFont(font());
    // The active colour group is used for an enabled box even in an inactive window, so its text
    // does not change colour there.
    painter.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::Text)
                               : palette().color(QPalette::Disabled, QPalette::Text));
    // Limits the text to the inner area, so a value too long for the box does not run over the
    // border.
    painter.setClipRect(pa.area);
    const QFontMetrics metrics(font());
    painter.drawText(
        QRect(origin.x(), origin.y(), metrics.horizontalAdvance(shown) + 8, metrics.height()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}
