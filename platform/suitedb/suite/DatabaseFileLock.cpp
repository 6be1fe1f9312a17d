#include "platform/suitedb/suite/DatabaseFileLock.h"

#include "platform/db/DatabaseError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace suitedb {

DatabaseFileLock::DatabaseFileLock(const QString& databaseFile) : databaseFile_(databaseFile) {
    const QString lockFile = databaseFile + QStringLiteral(".lock");
    // The lock file stays: removing it would let a waiting program lock a file nobody else sees.
    fd_ = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        throw db::EDatabaseError("cannot create the lock file " + lockFile.toStdString() + ": " +
                                 std::strerror(errno));
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(fd_);
            throw db::EDatabaseError("cannot lock " + lockFile.toStdString() + ": " +
                                     std::strerror(error));
        }
    }
}

DatabaseFileLock::~DatabaseFileLock() {
    ::close(fd_); // releases the lock
}

} // namespace suitedb
