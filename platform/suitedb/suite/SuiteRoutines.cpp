/*
 * Ties the Oracle names of the suite's server routines to the C++ functions behind them.
 * installSuite passes the table to the engine through suiteRoutines, and the span stays valid
 * because the table is static constant data. sqliteRoutineName gives the double-underscore form of
 * a dotted name, which the authorizer also uses to compare object names.
 */
#include "platform/suitedb/suite/SuiteRoutines.h"

#include "platform/suitedb/suite/AmountRoutines.h"
#include "platform/suitedb/suite/ErrorRoutines.h"
#include "platform/suitedb/suite/SessionRoutines.h"
#include "platform/suitedb/suite/SuiteAccess.h"

#include <QByteArray>

namespace suitedb {

namespace {

using db::FieldType;

// The number after the name is the argument count. It has to agree with the function:
// dbmsSessionSetRole, for one, reads argv[0] without looking at argc. The closing true stands on
// exactly the rows whose result type is Unknown.
const RoutineDef kRoutines[] = {
    {"QUIRA.SET_NLS_PARAMETERS", 0, FieldType::Unknown, &setNlsParameters, true},
    {"QUIRA.PKG_QUIRA.SET_EMPRESA", 1, FieldType::Unknown, &pkgQuiraSetEmpresa, true},
    {"QUIRA.PKG_QUIRA.GET_EMPRESA", 0, FieldType::Integer, &pkgQuiraGetEmpresa},
    {"QUIRA.PERMISSAO_EMPRESA", 1, FieldType::Integer, &permissaoEmpresa},
    {"QUIRA.PKG_ERRO.MENSAGEM_ERRO", 1, FieldType::String, &pkgErroMensagemErro},
    {"DBMS_SESSION.SET_ROLE", 1, FieldType::Unknown, &dbmsSessionSetRole, true},
    {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 2, FieldType::Float, &tituloValorAberto},
    {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO", 2, FieldType::Float, &tituloValorRecebido},
    {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO", 2, FieldType::Float, &tituloValorAtualizado},
    {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA", 2, FieldType::Float, &tituloValorMulta},
    {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA", 2, FieldType::Float, &tituloValorMora},
    {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_DESCONTO", 2, FieldType::Float, &tituloValorDesconto},
    {"QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO", 2, FieldType::Float, &chequeValorAberto},
    {"QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO", 2, FieldType::Float, &chequeValorRecebido},
    {"QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO", 2, FieldType::Float, &chequeValorAtualizado},
    {"QUIRA_FIN.NEGOCIADO_BORDERO", 1, FieldType::String, &negociadoBordero},
    {"QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO", 1, FieldType::Float, &clienteLimiteCredito},
    {"QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, FieldType::Unknown,
     &gravaInconsistencia, true},
    {"QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, FieldType::Unknown,
     &zeraInconsistencia, true},
};

} // namespace

std::span<const RoutineDef> suiteRoutines() {
    return kRoutines;
}

// Has to join names with the same double underscore as sqliteForm in SuiteSchema.cpp; otherwise
// isOpenBeforeRole would no longer recognise the session table.
QByteArray sqliteRoutineName(const char* oracleName) {
    return QByteArray(oracleName).toUpper().replace(".", "__");
}

} // namespace suitedb
