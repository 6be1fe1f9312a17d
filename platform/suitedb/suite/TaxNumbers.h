#pragma once
// Brazilian tax numbers: CNPJ (companies, 14 digits) and CPF (persons, 11 digits), digits only.
#include <QString>

namespace suitedb {

// The CNPJ of branch `branch` (1 is the head office) of the company root `root` (8 digits).
QString makeCnpj(int root, int branch);
// The CPF of the 9-digit base number.
QString makeCpf(int base);

bool isValidCnpj(const QString& digits);
bool isValidCpf(const QString& digits);

} // namespace suitedb
