#pragma once
// An Office Open XML workbook written with libxlsxwriter, owned for its whole life: the kit's
// workbook is closed (and freed) exactly once, by Close() or by the destructor.
//
// The workbook is written to a temporary file beside `path` and renamed into place by Close()
// (files::ReplacementFile, which also refuses targets that are not regular files), so a failure
// never leaves a partial workbook over a good file; a workbook destroyed without a successful
// Close() leaves the target as it was.
//
// Constant-memory mode (the default) streams each worksheet's rows to a temporary file: memory
// does not grow with the row count, but rows of a worksheet must be written in ascending order.
// The kit does not notice when that file cannot be written, so Close() reads every worksheet of
// the finished file back and fails when its rows stop short of the last row written.
// Every kit failure throws XlsxError with the kit's code and text.
#include "platform/files/ReplacementFile.h"
#include "platform/xlsx/Worksheet.h"

#include <QString>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct lxw_workbook;
struct lxw_format;

namespace xlsx {

class Workbook {
public:
    struct Options {
        bool constantMemory = true;
    };

    explicit Workbook(const QString& path); // constant memory
    Workbook(const QString& path, Options options);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Appends a worksheet; an empty name takes the kit's default ("Sheet1", "Sheet2" ... by
    // position). The reference stays valid while the workbook lives.
    Worksheet& AddWorksheet(const QString& name = QString());
    int WorksheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& Sheet(int index) { return *sheets_.at(static_cast<std::size_t>(index)); }

    // The cell format of a built-in number format (14 short date, 20 time, 22 date and time),
    // created on first use.
    lxw_format* BuiltinFormat(int index);
    // The cell format of a number format ("#,##0.00", "dd/mm/yyyy"; empty: General), bold or
    // not, created on first use.
    lxw_format* Format(const QString& numberFormat, bool bold = false);

    // Assembles the file and puts it in place of `path`. Throws XlsxError; on failure the target
    // keeps its former content.
    void Close();
    const QString& Path() const { return file_.Target(); }

private:
    friend class Worksheet;
    // Throws XlsxError after Close(): the kit's workbook, sheets and formats are freed then.
    void requireOpen() const;
    files::ReplacementFile file_;
    lxw_workbook* book_ = nullptr;
    bool constantMemory_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    // A format by its built-in number format (noBuiltin when none), custom number format and
    // weight.
    using FormatKey = std::tuple<int, QString, bool>;
    static constexpr int noBuiltin = -1;
    lxw_format* format(const FormatKey& key);
    std::map<FormatKey, lxw_format*> formats_;
};

} // namespace xlsx
