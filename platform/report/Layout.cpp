/*
 * Adds groups to a layout and looks up its bands, components and groups. The lookups walk the list
 * built by bands() and recurse into sub-reports, returning pointers into the layout's own members.
 */
#include "platform/report/Layout.h"

namespace report {

// The reference points into the groups vector, so the next addGroup() may invalidate it, along
// with band and component pointers obtained earlier.
Group& Layout::addGroup(const QString& groupName, const QString& breakField) {
    Group g;
    g.name = groupName;
    g.breakField = breakField;
    g.header = Band(groupName + QStringLiteral("Header"), BandKind::GroupHeader, 0);
    g.footer = Band(groupName + QStringLiteral("Footer"), BandKind::GroupFooter, 0);
    groups.push_back(std::move(g));
    return groups.back();
}

std::vector<Band*> Layout::bands() {
    std::vector<Band*> all{&title, &pageHeader};
    for (Group& g : groups) {
        all.push_back(&g.header);
    }
    all.push_back(&detail);
    // Footers run from the innermost group outwards: groups A and B give header A, header B,
    // detail, footer B, footer A.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        all.push_back(&it->footer);
    }
    all.push_back(&summary);
    all.push_back(&pageFooter);
    return all;
}

Component* Layout::findComponent(const QString& componentName) {
    for (Band* band : bands()) {
        if (Component* c = band->find(componentName)) {
            return c;
        }
    }
    // A second pass, so that a component of this layout wins over one of the same name in a
    // sub-report, even when the sub-report sits in an earlier band.
    for (Band* band : bands()) {
        for (Component& c : band->components) {
            if (c.subReport) {
                if (Component* inner = c.subReport->findComponent(componentName)) {
                    return inner;
                }
            }
        }
    }
    return nullptr;
}

std::vector<Component*> Layout::componentsWithRole(const QString& role) {
    std::vector<Component*> found;
    for (Band* band : bands()) {
        for (Component& c : band->components) {
            if (c.role == role) {
                found.push_back(&c);
            }
            if (c.subReport) {
                const std::vector<Component*> inner = c.subReport->componentsWithRole(role);
                found.insert(found.end(), inner.begin(), inner.end());
            }
        }
    }
    return found;
}

Band* Layout::findBand(const QString& bandName) {
    for (Band* band : bands()) {
        if (band->name == bandName) {
            return band;
        }
    }
    // As in findComponent(), own bands are tried first, since sub-reports carry the same default
    // names, such as Detail.
    for (Band* band : bands()) {
        for (Component& c : band->components) {
            if (c.subReport) {
                if (Band* inner = c.subReport->findBand(bandName)) {
                    return inner;
                }
            }
        }
    }
    return nullptr;
}

Group* Layout::findGroup(const QString& groupName) {
    for (Group& g : groups) {
        if (g.name == groupName) {
            return &g;
        }
    }
    return nullptr;
}

} // namespace report
