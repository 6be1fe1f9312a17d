#pragma once
// A target file that could not be written. The message names the file and the cause in the
// user's language; File() and Cause() give both parts to callers that word it their own way.
#include <QString>
#include <stdexcept>

namespace files {

class FileError : public std::runtime_error {
public:
    FileError(const QString& file, const QString& cause)
        : std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                 .arg(file, cause)
                                 .toStdString()),
          file_(file), cause_(cause) {}
    const QString& File() const { return file_; }
    const QString& Cause() const { return cause_; }

private:
    QString file_;
    QString cause_;
};

} // namespace files
