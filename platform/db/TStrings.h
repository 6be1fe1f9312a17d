#pragma once
// A list of text lines that tells its owner about every change (the SQL text of a query).
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    int Count() const { return static_cast<int>(lines_.size()); }
    QString operator[](int index) const { return Strings(index); }
    QString Strings(int index) const; // throws EDatabaseError for an index out of range
    void SetStrings(int index, const QString& line);
    void Add(const QString& line);
    void AddStrings(const QStringList& lines);
    void Insert(int index, const QString& line); // index == Count() appends
    void Delete(int index);
    void Clear();
    // Every line followed by a line break; setting splits at \r\n, \n or \r.
    QString Text() const;
    void SetText(const QString& text);
    void Assign(const QStringList& lines);
    const QStringList& Lines() const { return lines_; }
    int IndexOf(const QString& line) const; // case-insensitive, -1 when absent

    // Changes made between BeginUpdate and the matching EndUpdate notify once.
    void BeginUpdate();
    void EndUpdate();

    // Called after every change.
    std::function<void()> OnChange;

private:
    void changed();
    void checkIndex(int index, int limit) const;

    QStringList lines_;
    int updating_ = 0;
    bool pending_ = false;
};

} // namespace db
