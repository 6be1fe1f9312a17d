#pragma once
// One printable item of a band: its kind, frame in millimetres (relative to the band's top
// left corner), font and the settings of its kind. Handlers change the run-time properties
// (visible, text, checked, picture) while pages are produced.
#include "platform/report/ReportFont.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

namespace report {

class Layout;

enum class ComponentKind {
    Label,          // fixed text
    DBText,         // a field of a pipeline, through its display format
    Memo,           // fixed text broken at words, the frame stretches with the lines
    DBMemo,         // a field's text broken at words
    Line,           // a rule along one edge of the frame
    Shape,          // a rectangle, outlined and/or filled
    Picture,        // an image stretched to the frame
    CheckBox,       // a drawn box, ticked or not, with its caption to the right
    SystemVariable, // print date/time, page number, page count, "page x of y"
    Sum,            // a running sum of a field, restarted at the breaks of one group
    SubReport,      // a child layout with its own pipeline, printed inside the band
};

enum class SystemVariableKind {
    PrintDate,
    PrintTime,
    PrintDateTime,
    PageNumber,
    PageCount,
    PageSetDesc
};

enum class LineEdge { Top, Bottom, Left, Right };

class Component {
public:
    QString name;
    // What the component stands for, where layouts of one family name it differently (the
    // text of one filter in every layout's header): code finds it by role, not by name.
    QString role;
    ComponentKind kind = ComponentKind::Label;
    QRectF rect; // millimetres, relative to the band
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::black;
    QColor fill;           // invalid: not filled
    double penWidth = 0.2; // millimetres, for lines, shapes and check boxes
    LineEdge edge = LineEdge::Top;

    QString text;          // label text, memo text, check box caption, page description template
    QString pipeline;      // empty: the pipeline of the enclosing (sub-)report
    QString field;         // DBText, DBMemo, Sum
    QString displayFormat; // ",0.00", "#,0.00;-#,0.00", "dd/mm/yyyy", "dd/mm/yyyy hh:mm"
    bool stretch = false;  // memos: the frame grows with the lines

    bool visible = true;
    bool checked = false;
    QImage picture;
    SystemVariableKind variable = SystemVariableKind::PageSetDesc;
    QString resetGroup; // Sum: the group whose breaks restart it; empty: a grand sum
    std::shared_ptr<Layout> subReport;

    // Builders for the common cases; every other setting is a plain member.
    static Component label(const QString& name, const QString& text, const QRectF& rect,
                           const ReportFont& font, Qt::Alignment alignment = Qt::AlignLeft);
    static Component dbText(const QString& name, const QString& field, const QRectF& rect,
                            const ReportFont& font, Qt::Alignment alignment = Qt::AlignLeft,
                            const QString& displayFormat = {});
    static Component memo(const QString& name, const QString& text, const QRectF& rect,
                          const ReportFont& font);
    static Component dbMemo(const QString& name, const QString& field, const QRectF& rect,
                            const ReportFont& font);
    static Component line(const QString& name, const QRectF& rect, LineEdge edge = LineEdge::Top,
                          double penWidth = 0.2);
    static Component shape(const QString& name, const QRectF& rect, const QColor& fill,
                           double penWidth = 0);
    static Component pictureFrame(const QString& name, const QRectF& rect);
    static Component checkBox(const QString& name, const QString& caption, const QRectF& rect,
                              const ReportFont& font);
    static Component systemVariable(const QString& name, SystemVariableKind variable,
                                    const QRectF& rect, const ReportFont& font,
                                    Qt::Alignment alignment = Qt::AlignLeft,
                                    const QString& displayFormat = {});
    static Component sum(const QString& name, const QString& field, const QString& resetGroup,
                         const QRectF& rect, const ReportFont& font, const QString& displayFormat,
                         Qt::Alignment alignment = Qt::AlignRight);
    static Component subReportOf(const QString& name, std::shared_ptr<Layout> child,
                                 const QRectF& rect);
};

} // namespace report
