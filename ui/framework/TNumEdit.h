#pragma once
// An edit box for one number. The text is the number's only state: Value parses it and writing
// Value rewrites it in fixed notation with Decimals digits. Only what can form a number can be
// typed, the minus key toggles the sign, and while the box does not have the focus it paints
// the value with thousands separators. Leaving it with a value outside [MinValue, MaxValue]
// (both 0: no range) raises OnOutOfRange, or beeps, and keeps the focus. Separators come from
// the module's format settings.
#include "platform/toolkit/controls/ExitHandling.h"
#include "platform/toolkit/controls/TKeyDownTarget.h"

#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit, public controls::TKeyDownTarget {
    Q_OBJECT
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    enum TBorderStyle { bsNone, bsSingle };
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Key as a character (Backspace '\b', Enter '\r'); setting it to a null character swallows
    // it, setting it to another character types that one.
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
    // Key code and modifiers of a key going down; setting Key to 0 swallows it.
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    quint8 Decimals() const { return decimals_; }
    void SetDecimals(quint8 decimals);
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double Value() const;
    void SetValue(double value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool ctl3D);
    QColor Color() const;
    void SetColor(const QColor& color);

    TNotifyEvent OnOutOfRange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;

    // The value as painted while the box does not have the focus.
    QString PaintedText() const;
    // Where that text is drawn inside the box (left edge and top), by the painting rules.
    QPoint PaintedTextOrigin() const;

    // The edit box's own left text margin.
    static constexpr int OwnLeftMargin = 2;

signals:
    // The box refused a key or a value (the system's beep).
    void beeped();

protected:
    void DoKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct PaintArea {
        QRect area;
        int leftMargin;
        int topMargin;
    };
    PaintArea paintArea() const;
    QString fixedText(double value) const;
    void rewriteFromValue();
    void beep();
    bool inRange(double value) const;
    int caretPosition() const;
    bool allSelected() const;
    // The key filter; returns the character to give the edit box, or a null one.
    QChar filterKey(QChar key);
    bool fitsWidth() const;

    TAlignment alignment_ = taRightJustify;
    quint8 decimals_ = 2;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    TBorderStyle borderStyle_ = bsSingle;
    bool ctl3D_ = true;
    bool selectOnMousePress_ = false;
    controls::TEnterExitPairing pairing_;
};
