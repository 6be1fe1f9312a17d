/*
 * Reads and writes the report filters as JSON, and applies single options given as text, all
 * driven by the one table in campos(). A table entry ties a key to its type, its member of
 * TFiltrosRelatorio and the two functions that convert it. Incoming values, from a file or an
 * option, take the same path: made a QJsonValue, judged by problema, and only then stored by
 * escreve, which relies on that check. Errors leave as EArquivoFiltros through falha, and results
 * are built on a copy, so the caller's filters are never half changed.
 */
#include "reports/receivables/command/FiltrosArquivo.h"

#include "platform/files/ReplacementFile.h"
#include "reports/receivables/command/EArquivoFiltros.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace filtrosArquivo {

namespace {

// Day 0 of the dates the filters keep as a double: 1900-01-01 is 2 and 2024-01-01 is 45292.
// DataDeTexto and TextoDeData must count from the same day, or dates would shift between reading
// and writing.
const QDate diaZero(1899, 12, 30);

// The type of a key decides what problema accepts, how valorDaOpcao turns option text into JSON,
// and whether the option takes a value. A new type needs a branch in both switches.
enum class Tipo { Data, Escolha, Codigo, Texto, Lista, Logico, Origens };

// One key of the format: its type, and how it reads and writes the filters. `escreve` gets a
// value that passed the type check.
struct Campo {
    const char* nome;
    Tipo tipo;
    QStringList escolhas; // Escolha: the names of items 0, 1, 2 ...
    std::function<QJsonValue(const TFiltrosRelatorio&)> le;
    std::function<void(TFiltrosRelatorio&, const QJsonValue&)> escreve;
};

// Origin names and their members, in the window's order.
struct Origem {
    const char* nome;
    bool TFiltrosRelatorio::*membro;
};
const Origem origens[] = {{"adiantamento", &TFiltrosRelatorio::OrigemAdiantamento},
                          {"contrato", &TFiltrosRelatorio::OrigemContrato},
                          {"conversao", &TFiltrosRelatorio::OrigemConversao},
                          {"diversos", &TFiltrosRelatorio::OrigemDiversos},
                          {"faturamento", &TFiltrosRelatorio::OrigemFaturamento},
                          {"previsoes", &TFiltrosRelatorio::OrigemPrevisoes}};

// A date not set is written as null instead of being left out, so a file can clear a date that the
// base filters have.
QJsonValue dataJson(const std::optional<double>& dia) {
    return dia ? QJsonValue(TextoDeData(*dia)) : QJsonValue(QJsonValue::Null);
}
std::optional<double> dataDeJson(const QJsonValue& v) {
    return v.isNull() ? std::nullopt : DataDeTexto(v.toString());
}

Campo data(const char* nome, std::optional<double> TFiltrosRelatorio::*m) {
    return {nome,
            Tipo::Data,
            {},
            [m](const TFiltrosRelatorio& f) { return dataJson(f.*m); },
            [m](TFiltrosRelatorio& f, const QJsonValue& v) { f.*m = dataDeJson(v); }};
}
Campo escolha(const char* nome, int TFiltrosRelatorio::*m, QStringList escolhas) {
    return {nome, Tipo::Escolha, escolhas,
            [m, escolhas](const TFiltrosRelatorio& f) {
                // An index outside the list is written as the first name, so the output always
                // holds a name that reading accepts.
                return QJsonValue(escolhas.value(f.*m, escolhas.front()));
            },
            [m, escolhas](TFiltrosRelatorio& f, const QJsonValue& v) {
                // The position in the list is the stored number: "baixa" in "periodo-relativo"
                // becomes 1. Reordering the names in the table would change the meaning of the
                // stored indexes. An unknown name would give -1, which problema has ruled out by
                // now.
                f.*m = int(escolhas.indexOf(v.toString()));
            }};
}
Campo codigo(const char* nome, double TFiltrosRelatorio::*m) {
    return {nome,
            Tipo::Codigo,
            {},
            [m](const TFiltrosRelatorio& f) { return QJsonValue(f.*m); },
            [m](TFiltrosRelatorio& f, const QJsonValue& v) { f.*m = v.toDouble(); }};
}
// Codes the filters keep as the box's text; `zero` is the box's text for 0.
Campo codigoTexto(const char* nome, QString TFiltrosRelatorio::*m, const QString& zero) {
    return {nome,
            Tipo::Codigo,
            {},
            [m](const TFiltrosRelatorio& f) {
                bool ok = false;
                const double valor = (f.*m).trimmed().toDouble(&ok);
                // Blank or non-numeric text is written as 0, the code that stands for no filter.
                return QJsonValue(ok ? valor : 0.0);
            },
            [m, zero](TFiltrosRelatorio& f, const QJsonValue& v) {
                const qint64 codigo = qint64(v.toDouble());
                // The text for 0 differs by key: "tipo-baixa" goes back to an empty box, "bordero"
                // to "0". Going through qint64 gives plain digits, without the exponent that
                // formatting a large double could bring.
                f.*m = codigo == 0 ? zero : QString::number(codigo);
            }};
}
Campo texto(const char* nome, QString TFiltrosRelatorio::*m) {
    return {nome,
            Tipo::Texto,
            {},
            [m](const TFiltrosRelatorio& f) { return QJsonValue(f.*m); },
            [m](TFiltrosRelatorio& f, const QJsonValue& v) { f.*m = v.toString(); }};
}
// A memo of codes, one a line: blank lines are dropped, a line that is no number is 0 (as the
// run stages it).
Campo lista(const char* nome, QString TFiltrosRelatorio::*m) {
    return {nome,
            Tipo::Lista,
            {},
            [m](const TFiltrosRelatorio& f) {
                QJsonArray codigos;
                // The memo "12", blank line, "abc" gives [12, 0]: the blank line vanishes, the
                // word stays as a code of 0.
                for (const QString& linha : (f.*m).split(QLatin1Char('\n'))) {
                    if (!linha.trimmed().isEmpty()) {
                        bool ok = false;
                        const qint64 c = linha.trimmed().toLongLong(&ok);
                        codigos.append(ok ? c : 0);
                    }
                }
                return QJsonValue(codigos);
            },
            [m](TFiltrosRelatorio& f, const QJsonValue& v) {
                QStringList linhas;
                for (const QJsonValue& c : v.toArray()) {
                    linhas << QString::number(qint64(c.toDouble()));
                }
                // The inverse of the reading above: [12, 15] becomes two lines with no line break
                // at the end, and an empty array becomes an empty text.
                f.*m = linhas.join(QLatin1Char('\n'));
            }};
}
Campo logico(const char* nome, bool TFiltrosRelatorio::*m) {
    return {nome,
            Tipo::Logico,
            {},
            [m](const TFiltrosRelatorio& f) { return QJsonValue(f.*m); },
            [m](TFiltrosRelatorio& f, const QJsonValue& v) { f.*m = v.toBool(); }};
}
Campo origem() {
    return {"origem",
            Tipo::Origens,
            {},
            [](const TFiltrosRelatorio& f) {
                QJsonArray nomes;
                for (const Origem& o : origens) {
                    if (f.*o.membro) {
                        nomes.append(QString::fromLatin1(o.nome));
                    }
                }
                return QJsonValue(nomes);
            },
            [](TFiltrosRelatorio& f, const QJsonValue& v) {
                const QJsonArray nomes = v.toArray();
                for (const Origem& o : origens) {
                    // Every origin is assigned, not just those named, so the list replaces the
                    // earlier choice: ["contrato"] turns the other five off, and an empty list
                    // turns off all six.
                    f.*o.membro = nomes.contains(QJsonValue(QString::fromLatin1(o.nome)));
                }
            }};
}

// The one place where a filter joins the format: an entry here is read, written, checked and
// offered as an option with no other change, as long as its type exists. The names are both JSON
// keys and option names, so renaming one breaks saved files that use it. The vector is built on
// the first call and never altered, which keeps the pointers returned by campo valid.
const std::vector<Campo>& campos() {
    using F = TFiltrosRelatorio;
    static const std::vector<Campo> todos = {
        data("data-inicial", &F::DataInicial),
        data("data-final", &F::DataFinal),
        data("data-base", &F::DataBase),
        escolha("periodo-relativo", &F::Periodo, {"vencimento", "baixa", "emissao"}),
        escolha("situacao", &F::Situacao, {"pendentes", "liquidados", "todos"}),
        escolha("quebra", &F::Quebra, {"cliente", "vencimento", "agente", "especie-cobranca"}),
        codigo("empresa-local", &F::EmpresaLocal),
        lista("empresa", &F::Empresas),
        lista("especies", &F::Especies),
        lista("especies-desconsiderar", &F::EspeciesDesc),
        origem(),
        codigo("regiao", &F::Regiao),
        codigo("agente", &F::Representante),
        texto("matriz", &F::ClienteMatriz),
        texto("cliente", &F::Cliente),
        codigo("tipo-cliente", &F::TipoCliente),
        codigo("especie-cobranca", &F::EspecieCobranca),
        codigo("indice", &F::Indice),
        codigo("banco", &F::Banco),
        codigoTexto("tipo-baixa", &F::TipoBaixa, QString()),
        codigo("objeto-custo", &F::ObjetoCusto),
        codigoTexto("bordero", &F::Bordero, QStringLiteral("0")),
        logico("cheques-pre-datados", &F::ChequePre),
        logico("titulos-bordero", &F::TituloBordero),
        logico("abatimento", &F::ImprimirAbatimento),
        logico("baixa-perda", &F::TituloBaixaPerda),
        logico("baixa-cancelamento", &F::ImprimirBaixaCancelamento),
        logico("resumo-indices", &F::ResumoIndices),
        logico("conciliacao", &F::Conciliacao),
    };
    return todos;
}

// Null for a name outside the table. That includes "versao" and "periodo", which DeJson and
// AplicaOpcao handle by themselves.
const Campo* campo(const QString& nome) {
    for (const Campo& c : campos()) {
        if (nome == QLatin1String(c.nome)) {
            return &c;
        }
    }
    return nullptr;
}

bool ehCodigo(const QJsonValue& v) {
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    // Below 1e15 a double holds every whole number exactly and the casts to qint64 cannot
    // overflow. 12.5 fails the floor test and -1 the sign test.
    return std::isfinite(d) && d >= 0 && d == std::floor(d) && d < 1e15;
}

// Why `v` does not fit the key `c`; empty when it does.
QString problema(const Campo& c, const QJsonValue& v) {
    switch (c.tipo) {
    case Tipo::Data:
        // Null passes as "no date". A string must be a real day, so "2024-02-30" is refused
        // although its shape is right.
        if (v.isNull() || (v.isString() && DataDeTexto(v.toString()))) {
            return {};
        }
        return QStringLiteral("deve ser uma data no formato AAAA-MM-DD ou null");
    case Tipo::Escolha:
        // The comparison is case-sensitive: "Baixa" does not match "baixa".
        if (v.isString() && c.escolhas.contains(v.toString())) {
            return {};
        }
        return QStringLiteral("deve ser um destes textos: %1").arg(c.escolhas.join(", "));
    case Tipo::Codigo:
        return ehCodigo(v) ? QString()
                           : QStringLiteral("deve ser um código: número inteiro, 0 ou maior");
    case Tipo::Texto:
        if (!v.isString()) {
            return QStringLiteral("deve ser um texto");
        }
        if (v.toString().size() > TFiltrosRelatorio::TamanhoMaximoCnpj) {
            return QStringLiteral("tem %1 caracteres; o máximo é %2")
                .arg(v.toString().size())
                .arg(TFiltrosRelatorio::TamanhoMaximoCnpj);
        }
        return {};
    case Tipo::Lista:
        if (v.isArray()) {
            bool ok = true;
            // One bad item refuses the whole list, since dropping it would change the filter
            // unnoticed. An empty list passes.
            for (const QJsonValue& item : v.toArray()) {
                ok = ok && ehCodigo(item);
            }
            if (ok) {
                return {};
            }
        }
        return QStringLiteral("deve ser uma lista de códigos (números inteiros, 0 ou maiores)");
    case Tipo::Logico:
        return v.isBool() ? QString() : QStringLiteral("deve ser true ou false");
    case Tipo::Origens: {
        QStringList nomes;
        for (const Origem& o : origens) {
            nomes << QString::fromLatin1(o.nome);
        }
        if (v.isArray()) {
            bool ok = true;
            for (const QJsonValue& item : v.toArray()) {
                ok = ok && item.isString() && nomes.contains(item.toString());
            }
            if (ok) {
                return {};
            }
        }
        return QStringLiteral("deve ser uma lista com nomes entre: %1").arg(nomes.join(", "));
    }
    }
    return {};
}

// What stands at `caminho` when it exists and is no regular file (after symbolic links); empty
// for a regular file or nothing at all.
QString arquivoEspecial(const QString& caminho) {
    struct stat st {};
    // When stat fails, for instance because nothing is there, the answer is empty as well; the
    // open in Le then reports the reason.
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0 || S_ISREG(st.st_mode)) {
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return QStringLiteral("é uma pasta");
    }
    if (S_ISFIFO(st.st_mode)) {
        return QStringLiteral("é um FIFO (pipe nomeado)");
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return QStringLiteral("é um dispositivo");
    }
    return QStringLiteral("não é um arquivo comum");
}

