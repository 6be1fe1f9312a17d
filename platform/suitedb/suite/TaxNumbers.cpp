/*
 * Builds and checks CNPJ and CPF numbers by their two modulo-11 check digits. The second digit is
 * computed over the base with the first already appended, so their order is fixed. The validators
 * rebuild the number from its base digits and compare, which keeps them in step with the makers.
 */
#include "platform/suitedb/suite/TaxNumbers.h"

namespace suitedb {

namespace {

// Check digit of the modulo-11 scheme: weights run from `firstWeight` down to 2 and, for the
// CNPJ, start again at 9.
int checkDigit(const QString& digits, int firstWeight, bool cycleAtNine) {
    int sum = 0;
    int weight = firstWeight;
    for (QChar c : digits) {
        sum += c.digitValue() * weight;
        weight = (weight == 2 && cycleAtNine) ? 9 : weight - 1;
    }
    const int rest = sum % 11;
    // A rest of 0 or 1 would give 11 or 10, which is not a single digit, so both become 0.
    return rest < 2 ? 0 : 11 - rest;
}

bool allDigits(const QString& text, int length) {
    if (text.size() != length) {
        return false;
    }
    for (QChar c : text) {
        if (!c.isDigit()) {
            return false;
        }
    }
    return true;
}

QString withCnpjDigits(const QString& base) {
    const QString first = base + QString::number(checkDigit(base, 5, true));
    return first + QString::number(checkDigit(first, 6, true));
}

// Base 000000001 has the sum 1*2 = 2, so the first digit is 11 - 2 = 9. The second sum is 1*3 +
// 9*2 = 21 with rest 10, giving 1 and the number 00000000191.
QString withCpfDigits(const QString& base) {
    const QString first = base + QString::number(checkDigit(base, 10, false));
    return first + QString::number(checkDigit(first, 11, false));
}

} // namespace

// The widths pad with zeros but never cut, so a root above 8 digits or a branch above 4 gives an
// overlong number.
QString makeCnpj(int root, int branch) {
    return withCnpjDigits(QStringLiteral("%1%2")
                              .arg(root, 8, 10, QLatin1Char('0'))
                              .arg(branch, 4, 10, QLatin1Char('0')));
}

QString makeCpf(int base) {
    return withCpfDigits(QStringLiteral("%1").arg(base, 9, 10, QLatin1Char('0')));
}

bool isValidCnpj(const QString& digits) {
    return allDigits(digits, 14) && withCnpjDigits(digits.left(12)) == digits;
}

bool isValidCpf(const QString& digits) {
    return allDigits(digits, 11) && withCpfDigits(digits.left(9)) == digits;
}

} // namespace suitedb
