/*
 * Turns JSON text into Layout objects in two stages. Resolver works on plain JSON and merges
 * fragments and earlier layouts into one self-contained object; Builder then reads that object
 * into typed members and rejects unknown keys. LayoutReader::read() runs both stages for one
 * layout after the other in file order, and hands each resolved layout back to the Resolver so
 * that later ones can build on it. Errors from either stage leave through fail() as an exception,
 * so a caller gets all the layouts or none.
 */
#include "platform/report/LayoutReader.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace report {

namespace {

// The place is a path grown on the way down, which makes messages such as: a.json:
// layouts[0].detail.components[4]: unknown key "txt". Being noreturn, it lets choice() and
// LayoutReader::take() end without a return value.
[[noreturn]] void fail(const QString& where, const QString& message) {
    throw EReportError(QStringLiteral("%1: %2").arg(where, message).toStdString());
}

// JSON-level composition before typed reading. compose() lays an object over a base: "use"
// starts from a fragment or an earlier layout, "components" and "groups" merge by name,
// "include" appends component-list fragments, "remove" drops components by name, nested
// objects compose key by key, anything else replaces.
class Resolver {
public:
    explicit Resolver(QJsonObject fragments) : fragments_(std::move(fragments)) {}

    // Expects an already resolved layout. A second layout with the same name replaces the first
    // for those that follow.
    void addLayout(const QString& name, const QJsonObject& layout) {
        layouts_.insert(name, layout);
    }

    // The steps run in a fixed order: use, components, include, remove, then the remaining keys.
    // With A and B in the base, an object that changes A, includes C and removes B ends with the
    // new A followed by C. Because remove comes last of the list steps, it also drops components
    // that the same object has just added or included.
    QJsonObject compose(QJsonObject base, const QJsonObject& over, const QString& where,
                        int depth = 0) {
        // Stops a fragment that uses itself, directly or through others, before it exhausts the
        // stack. Each use, each nested object and each merged list item adds one level, so
        // ordinary nesting counts towards the 32 as well.
        if (depth > 32) {
            fail(where, QStringLiteral("fragments nested too deep or used in a cycle"));
        }
        if (over.contains(QLatin1String("use"))) {
            const QString name = over.value(QLatin1String("use")).toString();
            QJsonValue fragment = fragments_.value(name);
            // A fragment hides a layout of the same name. Only layouts that come earlier in the
            // file are known here, so a reference to a later one fails below.
            if (fragment.isUndefined() && layouts_.contains(name)) {
                fragment = layouts_.value(name);
            }
            if (!fragment.isObject()) {
                fail(where, QStringLiteral("no fragment or layout \"%1\"").arg(name));
            }
            // This replaces the base passed in instead of adding to it: a nested object with its
            // own "use" starts from that fragment and drops what it would have inherited.
            // Composing the fragment over an empty object resolves the directives inside it too.
            base =
                compose(QJsonObject(), fragment.toObject(), where + " (" + name + ')', depth + 1);
        }
        const QString components = QStringLiteral("components");
        if (over.contains(components)) {
            base.insert(components, mergeByName(base.value(components).toArray(),
                                                over.value(components).toArray(),
                                                where + ".components", depth));
        }
        // Runs after the object's own components are in place, so an included component with the
        // same name as one of them is laid over it and its keys win.
        if (over.contains(QLatin1String("include"))) {
            base.insert(components,
                        mergeByName(base.value(components).toArray(),
                                    included(over.value(QLatin1String("include")), where),
                                    where + ".include", depth));
        }
        if (over.contains(QLatin1String("remove"))) {
            base.insert(components, removed(base.value(components).toArray(),
                                            over.value(QLatin1String("remove")).toArray()));
        }
        for (auto it = over.begin(); it != over.end(); ++it) {
            const QString key = it.key();
            // These four have been dealt with above. Copying them would leave them in the result,
            // where Builder would reject "use", "include" and "remove" as unknown keys and the
            // merged component list would be overwritten by the raw one.
            if (key == QLatin1String("use") || key == components ||
                key == QLatin1String("include") || key == QLatin1String("remove")) {
                continue;
            }
            if (key == QLatin1String("groups")) {
                // Merging by name lets a layout change one inherited group and keep the others. A
                // group with a new name goes to the end, which makes it the innermost.
                base.insert(key, mergeByName(base.value(key).toArray(), it.value().toArray(),
                                             where + ".groups", depth));
            } else if (it.value().isObject()) {
                // A base value that is not an object counts as empty here. An override of {"size":
                // 9} on an inherited font "8 bold" therefore gives size 9 and loses the bold.
                base.insert(key, compose(base.value(key).toObject(), it.value().toObject(),
                                         where + '.' + key, depth + 1));
            } else {
                // Arrays other than the lists above are replaced whole, so an override of "rect"
                // or "margins" has to state all four numbers.
                base.insert(key, it.value());
            }
        }
        return base;
    }

private:
    // Lays each item over the base entry with the same name, or appends it when there is none. A
    // replaced entry keeps its position, so overriding a component does not change the order of
    // the list. Items merged earlier in the same call are already in the base, so two items with
    // one name end up as a single entry.
    QJsonArray mergeByName(QJsonArray base, const QJsonArray& over, const QString& where,
                           int depth) {
        for (qsizetype i = 0; i < over.size(); ++i) {
            const QJsonObject item = over.at(i).toObject();
            const QString name = item.value(QLatin1String("name")).toString();
            const QString path = QStringLiteral("%1[%2]").arg(where).arg(i);
            qsizetype found = -1;
            // An item without a name matches nothing and is always appended. The search runs to
            // the end, so among base entries with equal names the last one is taken.
            for (qsizetype j = 0; j < base.size() && !name.isEmpty(); ++j) {
                if (base.at(j).toObject().value(QLatin1String("name")).toString() == name) {
                    found = j;
                }
            }
            if (found < 0) {
                // New items pass through compose() as well, because they may carry a "use" of
                // their own that has to be resolved.
                base.append(compose(QJsonObject(), item, path, depth + 1));
            } else {
                base.replace(found, compose(base.at(found).toObject(), item, path, depth + 1));
            }
        }
        return base;
    }