// `origem` is the file's name or the option with its dashes, so the message begins with what the
// user has to correct.
[[noreturn]] void falha(const QString& origem, const QString& texto) {
    throw EArquivoFiltros(QStringLiteral("%1: %2").arg(origem, texto));
}

// The text of an option as the JSON value of its key.
QJsonValue valorDaOpcao(const Campo& c, const QString& texto) {
    switch (c.tipo) {
    case Tipo::Data:
        // An empty option value clears the date, like null in a file.
        return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto);
    case Tipo::Escolha:
    case Tipo::Texto:
        return texto;
    case Tipo::Codigo: {
        bool ok = false;
        const qint64 n = texto.trimmed().toLongLong(&ok);
        // Text that is no whole number is passed on as text, so that problema refuses it with the
        // message for codes: "12x" is not cut down to 12.
        return ok ? QJsonValue(double(n)) : QJsonValue(texto);
    }
    case Tipo::Lista:
    case Tipo::Origens: {
        QJsonArray itens;
        // "12, 15" gives [12, 15]: parts are trimmed and empty ones skipped, so an empty value
        // gives an empty list.
        for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 n = parte.trimmed().toLongLong(&ok);
            // Just the code lists turn digits into numbers. In an origin list "12" stays text, and
            // a word in a code list does too; problema refuses both.
            if (c.tipo == Tipo::Lista && ok) {
                itens.append(double(n));
            } else {
                itens.append(parte.trimmed());
            }
        }
        return itens;
    }
    case Tipo::Logico:
        // A placeholder: AplicaOpcao replaces it with true or false according to the option's
        // name.
        return true;
    }
    return {};
}

} // namespace

