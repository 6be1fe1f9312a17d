/*
 * Puts components into a band and looks them up by name, the first of equal names winning.
 */
#include "platform/report/Band.h"

namespace report {

Component& Band::add(Component component) {
    components.push_back(std::move(component));
    // The reference, like a pointer from find, holds only until components grows again.
    return components.back();
}

void Band::addAll(const std::vector<Component>& fragment, double top) {
    for (Component c : fragment) {
        c.rect.translate(0, top);
        components.push_back(std::move(c));
    }
}

Component* Band::find(const QString& componentName) {
    for (Component& c : components) {
        if (c.name == componentName) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace report