    // Accepts a fragment name, an object with "fragment", "left" and "top", or an array mixing
    // both, and returns the components of the named fragments in that order. Only fragments that
    // are arrays qualify; earlier layouts are not searched.
    QJsonArray included(const QJsonValue& value, const QString& where) const {
        QJsonArray result;
        const QJsonArray list = value.isArray() ? value.toArray() : QJsonArray{value};
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue entry = list.at(i);
            // For a plain string this is an empty object, so both offsets below come out as 0.
            const QJsonObject placed = entry.toObject();
            const QString name = entry.isString()
                                     ? entry.toString()
                                     : placed.value(QLatin1String("fragment")).toString();
            const double left = placed.value(QLatin1String("left")).toDouble(0);
            const double top = placed.value(QLatin1String("top")).toDouble(0);
            const QJsonValue fragment = fragments_.value(name);
            if (!fragment.isArray()) {
                fail(QStringLiteral("%1.include[%2]").arg(where).arg(i),
                     QStringLiteral("no component list fragment \"%1\"").arg(name));
            }
            for (const QJsonValue& c : fragment.toArray()) {
                QJsonObject component = c.toObject();
                QJsonArray rect = component.value(QLatin1String("rect")).toArray();
                // Moves the frame without resizing it: [10, 2, 30, 5] placed with left 5 and top 1
                // becomes [15, 3, 30, 5]. This works on a copy, so the same fragment can be
                // included again at another place.
                if (rect.size() == 4) {
                    rect.replace(0, rect.at(0).toDouble() + left);
                    rect.replace(1, rect.at(1).toDouble() + top);
                    component.insert(QStringLiteral("rect"), rect);
                }
                result.append(component);
            }
        }
        return result;
    }

    // Drops every component whose name is listed and keeps the order of the rest. A listed name
    // that matches nothing is ignored without an error.
    static QJsonArray removed(const QJsonArray& base, const QJsonArray& names) {
        QSet<QString> drop;
        for (const QJsonValue& name : names) {
            drop.insert(name.toString());
        }
        QJsonArray result;
        for (const QJsonValue& c : base) {
            if (!drop.contains(c.toObject().value(QLatin1String("name")).toString())) {
                result.append(c);
            }
        }
        return result;
    }

