#pragma once
// A multi-line text box whose contents are read and written as lines.
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

namespace controls {

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);

    std::function<void(QObject* Sender)> OnChange;
};

} // namespace controls
