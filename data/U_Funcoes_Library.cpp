/*
 * Runs the module's small queries and switches named optional blocks inside SQL texts. The query
 * routines hold no state of their own: what carries over from one call to the next sits in the
 * database, as session rows, the current company and the staging lists of QUIRA.CLAUSULA_IN. Block
 * switching is pure text work, built on SubstituiTexto. Database failures reach the caller, except
 * in the logo and error message routines, which fall back to nullptr and to the raw message.
 */
#include "data/U_Funcoes_Library.h"

#include "data/NomeBanco.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// LeParametrosSessao spells this prefix out again in its two SQL texts, and the host's
// writeSessionRows puts it before each name, so a change has to reach all of them.
constexpr const char* marcadorSessao = "*BDE*";

// A statement object of the routine's own on "Data_Base", released when the routine returns.
std::unique_ptr<db::TQuery> novaQuery(const QString& nome = NomeBanco()) {
    return std::make_unique<db::TQuery>(nome);
}

// A value as text in the module's formats; null gives empty text.
QString textoDoValor(const db::Variant& valor) {
    switch (valor.kind()) {
    case db::Variant::Kind::Null:
        return {};
    case db::Variant::Kind::Integer:
        return db::IntToStr(valor.toInteger());
    case db::Variant::Kind::Float:
    case db::Variant::Kind::Currency:
        return db::FloatToStr(valor.toDouble());
    case db::Variant::Kind::DateTime:
        return db::DateTimeToStr(valor.toDateTime());
    case db::Variant::Kind::Boolean:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::Variant::Kind::Text:
    case db::Variant::Kind::Blob:
        break;
    }
    return valor.toString();
}

// Only the ASCII letters a to z become upper case.
QString maiusculasAscii(QString texto) {
    // Accented letters keep their case: "São" becomes "SãO".
    for (QChar& c : texto) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return texto;
}

// Names are joined into the SQL text because a bound parameter can only stand for a value, so a
// name must consist of one to three identifiers separated by dots. "QUIRA_FIS.EMPRESA" passes with
// two parts; empty text, a quoted name or two words with a blank between them throw
// EDatabaseError.
void exigeNome(const QString& nome) {
    static const QRegularExpression identificador(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*){0,2}$"));
    if (!identificador.match(nome).hasMatch()) {
        throw db::EDatabaseError(
            QStringLiteral("Nome inválido de tabela ou campo: '%1'").arg(nome).toStdString());
    }
}

// a and b are the opening and closing markers to search for, c and d the ones that take their
// places.
struct Marcadores {
    QString a, b, c, d;
};

Marcadores marcadoresDe(const QString& nome, bool ativar) {
    const QString aberto = "/*" + nome + "(I)*/";
    const QString fechado = "/*" + nome + "(F)*/";
    const QString inicioComentario = "/*" + nome + "(R)";
    const QString fimComentario = nome + "(R)*/";
    if (ativar) {
        return {inicioComentario, fimComentario, aberto, fechado};
    }
    return {aberto, fechado, inicioComentario, fimComentario};
}