    // Kept as written in the file; their directives are resolved anew each time one is used.
    QJsonObject fragments_;
    // Resolved layouts by name, holding only those read so far.
    QHash<QString, QJsonObject> layouts_;
};

// Typed reading of resolved objects, every key checked.
class Builder {
public:
    // Reads a top-level layout, and also the child of a sub-report, which component() passes back
    // here. The input has to be resolved already. Keys that are absent leave the defaults of
    // Layout in place.
    Layout layout(const QJsonObject& o, const QString& where) {
        check(o, where,
              {"name", "page", "pipeline", "pageDescription", "printWhenEmpty", "title",
               "pageHeader", "groups", "detail", "summary", "pageFooter", "beforePrint",
               "afterPrint"});
        Layout l;
        l.name = o.value(QLatin1String("name")).toString();
        if (o.contains(QLatin1String("page"))) {
            l.page = page(o.value(QLatin1String("page")).toObject(), where + ".page");
        }
        l.pipeline = o.value(QLatin1String("pipeline")).toString();
        // The current value serves as the fallback, so a layout without this key keeps the
        // template set in the class.
        l.pageDescription = o.value(QLatin1String("pageDescription")).toString(l.pageDescription);
        l.printWhenEmpty = o.value(QLatin1String("printWhenEmpty")).toBool(false);
        l.beforePrint = o.value(QLatin1String("beforePrint")).toString();
        l.afterPrint = o.value(QLatin1String("afterPrint")).toString();
        const std::pair<const char*, Band*> bands[] = {{"title", &l.title},
                                                       {"pageHeader", &l.pageHeader},
                                                       {"detail", &l.detail},
                                                       {"summary", &l.summary},
                                                       {"pageFooter", &l.pageFooter}};
        for (const auto& [key, target] : bands) {
            // A band that is not mentioned stays as Layout constructed it, with its default name
            // and height 0.
            if (o.contains(QLatin1String(key))) {
                band(o.value(QLatin1String(key)).toObject(), where + '.' + key, *target);
            }
        }
        const QJsonArray groups = o.value(QLatin1String("groups")).toArray();
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString path = QStringLiteral("%1.groups[%2]").arg(where).arg(i);
            const QJsonObject g = groups.at(i).toObject();
            check(g, path,
                  {"name", "breakField", "keepTogether", "reprintHeader", "header", "footer"});
            // The reference is good only until the next round, as another addGroup() may move the
            // vector's elements. The call also names the two bands after the group, and band()
            // changes those names only where the JSON gives others.
            Group& group = l.addGroup(g.value(QLatin1String("name")).toString(),
                                      g.value(QLatin1String("breakField")).toString());
            if (group.breakField.isEmpty()) {
                fail(path, QStringLiteral("a group needs a breakField"));
            }
            group.keepTogether = g.value(QLatin1String("keepTogether")).toBool(false);
            group.reprintHeader = g.value(QLatin1String("reprintHeader")).toBool(false);
            // A missing header or footer reads as an empty object, which passes the key check and
            // leaves a band of height 0 without components.
            band(g.value(QLatin1String("header")).toObject(), path + ".header", group.header);
            band(g.value(QLatin1String("footer")).toObject(), path + ".footer", group.footer);
        }
        return l;
    }

