#pragma once
// A banded layout: page setup, the pipeline its body reads, its bands and nested groups
// (outermost first) and report-level handler names. A sub-report is a Layout too; it uses the
// title, groups, detail and summary bands and ignores the page setup and page bands.
#include "platform/report/Group.h"
#include "platform/report/PageSetup.h"

namespace report {

class Layout {
public:
    QString name;
    PageSetup page;
    QString pipeline;
    QString pageDescription = QStringLiteral("Página %1 de %2"); // "page x of y" template
    bool printWhenEmpty = false; // sub-reports: print title and summary without rows

    Band title{QStringLiteral("Title"), BandKind::Title, 0};
    Band pageHeader{QStringLiteral("PageHeader"), BandKind::PageHeader, 0};
    std::vector<Group> groups;
    Band detail{QStringLiteral("Detail"), BandKind::Detail, 0};
    Band summary{QStringLiteral("Summary"), BandKind::Summary, 0};
    Band pageFooter{QStringLiteral("PageFooter"), BandKind::PageFooter, 0};

    QString beforePrint;
    QString afterPrint;

    Group& addGroup(const QString& groupName, const QString& breakField);
    // Lookups by name, into sub-reports too; nullptr when absent.
    Component* findComponent(const QString& componentName);
    // Every component of that role, into sub-reports too, in band order.
    std::vector<Component*> componentsWithRole(const QString& role);
    Band* findBand(const QString& bandName);
    Group* findGroup(const QString& groupName);
    // Every band of this layout (not of its sub-reports), in printing order.
    std::vector<Band*> bands();
};

} // namespace report
