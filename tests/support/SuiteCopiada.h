#pragma once
// A session on a copy of its own of a model suite database (CriaModeloSuite), in a temporary
// folder removed with it: each test changes its copy freely. The message service's records and
// responders are reset when the session opens and when it closes.
#include "tests/support/SessaoSuite.h"
#include "tests/support/TempDir.h"

#include <QString>

namespace testsupport {

namespace detalhe {
// The copy, made before the session (a base class) opens it.
struct CopiaDoModelo {
    explicit CopiaDoModelo(const QString& modelo);
    TempDir pasta;
    QString arquivo;
};
} // namespace detalhe

class SuiteCopiada : private detalhe::CopiaDoModelo, public SessaoSuite {
public:
    SuiteCopiada(const QString& modelo, const QString& usuario);
    ~SuiteCopiada();

    // The copy's file.
    QString Arquivo() const { return arquivo; }
};

} // namespace testsupport
