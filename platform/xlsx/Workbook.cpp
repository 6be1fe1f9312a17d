#include "platform/xlsx/Workbook.h"

#include "platform/xlsx/XlsxError.h"

#include <QFile>
#include <utility>
#include <xlsxwriter.h>

namespace xlsx {

namespace {

[[noreturn]] void failKit(const QString& path, const char* what, lxw_error error) {
    throw XlsxError(QStringLiteral("Planilha %1: %2: %3")
                        .arg(path, QString::fromUtf8(what), QString::fromUtf8(lxw_strerror(error)))
                        .toStdString(),
                    error);
}

// The workbook's target, its failures reported as the workbook's.
files::ReplacementFile target(const QString& path) {
    try {
        return files::ReplacementFile(path);
    } catch (const files::FileError& error) {
        throw XlsxError(error.what());
    }
}

} // namespace

Workbook::Workbook(const QString& path) : Workbook(path, Options{}) {}

Workbook::Workbook(const QString& path, Options options) : file_(target(path)) {
    lxw_workbook_options kitOptions{};
    kitOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray temporary = QFile::encodeName(file_.TemporaryPath());
    book_ = workbook_new_opt(temporary.constData(), &kitOptions);
    if (!book_) {
        throw XlsxError(QStringLiteral("Planilha %1: não foi possível criar a pasta de trabalho")
                            .arg(path)
                            .toStdString(),
                        LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
}

Workbook::~Workbook() {
    // workbook_close is the kit's one complete release (its temporary files included); what it
    // writes goes to the temporary file, which ReplacementFile removes.
    if (book_) {
        workbook_close(book_);
    }
}

Worksheet& Workbook::AddWorksheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (!name.isEmpty()) {
        const lxw_error invalid = workbook_validate_sheet_name(book_, utf8.constData());
        if (invalid != LXW_NO_ERROR) {
            failKit(Path(), "nome de planilha inválido", invalid);
        }
    }
    lxw_worksheet* sheet =
        workbook_add_worksheet(book_, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet) {
        failKit(Path(), "nova planilha", LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    const QString shown = name.isEmpty() ? QString::fromUtf8(sheet->name) : name;
    sheets_.push_back(std::make_unique<Worksheet>(*this, sheet, shown));
    return *sheets_.back();
}

lxw_format* Workbook::BuiltinFormat(int index) {
    auto found = builtin_.find(index);
    if (found != builtin_.end()) {
        return found->second;
    }
    lxw_format* format = workbook_add_format(book_);
    if (!format) {
        failKit(Path(), "formato", LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    format_set_num_format_index(format, static_cast<uint8_t>(index));
    builtin_.emplace(index, format);
    return format;
}

void Workbook::Close() {
    if (!book_) {
        throw XlsxError(QStringLiteral("Planilha %1: já fechada").arg(Path()).toStdString());
    }
    lxw_workbook* book = std::exchange(book_, nullptr);
    QString streamFault;
    for (const auto& sheet : sheets_) {
        if (!sheet->StreamWritten()) {
            streamFault = sheet->Name();
        }
    }
    const lxw_error error = workbook_close(book);
    if (!streamFault.isEmpty()) {
        file_.Discard();
        throw XlsxError(
            QStringLiteral("Planilha %1: as linhas da folha %2 não puderam ser gravadas "
                           "(disco cheio?)")
                .arg(Path(), streamFault)
                .toStdString(),
            LXW_ERROR_CREATING_TMPFILE);
    }
    if (error != LXW_NO_ERROR) {
        file_.Discard();
        failKit(Path(), "gravação", error);
    }
    try {
        file_.Commit();
    } catch (const files::FileError& error) {
        throw XlsxError(error.what());
    }
}

} // namespace xlsx
