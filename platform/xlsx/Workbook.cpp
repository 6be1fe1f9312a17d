/*
 * Builds an xlsx file with libxlsxwriter on a temporary path and moves it into place once it has
 * proved complete. Sheets and formats are kit objects that die with the kit's workbook, so the
 * calls that create or hand them out go through requireOpen. Close releases the kit's workbook,
 * reads the rows back in constant-memory mode and commits the replacement file last, so a failure
 * at an earlier step leaves the target alone.
 */
#include "platform/xlsx/Workbook.h"

#include "platform/xlsx/PackagePart.h"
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

// Whether the rows of a sheet's part reach row `lastRow` (0-based), that row element whole. In
// constant-memory mode the kit streams the rows to a temporary file of its own and does not
// notice when that file cannot be written (a full disk): rows go missing without an error.
bool rowsReach(const QString& package, int sheetNumber, int lastRow) {
    static const QByteArray rowStart = QByteArrayLiteral("<row r=\"");
    QByteArray tail; // from the last row start on
    bool sawRow = false;
    PackagePart::Read(package, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber),
                      [&](QByteArrayView piece) {
                          tail.append(piece);
                          // Dropping everything before the newest row start keeps the buffer near
                          // one row plus one piece, however long the sheet is.
                          const qsizetype start = tail.lastIndexOf(rowStart);
                          if (start >= 0) {
                              tail.remove(0, start);
                              sawRow = true;
                          } else if (!sawRow && tail.size() > rowStart.size()) {
                              // Until a row is seen, the last 8 bytes are kept, the length of the
                              // marker, so one split between two pieces is still found.
                              tail.remove(0, tail.size() - rowStart.size());
                          }
                      });
    if (!sawRow) {
        return false;
    }
    const qsizetype end = tail.indexOf("</sheetData>");
    const QByteArray row = tail.left(end < 0 ? tail.size() : end);
    // In <row r="120" ...> the digits between the quotes give 120, which is 1-based and so matches
    // a lastRow of 119.
    const qsizetype quote = row.indexOf('"', rowStart.size());
    bool number = false;
    const int last = row.mid(rowStart.size(), quote - rowStart.size()).toInt(&number);
    const qsizetype tagEnd = row.indexOf('>');
    // A row with cells ends in </row>; one without cells may be a single self-closed tag, with
    // nothing allowed after it.
    const bool whole = row.endsWith("</row>") ||
                       (tagEnd > 0 && row.at(tagEnd - 1) == '/' && tagEnd == row.size() - 1);
    // A part that stops before </sheetData> fails even when the expected row number was found.
    return end >= 0 && number && last == lastRow + 1 && whole;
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

Workbook::Workbook(const QString& path, Options options)
    : file_(target(path)), constantMemory_(options.constantMemory) {
    lxw_workbook_options kitOptions{};
    kitOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray temporary = QFile::encodeName(file_.TemporaryPath());
    book_ = workbook_new_opt(temporary.constData(), &kitOptions);
    // ~Workbook does not run when this constructor throws, but file_ is already built and its own
    // destructor still does.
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

void Workbook::requireOpen() const {
    if (!book_) {
        throw XlsxError(QStringLiteral("Planilha %1: já fechada").arg(Path()).toStdString());
    }
}

Worksheet& Workbook::AddWorksheet(const QString& name) {
    requireOpen();
    // The kit's own default name, given explicitly.
    const QString shown = name.isEmpty() ? QStringLiteral("Sheet%1").arg(sheets_.size() + 1) : name;
    const QByteArray utf8 = shown.toUtf8();
    // Checked beforehand because workbook_add_worksheet reports a refusal only as null, without
    // the reason. A null after a valid name is therefore reported as a memory failure.
    const lxw_error invalid = workbook_validate_sheet_name(book_, utf8.constData());
    if (invalid != LXW_NO_ERROR) {
        failKit(Path(), "nome de planilha inválido", invalid);
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book_, utf8.constData());
    if (!sheet) {
        failKit(Path(), "nova planilha", LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    // The vector may move its pointers as it grows, but the Worksheet behind each stays put, so
    // references already returned hold.
    sheets_.push_back(std::make_unique<Worksheet>(*this, sheet, shown));
    return *sheets_.back();
}

lxw_format* Workbook::BuiltinFormat(int index) {
    // Custom formats carry index -1 in their key, so a built-in index cannot share an entry with
    // them.
    return format({index, QString(), false});
}

lxw_format* Workbook::Format(const QString& numberFormat, bool bold) {
    return format({noBuiltin, numberFormat, bold});
}

lxw_format* Workbook::format(const FormatKey& key) {
    requireOpen();
    // Equal keys share one kit format: asking for "0.00" in bold twice creates it once, while the
    // same text without bold is a second entry.
    auto found = formats_.find(key);
    if (found != formats_.end()) {
        return found->second;
    }
    lxw_format* made = workbook_add_format(book_);
    if (!made) {
        failKit(Path(), "formato", LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    const auto& [builtin, numberFormat, bold] = key;
    if (builtin != noBuiltin) {
        format_set_num_format_index(made, static_cast<uint8_t>(builtin));
    } else if (!numberFormat.isEmpty()) {
        format_set_num_format(made, numberFormat.toUtf8().constData());
    }
    if (bold) {
        format_set_bold(made);
    }
    formats_.emplace(key, made);
    return made;
}

void Workbook::Close() {
    requireOpen();
    // Cleared before the call because workbook_close frees the workbook even when it returns an
    // error; the destructor must not close it again.
    lxw_workbook* book = std::exchange(book_, nullptr);
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        file_.Discard();
        failKit(Path(), "gravação", error);
    }
    // Sheet parts are numbered from 1 in the order they were added, hence i + 1. The check reads
    // the temporary file, so it has to come before Commit.
    for (std::size_t i = 0; constantMemory_ && i < sheets_.size(); ++i) {
        const Worksheet& sheet = *sheets_[i];
        bool complete = false;
        try {
            // A sheet that was never given a row has nothing to look for.
            complete = sheet.LastRow() < 0 ||
                       rowsReach(file_.TemporaryPath(), int(i) + 1, sheet.LastRow());
        } catch (const XlsxError&) {
            // A package that cannot be read back counts as incomplete and ends in the same error
            // as missing rows.
            complete = false;
        }
        if (!complete) {
            file_.Discard();
            throw XlsxError(
                QStringLiteral("Planilha %1: as linhas da folha %2 não puderam ser gravadas "
                               "(disco cheio?)")
                    .arg(Path(), sheet.Name())
                    .toStdString(),
                LXW_ERROR_CREATING_TMPFILE);
        }
    }
    try {
        file_.Commit();
    } catch (const files::FileError& error) {
        throw XlsxError(error.what());
    }
}

} // namespace xlsx
