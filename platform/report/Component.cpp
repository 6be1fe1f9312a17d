/*
 * Builders that return ready Component values for the common kinds of printable item. They start
 * from make(), which sets kind, name and frame, then add the settings their kind takes and return
 * the result by value. Whatever a builder leaves alone keeps the default from the class
 * declaration, and arguments are stored as given, without checks.
 */
#include "platform/report/Component.h"

#include "platform/report/Layout.h"

namespace report {

namespace {

// A default-constructed component is already visible, left aligned and drawn with a 0.2 mm pen, so
// only what differs has to be set by the callers.
Component make(ComponentKind kind, const QString& name, const QRectF& rect) {
    Component c;
    c.kind = kind;
    c.name = name;
    c.rect = rect;
    return c;
}

} // namespace

Component Component::label(const QString& name, const QString& text, const QRectF& rect,
                           const ReportFont& font, Qt::Alignment alignment) {
    Component c = make(ComponentKind::Label, name, rect);
    c.text = text;
    c.font = font;
    c.alignment = alignment;
    return c;
}

Component Component::dbText(const QString& name, const QString& field, const QRectF& rect,
                            const ReportFont& font, Qt::Alignment alignment,
                            const QString& displayFormat) {
    Component c = make(ComponentKind::DBText, name, rect);
    c.field = field;
    c.font = font;
    c.alignment = alignment;
    c.displayFormat = displayFormat;
    return c;
}

Component Component::memo(const QString& name, const QString& text, const QRectF& rect,
                          const ReportFont& font) {
    Component c = make(ComponentKind::Memo, name, rect);
    c.text = text;
    c.font = font;
    // The member starts as false, so without this the frame would keep its given height.
    // LayoutReader applies the same default to both memo kinds.
    c.stretch = true;
    return c;
}

Component Component::dbMemo(const QString& name, const QString& field, const QRectF& rect,
                            const ReportFont& font) {
    Component c = make(ComponentKind::DBMemo, name, rect);
    c.field = field;
    c.font = font;
    c.stretch = true;
    return c;
}

Component Component::line(const QString& name, const QRectF& rect, LineEdge edge, double penWidth) {
    Component c = make(ComponentKind::Line, name, rect);
    c.edge = edge;
    c.penWidth = penWidth;
    return c;
}

Component Component::shape(const QString& name, const QRectF& rect, const QColor& fill,
                           double penWidth) {
    Component c = make(ComponentKind::Shape, name, rect);
    c.fill = fill;
    // Assigned even when the caller passes no width: the default argument is 0, which replaces the
    // member's 0.2 mm.
    c.penWidth = penWidth;
    return c;
}

// The image itself stays null here and is set later through the picture member.
Component Component::pictureFrame(const QString& name, const QRectF& rect) {
    return make(ComponentKind::Picture, name, rect);
}

Component Component::checkBox(const QString& name, const QString& caption, const QRectF& rect,
                              const ReportFont& font) {
    Component c = make(ComponentKind::CheckBox, name, rect);
    // The caption travels in the text member; the tick stays off until checked is set.
    c.text = caption;
    c.font = font;
    return c;
}

Component Component::systemVariable(const QString& name, SystemVariableKind variable,
                                    const QRectF& rect, const ReportFont& font,
                                    Qt::Alignment alignment, const QString& displayFormat) {
    Component c = make(ComponentKind::SystemVariable, name, rect);
    c.variable = variable;
    c.font = font;
    c.alignment = alignment;
    c.displayFormat = displayFormat;
    return c;
}

Component Component::sum(const QString& name, const QString& field, const QString& resetGroup,
                         const QRectF& rect, const ReportFont& font, const QString& displayFormat,
                         Qt::Alignment alignment) {
    Component c = make(ComponentKind::Sum, name, rect);
    c.field = field;
    c.resetGroup = resetGroup;
    c.font = font;
    c.displayFormat = displayFormat;
    c.alignment = alignment;
    return c;
}

Component Component::subReportOf(const QString& name, std::shared_ptr<Layout> child,
                                 const QRectF& rect) {
    Component c = make(ComponentKind::SubReport, name, rect);
    // The child is held by shared pointer, so copies of this component refer to one and the same
    // Layout, and a change made through one copy shows in the others.
    c.subReport = std::move(child);
    return c;
}

} // namespace report