private:
    // Runs before an object is read, so that a misspelt key is reported instead of silently
    // falling back to a default. It looks at key names only; the types of the values are left to
    // the reading code.
    static void check(const QJsonObject& o, const QString& where,
                      std::initializer_list<const char*> allowed) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* key : allowed) {
                known = known || it.key() == QLatin1String(key);
            }
            if (!known) {
                fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
            }
        }
    }

    static PageSetup page(const QJsonObject& o, const QString& where) {
        check(o, where, {"paper", "orientation", "margins"});
        PageSetup setup;
        const QJsonValue paper = o.value(QLatin1String("paper"));
        if (paper.isArray() && paper.toArray().size() == 2) {
            // Width and height are stored as given. Landscape is recorded separately as a flag
            // below, and the two numbers are not swapped here.
            setup.paper =
                QSizeF(paper.toArray().at(0).toDouble(), paper.toArray().at(1).toDouble());
        } else if (paper.toString(QStringLiteral("A4")) != QLatin1String("A4")) {
            fail(where, QStringLiteral("paper is \"A4\" or [width, height] in mm"));
        }
        const QString orientation = o.value(QLatin1String("orientation")).toString("portrait");
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
            fail(where, QStringLiteral("orientation is \"portrait\" or \"landscape\""));
        }
        setup.landscape = orientation == QLatin1String("landscape");
        // Either all four margins are given or none; without the key those of PageSetup stay.
        if (o.contains(QLatin1String("margins"))) {
            const QJsonArray m = o.value(QLatin1String("margins")).toArray();
            if (m.size() != 4) {
                fail(where, QStringLiteral("margins are [left, top, right, bottom] in mm"));
            }
            setup.marginLeft = m.at(0).toDouble();
            setup.marginTop = m.at(1).toDouble();
            setup.marginRight = m.at(2).toDouble();
            setup.marginBottom = m.at(3).toDouble();
        }
        return setup;
    }

    // Fills a band that already has its kind and default name from Layout or addGroup().
    // Components are appended in list order with add().
    void band(const QJsonObject& o, const QString& where, Band& target) {
        check(o, where,
              {"name", "height", "stretch", "visible", "beforePrint", "afterPrint", "components",
               "outline"});
        if (o.contains(QLatin1String("name"))) {
            target.name = o.value(QLatin1String("name")).toString();
        }
        target.height = o.value(QLatin1String("height")).toDouble(target.height);
        target.stretch = o.value(QLatin1String("stretch")).toBool(false);
        target.visible = o.value(QLatin1String("visible")).toBool(true);
        target.beforePrint = o.value(QLatin1String("beforePrint")).toString();
        target.afterPrint = o.value(QLatin1String("afterPrint")).toString();
        const QJsonArray list = o.value(QLatin1String("components")).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            target.add(component(list.at(i).toObject(),
                                 QStringLiteral("%1.components[%2]").arg(where).arg(i)));
        }
        // Has to follow the loop above, because outline() looks up each name among the components
        // already added to the band.
        if (o.contains(QLatin1String("outline"))) {
            target.outline = outline(o.value(QLatin1String("outline")), where, target);
        }
    }

    // The names of the band's components whose printed texts make its outline entry.
    static QStringList outline(const QJsonValue& value, const QString& where, Band& band) {
        const QString place = where + QStringLiteral(".outline");
        // An empty list is refused as well, so a band without an outline entry leaves the key out.
        if (!value.isArray() || value.toArray().isEmpty()) {
            fail(place, QStringLiteral("outline is a list of the band's component names"));
        }
        QStringList names;
        for (const QJsonValue& name : value.toArray()) {
            // Also catches an inherited outline that still names a component dropped by "remove".
            if (!name.isString() || !band.find(name.toString())) {
                fail(place, QStringLiteral("\"%1\" is no component of the band")
                                .arg(name.toVariant().toString()));
            }
            names << name.toString();
        }
        return names;
    }

    static ReportFont font(const QJsonValue& value, const QString& where) {
        // "7 bold italic", "Arial 8", or {"family", "size", "bold", "italic"}.
        ReportFont face;
        if (value.isObject()) {
            const QJsonObject o = value.toObject();
            check(o, where, {"family", "size", "bold", "italic"});
            face.family = o.value(QLatin1String("family")).toString(face.family);
            face.pointSize = o.value(QLatin1String("size")).toDouble(face.pointSize);
            face.bold = o.value(QLatin1String("bold")).toBool(false);
            face.italic = o.value(QLatin1String("italic")).toBool(false);
            return face;
        }
        // Words may come in any order, and a later number or family replaces an earlier one. A
        // word that is neither a number nor exactly "bold" or "italic" becomes the family, so
        // "Times New Roman 9" ends with the family "Roman": names of several words need the object
        // form. An empty string leaves the defaults of ReportFont.
        for (const QString& word : value.toString().split(' ', Qt::SkipEmptyParts)) {
            bool number = false;
            const double size = word.toDouble(&number);
            if (number) {
                face.pointSize = size;
            } else if (word == QLatin1String("bold")) {
                face.bold = true;
            } else if (word == QLatin1String("italic")) {
                face.italic = true;
            } else {
                face.family = word;
            }
        }
        return face;
    }

    // Maps a key's text to an enum value, comparing with regard to case. The fallback applies only
    // when the key is absent; a value that is present but unknown, or not a string, is an error.
    template <typename T>
    static T choice(const QJsonObject& o, const char* key, const QString& where,
                    std::initializer_list<std::pair<const char*, T>> values, T fallback) {
        if (!o.contains(QLatin1String(key))) {
            return fallback;
        }
        const QString text = o.value(QLatin1String(key)).toString();
        QStringList names;
        for (const auto& [name, value] : values) {
            if (text == QLatin1String(name)) {
                return value;
            }
            // By the time the loop ends without a match, this holds all the accepted names for the
            // message.
            names << QLatin1String(name);
        }
        fail(where, QStringLiteral("%1 \"%2\" is none of %3").arg(key, text, names.join(", ")));
    }

    // Reads one component of any kind. The kind comes first because the defaults for pen width and
    // stretch and the checks at the end depend on it. A key that means nothing to the kind is
    // still accepted and stored, as long as it is one of the known names.
    Component component(const QJsonObject& o, const QString& where) {
        check(o, where,
              {"kind",     "name",    "rect",     "font",       "align",     "color",  "fill",
               "penWidth", "edge",    "text",     "pipeline",   "field",     "format", "stretch",
               "visible",  "checked", "variable", "resetGroup", "subReport", "role"});
        Component c;
        c.kind = choice<ComponentKind>(o, "kind", where,
                                       {{"label", ComponentKind::Label},
                                        {"dbText", ComponentKind::DBText},
                                        {"memo", ComponentKind::Memo},
                                        {"dbMemo", ComponentKind::DBMemo},
                                        {"line", ComponentKind::Line},
                                        {"shape", ComponentKind::Shape},
                                        {"picture", ComponentKind::Picture},
                                        {"checkBox", ComponentKind::CheckBox},
                                        {"systemVariable", ComponentKind::SystemVariable},
                                        {"sum", ComponentKind::Sum},
                                        {"subReport", ComponentKind::SubReport}},
                                       ComponentKind::Label);
        c.name = o.value(QLatin1String("name")).toString();
        c.role = o.value(QLatin1String("role")).toString();
        const QJsonArray rect = o.value(QLatin1String("rect")).toArray();
        // Required for every kind, sub-reports included. As the object is resolved by now, the
        // frame may have come from a fragment.
        if (rect.size() != 4) {
            fail(where, QStringLiteral("rect is [left, top, width, height] in mm"));
        }
        c.rect = QRectF(rect.at(0).toDouble(), rect.at(1).toDouble(), rect.at(2).toDouble(),
                        rect.at(3).toDouble());
        if (o.contains(QLatin1String("font"))) {
            c.font = font(o.value(QLatin1String("font")), where + ".font");
        }
        c.alignment = choice<Qt::Alignment>(
            o, "align", where,
            {{"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"center", Qt::AlignHCenter}},
            Qt::AlignLeft);
        c.color = colour(o, "color", where, QColor(Qt::black));
        c.fill = colour(o, "fill", where, QColor());
        // Shapes are fills unless an outline is asked for; lines and boxes get a thin pen.
        c.penWidth = o.value(QLatin1String("penWidth"))
                         .toDouble(c.kind == ComponentKind::Shape ? 0.0 : c.penWidth);
        c.edge = choice<LineEdge>(o, "edge", where,
                                  {{"top", LineEdge::Top},
                                   {"bottom", LineEdge::Bottom},
                                   {"left", LineEdge::Left},
                                   {"right", LineEdge::Right}},
                                  LineEdge::Top);
        c.text = o.value(QLatin1String("text")).toString();
        c.pipeline = o.value(QLatin1String("pipeline")).toString();
        c.field = o.value(QLatin1String("field")).toString();
        c.displayFormat = o.value(QLatin1String("format")).toString();
        const bool memo = c.kind == ComponentKind::Memo || c.kind == ComponentKind::DBMemo;
        // Memos grow with their text unless the layout says "stretch": false; other kinds stay
        // fixed unless it says true.
        c.stretch = o.value(QLatin1String("stretch")).toBool(memo);
        c.visible = o.value(QLatin1String("visible")).toBool(true);
        c.checked = o.value(QLatin1String("checked")).toBool(false);
        c.variable =
            choice<SystemVariableKind>(o, "variable", where,
                                       {{"printDate", SystemVariableKind::PrintDate},
                                        {"printTime", SystemVariableKind::PrintTime},
                                        {"printDateTime", SystemVariableKind::PrintDateTime},
                                        {"pageNumber", SystemVariableKind::PageNumber},
                                        {"pageCount", SystemVariableKind::PageCount},
                                        {"pageSetDesc", SystemVariableKind::PageSetDesc}},
                                       SystemVariableKind::PageSetDesc);
        c.resetGroup = o.value(QLatin1String("resetGroup")).toString();
        const bool needsField = c.kind == ComponentKind::DBText ||
                                c.kind == ComponentKind::DBMemo || c.kind == ComponentKind::Sum;
        // Checked here so that a missing field is reported with its place in the file and not
        // first noticed while printing.
        if (needsField && c.field.isEmpty()) {
            fail(where, QStringLiteral("a %1 needs a field")
                            .arg(o.value(QLatin1String("kind")).toString()));
        }
        if (c.kind == ComponentKind::SubReport) {
            if (!o.value(QLatin1String("subReport")).isObject()) {
                fail(where, QStringLiteral("a subReport needs its layout in \"subReport\""));
            }
            // Goes back through layout(), so sub-reports can nest. Each component gets a Layout of
            // its own, even when several were composed from the same fragment.
            c.subReport = std::make_shared<Layout>(
                layout(o.value(QLatin1String("subReport")).toObject(), where + ".subReport"));
        }
        return c;
    }

    static QColor colour(const QJsonObject& o, const char* key, const QString& where,
                         const QColor& fallback) {
        if (!o.contains(QLatin1String(key))) {
            return fallback;
        }
        const QJsonValue value = o.value(QLatin1String(key));
        QColor result;
        // A component outside 0 to 255 makes the QColor invalid, so [300, 0, 0] ends in the error
        // below. An array of any other length is read as an empty string, which is no colour
        // either.
        if (value.isArray() && value.toArray().size() == 3) {
            const QJsonArray rgb = value.toArray();
            result = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
        } else {
            result = QColor::fromString(value.toString());
        }
        if (!result.isValid()) {
            fail(where, QStringLiteral("%1 is \"#rrggbb\", a colour name or [r, g, b]").arg(key));
        }
        return result;
    }
};

} // namespace