std::optional<double> DataDeTexto(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern fixes the shape, because Qt's ISO parser alone also takes looser forms such as
    // other separators; the validity test below then catches impossible days.
    if (!forma.match(texto).hasMatch()) {
        return std::nullopt;
    }
    const QDate d = QDate::fromString(texto, Qt::ISODate);
    if (!d.isValid()) {
        return std::nullopt;
    }
    return double(diaZero.daysTo(d));
}

QString TextoDeData(double dia) {
    // The floor drops the time of day, so 45292.75 is still written as 2024-01-01.
    return diaZero.addDays(qint64(std::floor(dia))).toString(Qt::ISODate);
}

// The version is judged before the keys, so a file of another version is refused for that and not
// for some key this one does not know. `filtros` supplies the values for keys the object lacks.
TFiltrosRelatorio DeJson(const QJsonObject& json, const TFiltrosRelatorio& filtros,
                         const QString& origem) {
    const QJsonValue versao = json.value(QStringLiteral("versao"));
    if (versao.isUndefined()) {
        falha(origem, QStringLiteral("falta a chave \"versao\""));
    }
    // Must precede toInt, which answers 0 for a text or for 1.5 and would make the next message
    // report a version 0 that the file does not have.
    if (!ehCodigo(versao)) {
        falha(origem, QStringLiteral("\"versao\" deve ser um número inteiro"));
    }
    if (versao.toInt() != Versao) {
        falha(origem, QStringLiteral("versão %1 do arquivo de filtros não é lida por este "
                                     "programa (ele lê a versão %2)")
                          .arg(versao.toInt())
                          .arg(Versao));
    }
    for (auto i = json.begin(); i != json.end(); ++i) {
        // Unknown keys stop the reading because a misspelt filter, if ignored, would leave the
        // report wider or narrower than the file intends.
        if (i.key() != QLatin1String("versao") && !campo(i.key())) {
            falha(origem, QStringLiteral("chave desconhecida \"%1\"").arg(i.key()));
        }
    }
    TFiltrosRelatorio lidos = filtros;
    for (const Campo& c : campos()) {
        const QJsonValue v = json.value(QLatin1String(c.nome));
        // Absent and null differ: an absent key keeps the value from `filtros`, while null goes on
        // to problema, which accepts it for dates alone.
        if (v.isUndefined()) {
            continue;
        }
        const QString erro = problema(c, v);
        if (!erro.isEmpty()) {
            falha(origem, QStringLiteral("\"%1\" %2").arg(QLatin1String(c.nome), erro));
        }
        c.escreve(lidos, v);
    }
    return lidos;
}

