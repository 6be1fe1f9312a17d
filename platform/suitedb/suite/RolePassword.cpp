/*
 * Turns a role password into a salted PBKDF2 record and checks a candidate by deriving again with
 * the salt and iteration count kept in that record. Records made with another iteration count
 * therefore still verify after the default changes. Parsing a role request is separate and touches
 * no hash: it only splits the text into a role and an optional password.
 */
#include "platform/suitedb/suite/RolePassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace suitedb {

namespace {

const int kHashBytes = 32;
const int kSaltBytes = 16;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

} // namespace

RoleHash hashRolePassword(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return hashRolePassword(password, salt, iterations);
}

RoleHash hashRolePassword(const QString& password, const QByteArray& salt, int iterations) {
    return {QString::fromLatin1(salt.toHex()),
            QString::fromLatin1(derive(password, salt, iterations).toHex()), iterations};
}

bool verifyRolePassword(const QString& password, const RoleHash& stored) {
    const QByteArray expected = QByteArray::fromHex(stored.hash.toLatin1());
    // The loop below reads kHashBytes bytes of the decoded hash without checking its length, so a
    // record of another size must stop here.
    if (expected.size() != kHashBytes || stored.iterations <= 0) {
        return false;
    }
    const QByteArray actual =
        derive(password, QByteArray::fromHex(stored.salt.toLatin1()), stored.iterations);
    unsigned char difference = 0;
    for (int i = 0; i < kHashBytes; ++i) {
        difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    }
    return difference == 0;
}

std::optional<RoleRequest> parseRoleRequest(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([A-Za-z][A-Za-z0-9_$#]*)(?:\s+IDENTIFIED\s+BY\s+(.*?))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    RoleRequest request{match.captured(1).toUpper(), std::nullopt};
    // Group 2 has a start only when IDENTIFIED BY was given, which keeps an empty password
    // distinct from none. For example, `fin identified by "Ab 1";` gives role FIN and password Ab
    // 1, without the quotes or the semicolon.
    if (match.capturedStart(2) >= 0) {
        QString password = match.captured(2);
        if (password.size() >= 2 && password.startsWith('"') && password.endsWith('"')) {
            password = password.mid(1, password.size() - 2);
        }
        request.password = password;
    }
    return request;
}

} // namespace suitedb
