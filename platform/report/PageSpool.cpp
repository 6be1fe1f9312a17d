/*
 * Writes a page as two adjacent blocks, primitives then UTF-16 text, and rebuilds it from the
 * entry that write returned.
 */
#include "platform/report/PageSpool.h"

#include <type_traits>

namespace report {

static_assert(std::is_trivially_copyable_v<Primitive>, "pages are written as raw primitives");

PageSpool::PageSpool(const QString& folder)
    : file_(folder, QStringLiteral("páginas do relatório")) {}

PageSpool::Entry PageSpool::write(const Page& page) {
    const std::size_t itemBytes = page.items.size() * sizeof(Primitive);
    const std::size_t textBytes = static_cast<std::size_t>(page.text.size()) * sizeof(char16_t);
    // The entry keeps the offset of the primitives alone. The text must be appended directly after
    // them, because read finds it by adding their size to that offset.
    const Entry entry{file_.append(page.items.data(), itemBytes),
                      static_cast<quint32>(page.items.size()),
                      static_cast<quint32>(page.text.size())};
    file_.append(page.text.utf16(), textBytes);
    return entry;
}

Page PageSpool::read(const Entry& entry) const {
    Page page;
    // Both buffers get their full size first, as the file is read straight into them.
    page.items.resize(entry.items);
    const std::size_t itemBytes = page.items.size() * sizeof(Primitive);
    file_.read(page.items.data(), itemBytes, entry.offset);
    page.text.resize(static_cast<qsizetype>(entry.textLength));
    file_.read(page.text.data(), static_cast<std::size_t>(entry.textLength) * sizeof(char16_t),
               entry.offset + itemBytes);
    return page;
}

} // namespace report