// Switches every block of one name. The search for the next block starts near the end of the
// last region switched (a marker may begin in its last characters): before that no marker of
// the name is left, so the result is the one of searching the whole text. A closing marker
// inside the region just switched ends the name: every round then switches text that was not
// switched before, and the loop always ends.
QString ativaBloco(const QString& texto, const QString& nome, bool ativar) {
    const Marcadores m = marcadoresDe(nome, ativar);
    QString resultado = texto;
    qsizetype inicio = 0;
    qsizetype fimAnterior = 0;
    for (;;) {
        const qsizetype posA = resultado.indexOf(m.a, inicio);
        const qsizetype posB = resultado.indexOf(m.b, inicio);
        if (posA < 0 || posB < 0) {
            return resultado;
        }
        // With the closing marker ahead of the opening one there is no pair to switch. The text
        // comes back as received, which also drops the blocks of this name switched in earlier
        // rounds.
        if (posB < posA) {
            return texto;
        }
        const qsizetype fimRegiao = posB + m.b.size();
        if (fimRegiao <= fimAnterior) {
            return resultado;
        }
        QString regiao = resultado.mid(posA, fimRegiao - posA);
        regiao = SubstituiTexto(regiao, m.a, m.c);
        regiao = SubstituiTexto(regiao, m.b, m.d);
        // Switching off doubles each colon and switching on halves each pair, so ":p" becomes
        // "::p" and returns to ":p". A "::" already in the block survives as well: it goes to
        // "::::" and back.
        regiao = ativar ? SubstituiTexto(regiao, "::", ":") : SubstituiTexto(regiao, ":", "::");
        resultado.replace(posA, fimRegiao - posA, regiao);
        fimAnterior = posA + regiao.size();
        // One character less than the longer marker. For a one-letter name being switched off both
        // markers have 8 characters, so the next search restarts 7 before the end of the region
        // and still finds a marker that begins there and runs past it.
        const qsizetype sobreposicao = std::max(m.a.size(), m.b.size()) - 1;
        inicio = std::max(posA + 1, posA + regiao.size() - sobreposicao);
    }
}

} // namespace

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
    // indexOf finds an empty text at every position and inicio would not advance, so the loop
    // below would never end.
    if (antigo.isEmpty()) {
        return texto;
    }
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    // The search runs over the input, not over the result, which is why replacing ":" by "::"
    // comes to an end: "a:b" gives "a::b".
    for (qsizetype pos = texto.indexOf(antigo); pos >= 0; pos = texto.indexOf(antigo, inicio)) {
        resultado += QStringView(texto).mid(inicio, pos - inicio);
        resultado += novo;
        inicio = pos + antigo.size();
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}

QString AtivaBlocosTexto(const QString& texto, const QStringList& blocos, bool Ativar) {
    QString resultado = texto;
    // Each name works on the text left by the one before. Where blocks lie inside each other the
    // colons are doubled once per name: ":p" within two blocks switched off becomes "::::p", and
    // switching both on brings it back.
    for (const QString& nome : blocos) {
        resultado = ativaBloco(resultado, nome, Ativar);
    }
    return resultado;
}

void AtivaBlocosSQL(db::TQuery& query, const QStringList& blocos, bool Ativar) {
    query.SQL().SetText(AtivaBlocosTexto(query.SQL().Text(), blocos, Ativar));
}

QString LeParametrosSessao() {
    auto query = novaQuery(NomeBanco());
    query->SQL().Add(QStringLiteral(
        "select * from quira.quira_session where name like '*BDE*%' order by n_value"));
    query->Open();
    QStringList linhas;
    // The rows are copied out here because the delete below removes them. A row "*BDE*LANGUAGE"
    // with the value 1 becomes the line "LANGUAGE=1".
    for (; !query->Eof(); query->Next()) {
        const QString nome = SubstituiTexto(query->FieldByName("name").AsString(),
                                            QLatin1String(marcadorSessao), {});
        linhas << nome + '=' + query->FieldByName("c_value").AsString();
    }
    query->Close();
    // The condition must stay the same as in the select, so that the rows just read are the ones
    // removed. The asterisks are plain characters in LIKE; only the % is a wildcard.
    query->SQL().SetText(QStringLiteral("delete quira.quira_session where name like '*BDE*%'"));
    query->ExecSQL();
    QString texto;
    for (const QString& linha : linhas) {
        texto += linha + '\n';
    }
    return texto;
}

