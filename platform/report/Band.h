#pragma once
// A horizontal strip of a layout: its kind, height in millimetres, whether it grows with its
// content, its components and the names of its before- and after-print handlers.
#include "platform/report/Component.h"

#include <QStringList>
#include <vector>

namespace report {

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class Band {
public:
    QString name;
    BandKind kind = BandKind::Detail;
    double height = 0;    // millimetres
    bool stretch = false; // grows to hold stretching memos and sub-reports
    bool visible = true;
    std::vector<Component> components;
    QString beforePrint; // handler names, bound by the report
    QString afterPrint;
    // Components whose printed texts make the band's entry in the report's outline; empty: the
    // band makes none (see Outline).
    QStringList outline;

    Band() = default;
    Band(QString bandName, BandKind bandKind, double bandHeight)
        : name(std::move(bandName)), kind(bandKind), height(bandHeight) {}

    Component& add(Component component);
    // Appends copies of a shared fragment's components, shifted down by `top` millimetres.
    void addAll(const std::vector<Component>& fragment, double top = 0);
    Component* find(const QString& componentName);
    bool isEmpty() const { return height <= 0 && components.empty(); }
};

} // namespace report