// Writes every key of the table, even those that filter nothing, so a file read back does not
// depend on the base filters for them.
QJsonObject ParaJson(const TFiltrosRelatorio& filtros) {
    QJsonObject json;
    json.insert(QStringLiteral("versao"), Versao);
    for (const Campo& c : campos()) {
        json.insert(QLatin1String(c.nome), c.le(filtros));
    }
    return json;
}

// The checks go from cheap to costly: kind of file, opening, size, JSON syntax, and the keys last,
// in DeJson. Each failure names the file.
TFiltrosRelatorio Le(const QString& arquivo, const TFiltrosRelatorio& filtros) {
    // A folder, a device or a FIFO is no filters file; opening a FIFO would wait for a writer.
    if (const QString especial = arquivoEspecial(arquivo); !especial.isEmpty()) {
        falha(arquivo,
              QStringLiteral("não pode ser lido como arquivo de filtros: %1").arg(especial));
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        falha(
            arquivo,
            QStringLiteral("não foi possível ler o arquivo de filtros (%1)").arg(f.errorString()));
    }
    // Read one byte past the limit: the size the file reports may not be what it holds.
    const QByteArray conteudo = f.read(TamanhoMaximo + 1);
    // Exactly TamanhoMaximo bytes still pass; the extra byte is what shows that there is more. The
    // test comes before parsing, so an oversized file is never parsed.
    if (conteudo.size() > TamanhoMaximo) {
        falha(arquivo, QStringLiteral("o arquivo de filtros passa de %1 bytes; um arquivo de "
                                      "filtros tem poucos kilobytes")
                           .arg(TamanhoMaximo));
    }
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(conteudo, &erro);
    if (erro.error != QJsonParseError::NoError) {
        const QByteArray antes = conteudo.left(erro.offset);
        const qsizetype linha = antes.count('\n') + 1;
        const qsizetype coluna = erro.offset - (antes.lastIndexOf('\n') + 1) + 1;
        falha(arquivo, QStringLiteral("arquivo de filtros malformado, linha %1, coluna %2: %3")
                           .arg(linha)
                           .arg(coluna)
                           .arg(erro.errorString()));
    }
    // An array is well-formed JSON too, but has no keys to read.
    if (!documento.isObject()) {
        falha(arquivo, QStringLiteral("o arquivo de filtros deve ser um objeto JSON"));
    }
    return DeJson(documento.object(), filtros, arquivo);
}

