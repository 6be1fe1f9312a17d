#pragma once
// Role passwords: salted PBKDF2 (HMAC-SHA-256) hashes, and the text of a role-enabling request.
#include <QByteArray>
#include <QString>
#include <optional>

namespace suitedb {

struct RoleHash {
    QString salt; // hexadecimal
    QString hash; // hexadecimal
    int iterations = 0;
};

inline constexpr int kRoleHashIterations = 20000;

// A new hash of `password` with a fresh random salt.
RoleHash hashRolePassword(const QString& password, int iterations = kRoleHashIterations);
// The same with a given salt (a generator that must give the same file for the same seed).
RoleHash hashRolePassword(const QString& password, const QByteArray& salt,
                          int iterations = kRoleHashIterations);
// True when `password` matches `stored` (comparison in constant time).
bool verifyRolePassword(const QString& password, const RoleHash& stored);

// "ROLE [IDENTIFIED BY password]" (keywords in any case, the password optionally in double
// quotes). Nullopt when the text has another form.
struct RoleRequest {
    QString role; // upper case
    std::optional<QString> password;
};
std::optional<RoleRequest> parseRoleRequest(const QString& text);

} // namespace suitedb
