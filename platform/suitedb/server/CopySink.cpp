/*
 * Turns rows into COPY text lines and gathers them per table until a batch is large enough for the
 * load callback. A living sink is listed with its owner; one that ends with rows unsent leaves
 * them in the owner's list of ended sinks, and finish() merges both lists by creation order. The
 * owner must therefore outlive its sinks, and finish() has to run after the last row, because no
 * destructor loads anything.
 */
#include "platform/suitedb/server/CopySink.h"

#include "platform/db/DatabaseError.h"

#include <QLocale>
#include <algorithm>

namespace suitedb {

class CopySinks::Sink : public RowSink {
public:
    Sink(CopySinks& owner, int order, QString statement, int columns)
        : owner_(owner), order_(order), statement_(std::move(statement)), columns_(columns) {}
    // Loading may fail, so an ending sink leaves its rest to finish().
    ~Sink() override {
        auto& open = owner_.open_;
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        if (!data_.isEmpty()) {
            owner_.ended_.push_back({order_, statement_, std::move(data_)});
        }
    }

    void add(std::initializer_list<InsertValue> values) override {
        // Checked before anything is appended, so a refused row leaves the buffer and the count as
        // they were.
        if (int(values.size()) != columns_) {
            throw db::EDatabaseError("insert with a wrong number of values");
        }
        data_ += copyLine(values);
        ++count_;
        if (data_.size() >= owner_.batchBytes_) {
            load();
        }
    }
    qint64 count() const override { return count_; }

    int order() const { return order_; }
    void load() {
        QByteArray data;
        // Emptied before the callback runs: if that throws, a later load() does not send the same
        // rows again.
        data.swap(data_);
        if (!data.isEmpty()) {
            owner_.load_(statement_, data);
        }
    }

private:
    CopySinks& owner_;
    int order_;
    QString statement_;
    int columns_;
    QByteArray data_;
    qint64 count_ = 0;
};

namespace {

void appendText(QByteArray& line, const QString& text) {
    // Going byte by byte is enough, since every byte of a multi-byte UTF-8 character is 0x80 or
    // above and cannot be taken for one of the escaped characters.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace

CopySinks::CopySinks(Load load, qsizetype batchBytes)
    : load_(std::move(load)), batchBytes_(batchBytes) {}

CopySinks::~CopySinks() = default;

std::unique_ptr<RowSink> CopySinks::table(const char* table,
                                          std::initializer_list<const char*> columns) {
    QStringList names;
    for (const char* column : columns) {
        names << QString::fromLatin1(column).toLower();
    }
    const QString statement = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                  .arg(QString::fromLatin1(table).toLower(), names.join(", "));
    auto sink = std::make_unique<Sink>(*this, made_++, statement, int(columns.size()));
    open_.push_back(sink.get());
    return sink;
}

void CopySinks::finish() {
    std::vector<Held> ended;
    // Taken out first, so a second finish() does not load these rows again.
    ended.swap(ended_);
    std::vector<Sink*> open = open_;
    std::sort(ended.begin(), ended.end(),
              [](const Held& a, const Held& b) { return a.order < b.order; });
    std::sort(open.begin(), open.end(),
              [](const Sink* a, const Sink* b) { return a->order() < b->order(); });
    // With sinks 0 and 2 open and sink 1 ended, the loads run 0, 1, 2: open sinks of a lower order
    // go before each held piece, the others after the last one.
    auto next = open.begin();
    for (const Held& held : ended) {
        for (; next != open.end() && (*next)->order() < held.order; ++next) {
            (*next)->load();
        }
        load_(held.statement, held.data);
    }
    for (; next != open.end(); ++next) {
        (*next)->load();
    }
}

QByteArray CopySinks::copyLine(std::initializer_list<InsertValue> values) {
    QByteArray line;
    bool first = true;
    for (const InsertValue& value : values) {
        if (!first) {
            line += '\t';
        }
        first = false;
        if (const auto* integer = std::get_if<qint64>(&value)) {
            line += QByteArray::number(*integer);
        } else if (const auto* number = std::get_if<double>(&value)) {
            line += QByteArray::number(*number, 'g', QLocale::FloatingPointShortest);
        } else if (const auto* text = std::get_if<QString>(&value); text && !text->isEmpty()) {
            appendText(line, *text);
        } else if (const auto* date = std::get_if<QDate>(&value); date && date->isValid()) {
            line += date->toString(Qt::ISODate).toLatin1();
        } else if (const auto* blob = std::get_if<QByteArray>(&value)) {
            // Two backslashes reach the line; COPY's unescaping leaves one, and bytea then reads
            // \x and the hex digits. An empty blob stays an empty blob, not a null.
            line += "\\\\x" + blob->toHex();
        } else {
            // An empty text and an invalid date end here too and are sent as null.
            line += "\\N";
        }
    }
    return line + '\n';
}

} // namespace suitedb