// Commit comes after the whole text is written. A FileError is turned into EArquivoFiltros, so
// callers handle one exception type for both reading and writing.
void Grava(const QString& arquivo, const TFiltrosRelatorio& filtros) {
    try {
        files::ReplacementFile f(arquivo);
        f.Write(QJsonDocument(ParaJson(filtros)).toJson(QJsonDocument::Indented));
        f.Commit();
    } catch (const files::FileError& e) {
        falha(arquivo,
              QStringLiteral("não foi possível gravar o arquivo de filtros (%1)").arg(e.Cause()));
    }
}

QStringList OpcoesComValor() {
    // "periodo" is added by hand because it is shorthand for two keys and has no entry in the
    // table.
    QStringList nomes{QStringLiteral("periodo")};
    for (const Campo& c : campos()) {
        if (c.tipo != Tipo::Logico) {
            nomes << QLatin1String(c.nome);
        }
    }
    return nomes;
}

// Gives the plain names; AplicaOpcao also takes each of them with "sem-" in front to switch it
// off.
QStringList OpcoesLogicas() {
    QStringList nomes;
    for (const Campo& c : campos()) {
        if (c.tipo == Tipo::Logico) {
            nomes << QLatin1String(c.nome);
        }
    }
    return nomes;
}

// Returns a changed copy, so options are applied in turn by feeding each result to the next call,
// and a later option overrides an earlier one for the same key.
TFiltrosRelatorio AplicaOpcao(const QString& nome, const QString& valor,
                              const TFiltrosRelatorio& filtros) {
    const QString origem = QStringLiteral("--") + nome;
    if (nome == QLatin1String("periodo")) {
        const QStringList partes = valor.split(QLatin1Char(':'));
        if (partes.size() != 2) {
            falha(origem, QStringLiteral("deve ser INICIO:FIM, datas no formato AAAA-MM-DD"));
        }
        // Both dates are checked here first so that the error names "--periodo", the option typed,
        // and not "--data-inicial". It also refuses an empty half, as in ":2024-01-31", which the
        // single date options would take as clearing the date.
        for (const QString& parte : partes) {
            if (!DataDeTexto(parte)) {
                falha(origem,
                      QStringLiteral("\"%1\" não é uma data no formato AAAA-MM-DD").arg(parte));
            }
        }
        TFiltrosRelatorio f = AplicaOpcao(QStringLiteral("data-inicial"), partes[0], filtros);
        // Starts from `f`, not `filtros`, or the initial date just set would be lost.
        return AplicaOpcao(QStringLiteral("data-final"), partes[1], f);
    }
    // "sem-abatimento" looks up "abatimento" and stores false. The prefix has a meaning for
    // logical keys alone, so "sem-regiao" is an unknown option even though "regiao" exists.
    const bool negada = nome.startsWith(QLatin1String("sem-"));
    const Campo* c = campo(negada ? nome.mid(4) : nome);
    if (!c || (negada && c->tipo != Tipo::Logico)) {
        falha(origem, QStringLiteral("opção desconhecida"));
    }
    QJsonValue v = valorDaOpcao(*c, valor);
    if (c->tipo == Tipo::Logico) {
        // The name alone decides; whatever came in `valor` is ignored for a logical option.
        v = !negada;
    }
    // Must run before escreve, which converts without checking: an unknown choice, for example,
    // would be stored as -1.
    const QString erro = problema(*c, v);
    if (!erro.isEmpty()) {
        falha(origem, erro);
    }
    TFiltrosRelatorio f = filtros;
    c->escreve(f, v);
    return f;
}

} // namespace filtrosArquivo