// Layouts come back in file order. The source name only serves as the start of error messages.
std::vector<Layout> LayoutReader::read(const QByteArray& json, const QString& sourceName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QString source = sourceName.isEmpty() ? QStringLiteral("layout file") : sourceName;
    if (document.isNull()) {
        fail(source, QStringLiteral("not valid JSON at offset %1: %2")
                         .arg(error.offset)
                         .arg(error.errorString()));
    }
    const QJsonObject root = document.object();
    // The top level is checked by hand, since Builder sees only what lies inside "layouts".
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != QLatin1String("fragments") && it.key() != QLatin1String("layouts")) {
            fail(source, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }
    Resolver resolver(root.value(QLatin1String("fragments")).toObject());
    Builder builder;
    std::vector<Layout> layouts;
    const QJsonArray list = root.value(QLatin1String("layouts")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("%1: layouts[%2]").arg(source).arg(i);
        const QJsonObject resolved = resolver.compose(QJsonObject(), list.at(i).toObject(), where);
        layouts.push_back(builder.layout(resolved, where));
        // Stored after the Builder has accepted it, and in resolved form. A layout that uses
        // another without giving a name inherits that name too, and then takes the earlier one's
        // place for later lookups.
        resolver.addLayout(layouts.back().name, resolved);
    }
    return layouts;
}

// The path doubles as the source name, so errors inside the file start with it.
std::vector<Layout> LayoutReader::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(path, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    }
    return read(file.readAll(), path);
}

// Returns a copy of the first layout with that name and throws when there is none. The copy has
// its own bands and components, but sub-report layouts are held by shared pointer and stay common
// to the copy and the original, so a change inside one is seen by both.
Layout LayoutReader::take(const std::vector<Layout>& layouts, const QString& name) {
    for (const Layout& layout : layouts) {
        if (layout.name == name) {
            return layout;
        }
    }
    fail(name, QStringLiteral("no such layout"));
}

} // namespace report