QString RetornaNomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0) {
        return QStringLiteral("<Todas>");
    }
    auto query = novaQuery();
    query->SQL().Add(QStringLiteral(
        "select RAZAO_SOCIAL NOME from QUIRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query->ParamByName("empresa").SetAsFloat(codigoEmpresa);
    query->Open();
    return maiusculasAscii(query->FieldByName("NOME").AsString());
}

std::unique_ptr<QImage> RetornaLogotipoEmpresa() {
    try {
        auto query = novaQuery();
        query->SQL().Add(QStringLiteral("SELECT LOGOTIPO FROM QUIRA_FIS.EMPRESA"));
        // The server supplies the company from its own session, so the logo follows the company
        // last set on this connection, for instance by the host's setCompany.
        query->SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = QUIRA.PKG_QUIRA.GET_EMPRESA"));
        query->Open();
        if (query->IsEmpty() || query->FieldByName("LOGOTIPO").IsNull()) {
            return nullptr;
        }
        auto imagem = std::make_unique<QImage>();
        // Data that does not load as an image counts as no logo, like a missing row or a null
        // field.
        if (!imagem->loadFromData(query->FieldByName("LOGOTIPO").AsVariant().toBlob(), "BMP")) {
            return nullptr;
        }
        return imagem;
    } catch (const std::exception&) {
        return nullptr;
    }
}

QString RetornaUsuarioBanco() {
    auto query = novaQuery();
    // USER is a reserved word in SQL, so the alias has to be quoted to serve as a column name.
    query->SQL().Add(QStringLiteral("select user \"USER\" from dual"));
    query->Open();
    return query->FieldByName("USER").AsString();
}

db::Variant RetornaValorCampo(const QString& tabela, const QString& campo,
                              const QString& campoChave, const QString& condicaoExtra,
                              const db::Variant& valorChave) {
    exigeNome(tabela);
    exigeNome(campo);
    exigeNome(campoChave);
    auto query = novaQuery();
    query->SQL().Add("SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave + " = :1");
    // The condition is inserted as SQL, so it must be text of the caller's own. The parentheses
    // keep an OR inside it from loosening the key comparison: "A = 1 OR B = 2" still applies only
    // to rows with the given key.
    if (!condicaoExtra.isEmpty()) {
        query->SQL().Add("AND (" + condicaoExtra + ")");
    }
    query->ParamByName("1").SetAsString(textoDoValor(valorChave));
    query->Open();
    if (query->IsEmpty()) {
        return {};
    }
    return query->Fields(0).AsVariant();
}

db::Variant RetornaEmpresaAtual() {
    auto query = novaQuery();
    query->SQL().Add(QStringLiteral("select QUIRA.PKG_QUIRA.Get_Empresa EMPRESA from dual"));
    query->Open();
    return db::Variant::integer(query->FieldByName("EMPRESA").AsInteger());
}

double RetornaDataHoraServidor() {
    auto query = novaQuery();
    // Taken from the server's clock, so the result does not depend on how the local machine's
    // clock is set.
    query->SQL().Add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query->Open();
    return query->FieldByName("Data").AsDateTime();
}

// Call this before filling a list: InsereClausulaIn only adds, so values left under the same key
// by an earlier run would otherwise remain in the list.
void LimpaClausulaIn(int chave) {
    auto query = novaQuery();
    query->SQL().Add(QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query->ParamByName("Chave").SetAsInteger(chave);
    query->ExecSQL();
}

void InsereClausulaIn(int chave, const db::Variant& valor) {
    // The chosen text also closes the column list opened in the first line of the statement. An
    // integer therefore gives "( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )".
    QString coluna;
    switch (valor.kind()) {
    case db::Variant::Kind::Integer:
    case db::Variant::Kind::Float:
    case db::Variant::Kind::Currency:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case db::Variant::Kind::DateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case db::Variant::Kind::Text:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    case db::Variant::Kind::Null:
    case db::Variant::Kind::Boolean:
    case db::Variant::Kind::Blob:
        throw db::EConvertError("Tipo de dado inválido!");
    }
    auto query = novaQuery();
    query->SQL().Add(QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , "));
    query->SQL().Add(coluna);
    query->SQL().Add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    query->ParamByName("CHAVE").SetAsInteger(chave);
    query->ParamByName("DADOS").SetAsString(textoDoValor(valor));
    query->ExecSQL();
}

// Does nothing when no database is registered under the name.
void ReabreConexaoInterrompida() {
    if (db::TDatabase* banco = db::TDatabase::FindDatabase(NomeBanco())) {
        banco->ReopenIfBroken();
    }
}

// A std::exception raised by the lookup itself stays inside, so a second failure does not take the
// place of the one being reported.
QString RetornaMensagemErro(const QString& mensagem) {
    // Without a working connection there is no server to ask: a lost one fails at once, and
    // opening one anew would wait again for the server the failure is about.
    const db::TDatabase* banco = db::TDatabase::FindDatabase(NomeBanco());
    // The order of the tests matters: the handle is only looked at once a database was found and
    // reports itself connected.
    if (!banco || !banco->Connected() || !banco->Handle()->isOpen()) {
        return mensagem;
    }
    try {
        db::TQuery query(NomeBanco());
        query.SQL().Add(
            QStringLiteral("select quira.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        query.ParamByName(QStringLiteral("1")).SetAsString(mensagem);
        query.Open();
        const QString texto = query.FieldByName(QStringLiteral("mensagem")).AsString();
        return texto.isEmpty() ? mensagem : texto;
    } catch (const std::exception&) {
        // Without the server's text the raw message is still better than losing the failure.
        return mensagem;
    }
}
