/*
 * Copies a model database and opens a session on the copy, relying on the order of the base
 * classes: the file must exist before SessaoSuite opens it.
 */
#include "tests/support/SuiteCopiada.h"

#include "platform/toolkit/TMessageService.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

detalhe::CopiaDoModelo::CopiaDoModelo(const QString& modelo)
    : arquivo(pasta.file(QStringLiteral("suite.db"))) {
    if (!QFile::copy(modelo, arquivo)) {
        throw std::runtime_error("cannot copy the model database " + modelo.toStdString());
    }
}

SuiteCopiada::SuiteCopiada(const QString& modelo, const QString& usuario)
    : detalhe::CopiaDoModelo(modelo), SessaoSuite(arquivo, usuario) {
    toolkit::TMessageService::instance().reset();
}

// The bases are destroyed after this body in reverse order, so the session closes before the
// copy's folder goes.
SuiteCopiada::~SuiteCopiada() {
    toolkit::TMessageService::instance().reset();
}

} // namespace testsupport
