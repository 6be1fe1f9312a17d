#!/usr/bin/env python3
"""Writes the report's SQL texts (sql/*.sql) from the pieces below.

The texts share most of their members and conditions; they differ by the user's region
permission, the cheque option and, for the summaries, by the index split and the group form.
Composing them here keeps the shared parts identical in every text. The .sql files are the
texts the module uses; run this after changing a piece and commit both:

    /usr/bin/python3 reports/receivables/queries/tools/gera_textos.py
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sql")

PKG = "QUIRA_FIN.PKG_TITULO_RECEBER"
CHQ = "QUIRA_FIN.PKG_CHEQUE_PRE"


def bloco(nome, corpo):
    return "/*%s(I)*/%s/*%s(F)*/" % (nome, corpo, nome)


def indent(text, n):
    pad = " " * n
    return "\n".join(pad + line if line.strip() else line for line in text.split("\n"))


# ----------------------------------------------------------------------------- conditions

def sem_nota_cancelada(t="T"):
    return ("NOT EXISTS (SELECT 1\n"
            "                     FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR\n"
            "                     INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA\n"
            "                    WHERE RTR.SEQUENCIAL_TITULO_RECEBER = %s.SEQUENCIAL_TITULO_RECEBER\n"
            "                      AND NS.SITUACAO IN ('C', 'R'))" % t)


def filtro_opcional(coluna, parametro):
    return "NVL(%s,0) = DECODE(:%s, 0, NVL(%s,0), :%s)" % (coluna, parametro, coluna, parametro)


def filtro_texto(coluna, parametro):
    return "NVL(%s,'X') = DECODE(:%s, NULL, NVL(%s,'X'), :%s)" % (coluna, parametro, coluna,
                                                                   parametro)


def condicoes_empresa_cliente(o):
    """Conditions 3 to 7 and 9 to 12 on the document's own columns (alias o)."""
    return [
        "((:TodasEmpresas = 1) or (:TodasEmpresas = 0 and %s.CODIGO_EMPRESA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2)))" % o,
        filtro_opcional(o + ".CODIGO_EMPRESA_LOCAL", "EMPRESA_LOCAL"),
        "%s.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)" % o,
        filtro_texto("CLI.CGC", "CLIENTE"),
        filtro_texto("CLI.CGC_MATRIZ", "CLIENTE_MATRIZ"),
        filtro_opcional("CLI.CODIGO_CLIENTE", "CODIGO_CLIENTE"),
    ]


def condicoes_titulo():
    c = [filtro_opcional_custo(), sem_nota_cancelada()]
    c += condicoes_empresa_cliente("T")
    c += [
        filtro_opcional("T.ID_ESPECIE_COBRANCA", "ESPECIE_COBRANCA"),
        filtro_opcional("T.CODIGO_BANCO", "BANCO"),
        filtro_opcional("T.CODIGO_REPRESENTANTE", "REPRESENTANTE"),
        filtro_opcional("CLI.SEQUENCIAL_REGIAO_VENDA", "REGIAO"),
        filtro_opcional("CLI.SEQUENCIAL_TIPO_CLIENTE", "TIPO_CLIENTE"),
        "T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)",
        "(((:LISTAR_TITULOS_BORDERO = 0) AND (T.SEQUENCIAL_BORDERO IS NULL)) OR (:LISTAR_TITULOS_BORDERO = 1))",
    ]
    return c


def filtro_opcional_custo():
    return "NVL(T.CODIGO_OBJETO_CUSTO,0.1) = DECODE(:CODIGO_OBJETO_CUSTO, 0, NVL(T.CODIGO_OBJETO_CUSTO,0.1), :CODIGO_OBJETO_CUSTO)"


def blocos_especie(o):
    return [
        bloco("ESPECIE", "AND %s.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)" % o),
        bloco("ESPECIEDESC", "AND %s.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)" % o),
        bloco("BAIXA_PERDA", "AND %s.DATA_BAIXA_PERDA IS NULL" % o),
    ]


REGIOES_USUARIO = ["RV.SEQUENCIAL_REGIAO_VENDA         = RU.SEQUENCIAL_REGIAO_VENDA",
                   "RU.USUARIO                         = USER"]

# ------------------------------------------------------------------------------- members

COLUNAS = [
    "TIPO_DOC", "TIPO", "TIPO_LIQUIDACAO", "ESPECIE", "SEQUENCIAL_TITULO_RECEBER",
    "NUMERO_TITULO", "CODIGO_EMPRESA", "DATA_EMISSAO", "DATA_VENCIMENTO",
    "DATA_VENCIMENTO_ORIGINAL", "CHAVE", "CODIGO_BANCO", "CODIGO_CLIENTE", "ID_ENTIDADE",
    "SACADO", "CLIENTE", "LIMITE_CREDITO", "FONE", "VALOR", "TIPO_BAIXA", "DATA_LIQUIDACAO",
    "VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "TIPO_AGRUPAMENTO", "VALOR_LIQUIDO", "VALOR_ABERTO",
    "NEGOCIADO_BORDERO", "ID_ESPECIE_COBRANCA", "ESPECIE_COBRANCA", "DESC_ESPECIE_COBRANCA",
    "CODIGO_REPRESENTANTE", "REPRESENTANTE", "VALOR_RECEBIDO", "VALOR_ATUALIZADO",
    "COD_OBJ_CUSTO", "DESC_OBJ_CUSTO", "P_OBJETO_CUSTO", "CODIGO_INDICE", "DESCRICAO_INDICE",
    "SEQ_LIQUIDACAO",
]

# A title's rows in a fixed order, whatever order a database reads them in: after the row kind
# and the settlement date, the member the row comes from (receipts of titles, by cheque, by
# invoice) and the receipt's own number. Rows tied before these would otherwise come in the
# order each database happens to read them, and with them the row that carries a title's open
# value and abatement, and the running count of the title's rows.
ORDEM_NO_TITULO = "DECODE(%sTIPO_LIQUIDACAO, 'RT', 1, 'RC', 2, 'RF', 3, 0), %sSEQ_LIQUIDACAO"

# Columns the summaries read from their members.
COLUNAS_RESUMO = [
    "TIPO_DOC", "TIPO", "TIPO_LIQUIDACAO", "SEQUENCIAL_TITULO_RECEBER", "CHAVE", "VALOR",
    "VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "VALOR_LIQUIDO", "VALOR_ABERTO", "VALOR_RECEBIDO",
    "VALOR_ATUALIZADO", "CODIGO_INDICE", "DESCRICAO_INDICE", "DATA_LIQUIDACAO",
]


def colunas_titulo():
    return {
        "ESPECIE": "E.CODIGO_ESPECIE",
        "SEQUENCIAL_TITULO_RECEBER": "T.SEQUENCIAL_TITULO_RECEBER",
        "NUMERO_TITULO": "T.NUMERO_TITULO",
        "CODIGO_EMPRESA": "T.CODIGO_EMPRESA",
        "DATA_EMISSAO": "T.DATA_EMISSAO",
        "DATA_VENCIMENTO": "T.DATA_VENCIMENTO",
        "DATA_VENCIMENTO_ORIGINAL": "T.DATA_VENCIMENTO_ORIGINAL",
        "CHAVE": "T.SEQUENCIAL_TITULO_RECEBER",
        "CODIGO_BANCO": "T.CODIGO_BANCO",
        "CODIGO_CLIENTE": "CLI.CODIGO_CLIENTE",
        "ID_ENTIDADE": "CLI.ID_ENTIDADE",
        "SACADO": "CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE)",
        "CLIENTE": "TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL)",
        "LIMITE_CREDITO": "QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(CLI.CODIGO_CLIENTE)",
        "FONE": "CLI.FONE",
        "VALOR": "T.VALOR",
        "TIPO_AGRUPAMENTO": "decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','')",
        "NEGOCIADO_BORDERO": "SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO),1,100)",
        "ID_ESPECIE_COBRANCA": "T.ID_ESPECIE_COBRANCA",
        "ESPECIE_COBRANCA": "SUBSTR(COB.DESCRICAO,0,3)",
        "DESC_ESPECIE_COBRANCA": "COB.DESCRICAO",
        "CODIGO_REPRESENTANTE": "T.CODIGO_REPRESENTANTE",
        "REPRESENTANTE": "RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE)",
        "COD_OBJ_CUSTO": "nvl(T.CODIGO_OBJETO_CUSTO,0.1)",
        "DESC_OBJ_CUSTO": "DECODE(O.DESCRICAO,'', 'Sem Objeto de Custo', O.DESCRICAO)",
        "P_OBJETO_CUSTO": "DECODE(:CODIGO_OBJETO_CUSTO,0,'< Todos >', O.DESCRICAO)",
        "CODIGO_INDICE": "T.CODIGO_INDICE",
        "DESCRICAO_INDICE": "I.DESCRICAO",
        "SEQ_LIQUIDACAO": "0",
    }


class Texto:
    """What sets one text apart from the others."""

    def __init__(self, nome, resumo=False, permissao=False, cheque=False, **kw):
        self.nome = nome
        self.resumo = resumo
        self.permissao = permissao
        self.cheque = cheque
        # detail texts
        # credit limit in layer 4; situation, days late and running total on the title's own
        # open value, which every row of the title reads
        self.forma_base = kw.get("forma_base", False)
        self.teste_aberto = kw.get("teste_aberto", "positivo")  # or "exclusao"
        self.atualizado_recebimento = kw.get("atualizado_recebimento", True)
        self.tipos_fatura = kw.get("tipos_fatura", "'D', 'F', 'N', 'CD'")
        self.complemento_n = kw.get("complemento_n", False)
        self.qtd_por = kw.get("qtd_por", "NUMERO_TITULO")
        # summary texts
        self.por_indice = kw.get("por_indice", False)
        self.grupo = kw.get("grupo", False)
        # every group of a run in one pass: the break key and the cost object as columns
        self.por_quebra = kw.get("por_quebra", False)
        # one row per document (the general summary before its last sum), for the
        # reconciliation of the summary with the detail
        self.por_titulo = kw.get("por_titulo", False)
        # the general summary of every client or agent of a split at once
        self.por_separacao = kw.get("por_separacao", False)


def chaves(tx):
    """Leading key columns of the grouped forms: the split's client or agent (a macro the run
    replaces by its column, or by 0 outside a split), the break key and the cost object."""
    if tx.por_quebra:
        return ["CHAVE_SEPARACAO", "CHAVE_QUEBRA", "OBJ_CUSTO"]
    if tx.por_titulo or tx.por_separacao:
        return ["CHAVE_SEPARACAO"]
    return []


def juncoes_titulo(tx, extra=""):
    j = ["QUIRA_FIN.TITULO_RECEBER T"]
    if extra:
        j.append(extra)
    j += [
        "INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
        "LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
        "LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE",
        "LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
        "LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA",
        "LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE",
        "LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO",
    ]
    return j


def tabelas_extra(tx):
    """Tables joined by comma after the ANSI joins: the user's regions and the index."""
    t = []
    if tx.permissao:
        t.append("QUIRA_FIN.REGIAO_USUARIO RU")
    if tx.resumo and tx.por_indice:
        t.append("QUIRA_FIN.INDICE I")
    return t


def condicoes_extra(tx, indice_de="T"):
    c = []
    if tx.permissao:
        c += REGIOES_USUARIO
    if tx.resumo and tx.por_indice:
        c.append("%s.CODIGO_INDICE                    = I.CODIGO_INDICE" % indice_de)
    return c


def marca_quebra(tx):
    return tx.grupo and not tx.por_quebra


def colunas_quebra(tx, valores, chave, objeto, separacao="%CHAVE_SEPARACAO%"):
    """The break key (a macro the run replaces by the break's column), the cost object and the
    split's key."""
    valores.update({"CHAVE_SEPARACAO": separacao, "CHAVE_QUEBRA": chave, "OBJ_CUSTO": objeto})
    return valores


def select_membro(tx, comentario, valores, origem, condicoes, blocos, marcador=None):
    nomes = COLUNAS_RESUMO if tx.resumo else COLUNAS
    linhas = []
    for n in nomes:
        if n == "DESCRICAO_INDICE" and not (tx.resumo and tx.por_indice):
            continue
        if n == "LIMITE_CREDITO" and not tx.resumo and tx.forma_base:
            continue
        linhas.append("%s %s" % (valores[n], n))
    if tx.resumo:
        linhas += ["%s %s" % (valores[n], n) for n in chaves(tx)]
    s = "/* %s */\n" % comentario
    s += "SELECT " + ",\n       ".join(linhas) + "\n"
    froms = origem[0] + "".join("\n  " + j for j in origem[1:])
    extra = tabelas_extra(tx)
    if extra:
        froms += ",\n       " + ",\n       ".join(extra)
    s += "  FROM " + froms + "\n"
    conds = condicoes + condicoes_extra(tx, "C" if comentario.startswith("Cheques") else "T")
    s += " WHERE " + "\n   AND ".join(conds) + "\n"
    for b in blocos:
        s += "   " + b + "\n"
    if marcador:
        s += marcador + "\n"
    s += "/*FILTRO*/"
    return s


def periodo_vencimento(base_emissao="T.DATA_EMISSAO", extra=""):
    return bloco("VENCIMENTO", "AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND %s <= :DATA_BASE%s" % (base_emissao, extra))


# Columns a member leaves empty are NULLs of the column's type: a bare NULL has no type of its
# own, and a database server types it as text when the first UNION branches all leave it empty,
# which the later branches' numbers and dates then do not match.
SEM_TIPO_BAIXA = "CAST(NULL AS INTEGER)"
SEM_LIQUIDACAO = "CAST(NULL AS DATE)"


def membro_titulos_abertos(tx):
    v = colunas_titulo()
    v.update({
        "TIPO_DOC": "'TIT'", "TIPO": "'A'", "TIPO_LIQUIDACAO": "'PE'",
        "TIPO_BAIXA": SEM_TIPO_BAIXA, "DATA_LIQUIDACAO": SEM_LIQUIDACAO, "VALOR_BRUTO": "0",
        "ACRESCIMO": "0", "DESCONTO": "0",
        "VALOR_LIQUIDO": "NVL(%s.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0)" % PKG,
        "VALOR_ABERTO": "NVL(%s.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0)" % PKG,
        "VALOR_RECEBIDO": "%s.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)" % PKG,
        "VALOR_ATUALIZADO": "%s.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)" % PKG,
    })
    c = condicoes_titulo() + [
        "( (T.DATA_BAIXA IS NULL) OR (T.DATA_BAIXA > :DATA_BASE) )",
        ":pendentes = 'S'",
    ]
    if not aberta_cede(tx):
        c.append("%s.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) > 0" % PKG)
    b = blocos_especie("T") + [
        bloco("BORDERO", "AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO"),
        periodo_vencimento(),
        bloco("EMISSAO", "AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
    ]
    colunas_quebra(tx, v, "%CHAVE_QUEBRA%", "NVL(T.CODIGO_OBJETO_CUSTO,0.1)")
    return select_membro(tx, "Titulos em aberto", v, juncoes_titulo(tx), c, b,
                         "/*QUEBRA_RESUMO*/" if marca_quebra(tx) else None)


# Texts where a title's open row gives way to its settlements: a title with a settlement row of
# positive net value dated inside the period (and not after the base date) is listed by its
# settlement rows only. Decided over the rows the text lists, so a title is never left without
# any row (a receipt the text does not list, or an instruction, keeps it open).
LIQUIDACAO_NO_PERIODO = ("CASE WHEN X.TIPO = 'L' AND X.VALOR_LIQUIDO > 0 "
                         "AND X.DATA_LIQUIDACAO BETWEEN :DATA_INICIAL AND :DATA_FINAL "
                         "AND X.DATA_LIQUIDACAO <= :DATA_BASE THEN 1 ELSE 0 END")
LIQUIDACOES_TITULO = ("SUM(" + LIQUIDACAO_NO_PERIODO + ") "
                      "OVER (PARTITION BY X.CHAVE, X.TIPO_DOC) LIQUIDACOES_TITULO")
SEM_ABERTA_COM_LIQUIDACAO = "NOT (REL.TIPO = 'A' AND REL.LIQUIDACOES_TITULO > 0)"
ABERTA_QUE_CEDE = "CASE WHEN TIPO = 'A' AND LIQUIDACOES_TITULO > 0 THEN 1 ELSE 0 END"


def aberta_cede(tx):
    return tx.resumo or tx.teste_aberto == "exclusao"


def membro_cheques_abertos(tx):
    v = {
        "TIPO_DOC": "'CHE'", "TIPO": "'A'", "TIPO_LIQUIDACAO": "'PE'",
        "ESPECIE": "E.CODIGO_ESPECIE",
        "SEQUENCIAL_TITULO_RECEBER": "C.SEQUENCIAL_CHEQUE_PRE",
        "NUMERO_TITULO": "TO_CHAR(C.NUMERO_CHEQUE)",
        "CODIGO_EMPRESA": "C.CODIGO_EMPRESA",
        "DATA_EMISSAO": "C.DATA",
        "DATA_VENCIMENTO": "C.VENCIMENTO",
        "DATA_VENCIMENTO_ORIGINAL": "C.VENCIMENTO_ORIGINAL",
        "CHAVE": "C.SEQUENCIAL_CHEQUE_PRE",
        "CODIGO_BANCO": "C.CODIGO_BANCO",
        "CODIGO_CLIENTE": "CLI.CODIGO_CLIENTE",
        "ID_ENTIDADE": "CLI.ID_ENTIDADE",
        "SACADO": "CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE)",
        "CLIENTE": "TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL)",
        "LIMITE_CREDITO": "QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(CLI.CODIGO_CLIENTE)",
        "FONE": "CLI.FONE",
        "VALOR": "C.VALOR",
        "TIPO_BAIXA": SEM_TIPO_BAIXA, "DATA_LIQUIDACAO": SEM_LIQUIDACAO, "VALOR_BRUTO": "0",
        "ACRESCIMO": "0", "DESCONTO": "0",
        "TIPO_AGRUPAMENTO": "decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','')",
        "VALOR_LIQUIDO": "NVL(%s.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, :DATA_BASE),0)" % CHQ,
        "VALOR_ABERTO": "NVL(%s.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, :DATA_BASE),0)" % CHQ,
        "NEGOCIADO_BORDERO": "SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(C.SEQUENCIAL_BORDERO_CHEQUE),1,100)",
        "ID_ESPECIE_COBRANCA": "0",
        "ESPECIE_COBRANCA": "''",
        "DESC_ESPECIE_COBRANCA": "''",
        "CODIGO_REPRESENTANTE": "C.CODIGO_REPRESENTANTE",
        "REPRESENTANTE": "RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE)",
        "VALOR_RECEBIDO": "%s.VALOR_RECEBIDO(C.SEQUENCIAL_CHEQUE_PRE, :DATA_BASE)" % CHQ,
        "VALOR_ATUALIZADO": "%s.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, :DATA_BASE)" % CHQ,
        "COD_OBJ_CUSTO": "0.1",
        "DESC_OBJ_CUSTO": "'Sem Objeto de Custo'",
        "P_OBJETO_CUSTO": "'< Todos >'",
        "CODIGO_INDICE": "C.CODIGO_INDICE" if tx.resumo else "1",
        "DESCRICAO_INDICE": "I.DESCRICAO",
        "SEQ_LIQUIDACAO": "0",
    }
    origem = [
        "QUIRA_FIN.CHEQUE_PRE C",
        "INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO",
        "LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = C.CODIGO_CLIENTE",
        "LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE",
        "LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA",
        "LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = CLI.CODIGO_REPRESENTANTE",
    ]
    c = condicoes_empresa_cliente("C") + [
        filtro_opcional("C.CODIGO_BANCO", "BANCO"),
        filtro_opcional("C.CODIGO_REPRESENTANTE", "REPRESENTANTE"),
        filtro_opcional("CLI.SEQUENCIAL_REGIAO_VENDA", "REGIAO"),
        filtro_opcional("CLI.SEQUENCIAL_TIPO_CLIENTE", "TIPO_CLIENTE"),
        "( (C.DATA_BAIXA IS NULL) OR (C.DATA_BAIXA > :DATA_BASE) )",
        ":pendentes = 'S'",
    ]
    if tx.resumo and tx.grupo:
        c.append("DECODE(:CODIGO_OBJETO_CUSTO,0,0.1,:CODIGO_OBJETO_CUSTO) = 0.1")
    b = blocos_especie("C") + [
        bloco("BORDERO", "AND :SEQUENCIAL_BORDERO  =  0"),
        bloco("VENCIMENTO", "AND C.VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND C.DATA <= :DATA_BASE"),
        bloco("EMISSAO", "AND C.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
    ]
    colunas_quebra(tx, v, "%CHAVE_QUEBRA_CHEQUE%", "0.1", "%CHAVE_SEPARACAO_CHEQUE%")
    return select_membro(tx, "Cheques pre-datados em aberto", v, origem, c, b,
                         "/*QUEBRA_RESUMO_CHEQUE*/" if marca_quebra(tx) else None)


def membro_recebimento(tx, tabela, tipo_liquidacao, comentario):
    v = colunas_titulo()
    fatura = tabela == "RECEBIMENTO_FATURA"
    atualizado = ("%s.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)" % PKG)
    if tabela == "RECEBIMENTO_TITULO" and not tx.resumo and not tx.atualizado_recebimento:
        atualizado = "0"
    v.update({
        "TIPO_DOC": "'TIT'", "TIPO": "'L'", "TIPO_LIQUIDACAO": "'%s'" % tipo_liquidacao,
        "TIPO_BAIXA": "R.CODIGO_TIPO_BAIXA", "DATA_LIQUIDACAO": "R.DATA",
        "VALOR_BRUTO": "NVL(R.VALOR_BRUTO,0)",
        "ACRESCIMO": "NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0)",
        "DESCONTO": "NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0)",
        "VALOR_LIQUIDO": "R.VALOR_LIQUIDO" if fatura else "NVL(R.VALOR_LIQUIDO,0)",
        "VALOR_ABERTO": "NVL(%s.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0)" % PKG,
        "VALOR_RECEBIDO": "0",
        "VALOR_ATUALIZADO": atualizado,
        "SEQ_LIQUIDACAO": "R.SEQUENCIAL_RECEBIMENTO",
    })
    juncao_baixa = ("INNER JOIN" if fatura else "LEFT OUTER JOIN") + \
        " QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA"
    origem = juncoes_titulo(
        tx, "INNER JOIN QUIRA_FIN.%s R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER" % tabela)
    origem.append(juncao_baixa)
    c = condicoes_titulo() + [
        "R.DATA <= :DATA_BASE",
        "R.CODIGO_TIPO_BAIXA                = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, R.CODIGO_TIPO_BAIXA)",
        ":liquidados = 'S'",
    ]
    if fatura:
        c.append("B.TIPO IN (%s)" % ("'D', 'F', 'N'" if (tx.forma_base and not tx.resumo) else "'D', 'F', 'N', 'CD'"))
    venc_extra = "" if tabela == "RECEBIMENTO_TITULO" else " AND R.DATA <= :DATA_BASE"
    b = blocos_especie("T") + [
        bloco("BORDERO", "AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO"),
        periodo_vencimento(extra=venc_extra),
        bloco("BAIXA", "AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        bloco("EMISSAO", "AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE"),
        bloco("BAIXA_CANCELAMENTO", "AND B.TIPO <> 'N'"),
    ]
    colunas_quebra(tx, v, "%CHAVE_QUEBRA%", "NVL(T.CODIGO_OBJETO_CUSTO,0.1)")
    return select_membro(tx, comentario, v, origem, c, b,
                         "/*QUEBRA_RESUMO*/" if marca_quebra(tx) else None)


def sem_recebimento(t="T"):
    partes = []
    for tabela in ("RECEBIMENTO_TITULO", "RECEBIMENTO_TITULO_CHEQUE", "RECEBIMENTO_FATURA"):
        partes.append("SELECT 1 FROM QUIRA_FIN.%s RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = %s.SEQUENCIAL_TITULO_RECEBER" % (tabela, t))
    return "NOT EXISTS (" + "\n                   UNION ALL\n                   ".join(partes) + ")"


def membro_baixa_instrucao(tx):
    v = colunas_titulo()
    aberto = "NVL(%s.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA - 1),0)" % PKG
    v.update({
        "TIPO_DOC": "'TIT'", "TIPO": "'L'", "TIPO_LIQUIDACAO": "'RT'",
        "TIPO_BAIXA": SEM_TIPO_BAIXA, "DATA_LIQUIDACAO": "T.DATA_BAIXA",
        "VALOR_BRUTO": aberto, "ACRESCIMO": "0", "DESCONTO": "0",
        "VALOR_LIQUIDO": aberto,
        "VALOR_ABERTO": "NVL(%s.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0)" % PKG,
        "VALOR_RECEBIDO": "%s.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA + 1)" % PKG,
        "VALOR_ATUALIZADO": "%s.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA)" % PKG,
    })
    c = condicoes_titulo() + [
        "T.DATA_BAIXA IS NOT NULL",
        "T.DATA_BAIXA <= :DATA_BASE",
        "NVL(T.CODIGO_TIPO_BAIXA, 0) = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, NVL(T.CODIGO_TIPO_BAIXA, 0))",
        ":LIQUIDADOS = 'S'",
        sem_recebimento(),
        "EXISTS (SELECT 1\n"
        "                 FROM QUIRA_FIN.INSTRUCAO_TITULO IB\n"
        "                WHERE IB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
        "                  AND IB.DATA = T.DATA_BAIXA\n"
        "                  " + bloco("BAIXA", "AND IB.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL") + ")",
    ]
    b = blocos_especie("T") + [
        bloco("BORDERO", "AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO"),
        periodo_vencimento(),
        bloco("EMISSAO", "AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
    ]
    return select_membro(tx, "Baixas por instrucao", v, juncoes_titulo(tx), c, b)


# -------------------------------------------------------------------------- abatements

def abatimento_condicoes(complemento_n, um_titulo=False, lote=False):
    """Conditions of the two kinds of abatement instructions: whole and partial."""
    comuns = [
        "I.DATA <= :DATA_BASE",
        "IC.ATUALIZA_TITULO = 1",
        sem_nota_cancelada(),
        "T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)",
        "T.CODIGO_TIPO_BAIXA = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, T.CODIGO_TIPO_BAIXA)",
    ]
    if lote:
        comuns.append("I.SEQUENCIAL_TITULO_RECEBER IN (%TITULOS_LOTE%)")
    elif um_titulo:
        comuns.append("I.SEQUENCIAL_TITULO_RECEBER        = :SEQUENCIAL_TITULO_RECEBER")
    else:
        comuns.append("I.SEQUENCIAL_TITULO_RECEBER = X.SEQUENCIAL_TITULO_RECEBER")
    descontos = []
    for tabela in ("RECEBIMENTO_TITULO", "RECEBIMENTO_TITULO_CHEQUE", "RECEBIMENTO_FATURA"):
        descontos.append(
            "SELECT 1 FROM QUIRA_FIN.%s RD\n"
            "                            WHERE RD.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
            "                              AND RD.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
            "                              AND RD.DESCONTO1 + RD.DESCONTO2 = TO_NUMBER(I.COMPLEMENTO)" % tabela)
    integral = comuns + [
        "I.CODIGO_INSTRUCAO IN (P.INSTRUCAO_INTEGRAL_DEPOSITO, P.CODIGO_INSTRUCAO_INTEGRAL)",
        "NOT EXISTS (" + "\n                           UNION ALL\n                           ".join(descontos) + ")",
    ]
    if complemento_n:
        integral.append("IC.TIPO_COMPLEMENTO = 'N'")
    parcial = comuns + [
        "I.CODIGO_INSTRUCAO NOT IN (NVL(P.INSTRUCAO_INTEGRAL_DEPOSITO,0), NVL(P.CODIGO_INSTRUCAO_INTEGRAL,0))",
        "ic.campo_modificacao = 'A'",
    ]
    return [("Abatimentos integrais", integral), ("Abatimentos parciais", parcial)]


VALOR_ABATIMENTO = "NVL(TO_NUMBER(I.COMPLEMENTO),0) * (DECODE(NVL(IC.TIPO_MODIFICACAO,'A'),'S',-1,1))"

ORIGEM_ABATIMENTO = ("QUIRA_FIN.INSTRUCAO_TITULO I\n"
                     "  INNER JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
                     "  INNER JOIN QUIRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO\n"
                     "  INNER JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA")


def lista_abatimentos():
    """Q_Abatimento: one row per abatement instruction of one title."""
    colunas = ("'INST' TIPO_DOC,\n       'L' TIPO,\n       'INST' TIPO_LIQUIDACAO,\n"
               "       I.SEQUENCIAL_TITULO_RECEBER,\n       %s ABATIMENTO,\n"
               "       SUBSTR(I.OBSERVACAO,1,250) OBSERVACAO" % VALOR_ABATIMENTO)
    partes = []
    for nome, conds in abatimento_condicoes(False, um_titulo=True):
        partes.append("/* %s */\nSELECT %s\n  FROM %s\n WHERE %s\n   %s" % (
            nome, colunas, ORIGEM_ABATIMENTO, "\n   AND ".join(conds),
            bloco("BAIXA_PERDA", "AND T.DATA_BAIXA_PERDA IS NULL")))
    return "\nUNION ALL\n".join(partes)


def lista_abatimentos_por_lote():
    """Q_Abatimento_PorLote: the lists of Q_Abatimento of a batch of titles in one statement.
    The title leads as the key column; each title's rows come in the order the one-title text
    gives them: whole abatements before partial ones, each by the index the one-title text reads
    (title, date, instruction, complement) and then by instruction. %TITULOS_LOTE% is replaced
    by the batch's parameters."""
    colunas = ("%d MEMBRO,\n       'INST' TIPO_DOC,\n       'L' TIPO,\n       'INST' TIPO_LIQUIDACAO,\n"
               "       I.SEQUENCIAL_TITULO_RECEBER,\n       %s ABATIMENTO,\n"
               "       SUBSTR(I.OBSERVACAO,1,250) OBSERVACAO,\n"
               "       I.DATA ORDEM_DATA,\n       I.CODIGO_INSTRUCAO ORDEM_INSTRUCAO,\n"
               "       I.COMPLEMENTO ORDEM_COMPLEMENTO,\n       I.SEQUENCIAL_INSTRUCAO ORDEM_SEQUENCIAL")
    partes = []
    for membro, (nome, conds) in enumerate(abatimento_condicoes(False, lote=True), 1):
        partes.append("/* %s */\nSELECT %s\n  FROM %s\n WHERE %s\n   %s" % (
            nome, colunas % (membro, VALOR_ABATIMENTO), ORIGEM_ABATIMENTO,
            "\n   AND ".join(conds), bloco("BAIXA_PERDA", "AND T.DATA_BAIXA_PERDA IS NULL")))
    return ("SELECT L.SEQUENCIAL_TITULO_RECEBER CHAVE_TITULO,\n"
            "       L.TIPO_DOC,\n       L.TIPO,\n       L.TIPO_LIQUIDACAO,\n"
            "       L.SEQUENCIAL_TITULO_RECEBER,\n       L.ABATIMENTO,\n       L.OBSERVACAO\n"
            "  FROM (\n" + indent("\nUNION ALL\n".join(partes), 6) + ") L\n"
            " ORDER BY L.SEQUENCIAL_TITULO_RECEBER, L.MEMBRO, L.ORDEM_DATA, L.ORDEM_INSTRUCAO,\n"
            "          L.ORDEM_COMPLEMENTO, L.ORDEM_SEQUENCIAL\n")


def soma_abatimentos(tx):
    """The abatement of the row's title (INST): the sums of its whole and of its partial
    abatement instructions, each looked up for the title of the row; cheques have none."""
    partes = []
    for nome, conds in abatimento_condicoes(tx.complemento_n and not tx.resumo):
        partes.append("NVL((SELECT SUM(%s)\n        FROM %s\n       WHERE %s\n         %s), 0)" % (
            VALOR_ABATIMENTO, indent(ORIGEM_ABATIMENTO, 6).lstrip(),
            "\n         AND ".join(conds),
            bloco("BAIXA_PERDA", "AND T.DATA_BAIXA_PERDA IS NULL")))
    return "DECODE(X.TIPO_DOC, 'TIT',\n" + "\n+ ".join(partes) + ", 0)"


# ------------------------------------------------------------------------------ members union

def uniao_membros(tx):
    abertos = [membro_titulos_abertos(tx)]
    if tx.cheque:
        abertos.append(membro_cheques_abertos(tx))
    liquidados = [membro_recebimento(tx, "RECEBIMENTO_TITULO", "RT", "Recebimentos de titulos")]
    if not tx.resumo:
        liquidados.append(membro_baixa_instrucao(tx))
    liquidados.append(membro_recebimento(tx, "RECEBIMENTO_TITULO_CHEQUE", "RC", "Recebimentos por cheque"))
    liquidados.append(membro_recebimento(tx, "RECEBIMENTO_FATURA", "RF", "Recebimentos por fatura"))
    s = "/*PENDENTES(I)*/\n"
    s += "\nUNION ALL\n".join(abertos)
    s += "\n/*LIQUIDADOS(I)*/\nUNION ALL\n/*PENDENTES(F)*/\n"
    s += "\nUNION ALL\n".join(liquidados)
    s += "\n/*LIQUIDADOS(F)*/"
    return s


def camada_membros(tx):
    """Layer 1: the members with the abatement of their title; used as the derived table X."""
    s = ("SELECT X.*,\n" + indent(soma_abatimentos(tx), 7) + " ABATIMENTO\n  FROM (\n" +
         uniao_membros(tx) + "\n       ) X")
    if aberta_cede(tx) and not tx.resumo:
        s = ("SELECT X.*,\n       " + LIQUIDACOES_TITULO + "\n  FROM (\n" + indent(s, 8) +
             "\n       ) X")
    return "(\n" + indent(s, 8) + "\n       ) X"


def uma_linha(coluna, particao="CHAVE, TIPO_DOC", guardadas_primeiro=False, cede=False):
    """The column on one row of its title, 0 on the others. With `guardadas_primeiro` the row
    chosen is one of positive net value where the title has one: the detail drops the other rows
    after numbering them, and the value must stay on a row it keeps. With `cede` an open row that
    gives way to its settlements (`aberta_cede`) comes last."""
    ordem = "TIPO"
    if guardadas_primeiro:
        ordem = "DECODE(SIGN(VALOR_LIQUIDO), 1, 0, 1), " + ordem
    if cede:
        ordem = ABERTA_QUE_CEDE + ", " + ordem
    ordem += ", " + ORDEM_NO_TITULO % ("", "")
    return ("DECODE( ROW_NUMBER() OVER(PARTITION BY %s ORDER BY %s, %s), 1, %s, 0)"
            % (particao, particao, ordem, coluna))


# ------------------------------------------------------------------------------ detail texts

def texto_detalhe(tx):
    base = tx.forma_base
    # layer 2: the row list
    c2 = []
    for n in COLUNAS:
        if n == "DESCRICAO_INDICE":
            continue
        if n == "LIMITE_CREDITO" and base:
            continue
        if n == "VALOR":
            c2.append("X.VALOR VALOR_TITULO")
        elif n == "VALOR_ATUALIZADO":
            c2.append(uma_linha("X.VALOR_ATUALIZADO", guardadas_primeiro=True,
                                cede=aberta_cede(tx)) + " VALOR_ATUALIZADO")
        elif n == "VALOR_ABERTO":
            c2.append(uma_linha("X.VALOR_ABERTO", guardadas_primeiro=True,
                                cede=aberta_cede(tx)) + " VALOR_ABERTO")
        else:
            c2.append("X.%s" % n)
    # The open value and the abatement are the title's: one row per title and row kind carries
    # them, so the sums over the rows count each title once.
    c2.append(uma_linha("X.ABATIMENTO", guardadas_primeiro=True,
                        cede=aberta_cede(tx)) + " ABATIMENTO")
    if aberta_cede(tx):
        c2.append("X.LIQUIDACOES_TITULO")
    rel = ("SELECT " + ",\n       ".join(c2) + "\n  FROM " + camada_membros(tx) +
           "\n ORDER BY CHAVE")

    # The open value the situation and the days late read: the title's on each of its rows in
    # the base form, the one-row value in the others.
    aberto_titulo = "%s.VALOR_ABERTO(%sSEQUENCIAL_TITULO_RECEBER, :DATA_BASE)"
    aberto3 = (aberto_titulo % (PKG, "REL.")) if base else "REL.VALOR_ABERTO"
    atraso = ("DECODE(%s, 0, TRUNC(%sDATA_LIQUIDACAO) - TRUNC(%sDATA_VENCIMENTO), "
              "TRUNC(:DATA_BASE) - TRUNC(%sDATA_VENCIMENTO))")
    multa = ("DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', NVL(%s.VALOR_MULTA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) + "
             "NVL(%s.VALOR_MORA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), NULL)" % (PKG, PKG))
    desconto = ("DECODE(:LIQUIDADOS, 'S', 0, DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', "
                "NVL(%s.VALOR_DESCONTO(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), NULL))" % PKG)
    # %SEPARACAO% (the split's client or agent column and a comma, empty outside a split) makes
    # every window of a split read the rows of one client or agent, as a run of its own would.
    qtd = ("COUNT(*) OVER (partition by %%SEPARACAO%%REL.COD_OBJ_CUSTO, %%QUEBRA%%, REL.DATA_VENCIMENTO, REL.ESPECIE, REL.%s "
           "ORDER BY REL.COD_OBJ_CUSTO, REL.CODIGO_CLIENTE, REL.DATA_VENCIMENTO, REL.ESPECIE, REL.%s, REL.TIPO, REL.DATA_LIQUIDACAO, %s "
           "rows unbounded preceding)" % (tx.qtd_por, tx.qtd_por, ORDEM_NO_TITULO % ("REL.", "REL.")))
    c3 = ["REL.*", "ENT.CONTATO_FINANCEIRO"]
    if not base:
        c3.append("REL.VALOR_ABERTO VALOR_PENDENTE")
    c3.append("DECODE(%s, 0, 2, 1) TIPO_SIT" % aberto3)
    c3.append(atraso % (aberto3, "REL.", "REL.", "REL.") + " ATRASO")
    c3 += [multa + " VALOR_ACRESCIMOS", desconto + " VALOR_DESCONTOS",
           "DECODE(REL.NEGOCIADO_BORDERO, NULL, 'EM CARTEIRA', REL.NEGOCIADO_BORDERO) NEGOCIADO",
           "DECODE(REL.TIPO,'L',REL.VALOR_LIQUIDO,DECODE(:PENDENTES,'S',DECODE(:LIQUIDADOS,'S',VALOR_RECEBIDO,0))) VALOR_LIQUIDADO",
           # What the totals add of the settled column: the settlements only. An open row shows
           # what the title received so far, which its settlement rows already carry.
           "DECODE(REL.TIPO,'L',REL.VALOR_LIQUIDO,0) LIQUIDADO_SOMADO",
           qtd + " QTD_TITULO"]
    filtro_linhas = ("((:LIQUIDADOS = 'S') OR (REL.VALOR_LIQUIDO > 0))" if base
                     else "REL.VALOR_LIQUIDO > 0")
    if aberta_cede(tx):
        filtro_linhas += "\n   AND " + SEM_ABERTA_COM_LIQUIDACAO
    tmp = ("SELECT " + ",\n       ".join(c3) + "\n  FROM (\n" + indent(rel, 8) +
           "\n       ) REL\n  LEFT OUTER JOIN QUIRA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = REL.ID_ENTIDADE\n"
           " WHERE " + filtro_linhas +
           "\n   AND NVL(REL.CODIGO_INDICE,0) = DECODE(:Indice, 0, NVL(REL.CODIGO_INDICE,0), :Indice)")

    # layer 4: running total, echoes, index count, order
    aberto4 = (aberto_titulo % (PKG, "TMP.")) if base else "TMP.VALOR_PENDENTE"
    sit = "TMP.TIPO_SIT"
    ambos = "DECODE(:PENDENTES, 'S', DECODE(:LIQUIDADOS, 'S', %s, 0), 0)" % sit
    soma = ("DECODE(:PENDENTES, 'S', DECODE(:LIQUIDADOS, 'S', DECODE(TMP.VALOR_LIQUIDADO, 0, %s, TMP.VALOR_LIQUIDADO), %s), TMP.VALOR_LIQUIDADO)"
            % (aberto4, aberto4))
    acumulado = ("SUM(%s) OVER (PARTITION BY %%SEPARACAO%%%%QUEBRA%%, %s ORDER BY TMP.DESC_OBJ_CUSTO, %%QUEBRA%%, TMP.DATA_VENCIMENTO, "
                 "TMP.ESPECIE, TMP.NUMERO_TITULO, TMP.QTD_TITULO, %s rows unbounded preceding)" % (soma, ambos, ambos))
    c4 = ["TMP.*"]
    if base:
        c4 += ["QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(TMP.CODIGO_CLIENTE) LIMITE_CREDITO",
               "TMP.VALOR_ABERTO VALOR_PENDENTE"]
    atraso4 = "TMP.ATRASO"
    c4 += ["CASE WHEN %s < 0 THEN NULL ELSE %s END DIAS_ATRASO" % (atraso4, atraso4),
           acumulado + " ACUMULADO",
           ":DATA_INICIAL P_DATA_INICIAL",
           ":DATA_FINAL P_DATA_FINAL",
           ":SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO",
           "Count(distinct TMP.Codigo_Indice) over(%PARTICAO_SEPARACAO%) qtd_indices",
           "DECODE(TMP.QTD_TITULO,1,TMP.VALOR_TITULO,0) VALOR"]
    final = ("SELECT " + ",\n       ".join(c4) + "\n  FROM (\n" + indent(tmp, 8) + "\n       ) TMP\n"
             "ORDER BY DESC_OBJ_CUSTO, %QUEBRA%, DATA_VENCIMENTO, ESPECIE, NUMERO_TITULO, QTD_TITULO, TIPO_SIT\n")
    return final


# ----------------------------------------------------------------------------- summary texts

def particao(colunas, prefixo, vazia=""):
    """The PARTITION BY of a window over the groups of a grouped text (`vazia` otherwise)."""
    if not colunas:
        return vazia
    return "PARTITION BY " + ", ".join(prefixo + c for c in colunas)


def texto_resumo(tx):
    idx = tx.por_indice
    # layer 2: rows
    c2 = ["X.SEQUENCIAL_TITULO_RECEBER", "X.TIPO_DOC", "X.TIPO", "X.TIPO_LIQUIDACAO", "X.CODIGO_INDICE"]
    if idx:
        c2.append("X.DESCRICAO_INDICE")
    quebra = chaves(tx)
    c2 += ["X." + q for q in quebra]
    c2 += ["X.ACRESCIMO", "X.DESCONTO", "X.VALOR_BRUTO", "X.VALOR_RECEBIDO", "X.VALOR_LIQUIDO"]
    # The title's own amounts stand on every one of its rows (layer 3 takes them once) and each
    # row says whether it is a settlement that makes the open row give way.
    c2 += ["X.ABATIMENTO", "X.VALOR", "X.VALOR_ABERTO", "X.VALOR_ATUALIZADO",
           LIQUIDACAO_NO_PERIODO + " LIQUIDACAO_NO_PERIODO"]
    rel = ("SELECT " + ",\n       ".join(c2) + "\n  FROM " + camada_membros(tx) +
           "\n WHERE X.VALOR_LIQUIDO > 0"
           "\n   AND NVL(X.CODIGO_INDICE,0) = DECODE(:Indice, 0, NVL(X.CODIGO_INDICE,0), :Indice)")

    # layer 3: per title
    chaves3 = ["REL." + q for q in quebra] + ["REL.SEQUENCIAL_TITULO_RECEBER", "REL.TIPO_DOC"]
    if idx:
        chaves3 += ["REL.CODIGO_INDICE", "REL.DESCRICAO_INDICE"]
    c3 = list(chaves3)
    # What the title's open row adds counts only when no settlement makes it give way.
    aberta = "(1 - MAX(REL.LIQUIDACAO_NO_PERIODO))"
    c3 += ["SUM(REL.ACRESCIMO) ACRESCIMO", "SUM(REL.DESCONTO) DESCONTO",
           "MAX(REL.VALOR_ATUALIZADO) VALOR_ATUALIZADO", "MAX(REL.ABATIMENTO) ABATIMENTO",
           "MAX(REL.VALOR) VALOR", "SUM(REL.VALOR_BRUTO) VALOR_BRUTO"]
    c3 += [
        "MAX(REL.VALOR_ABERTO) VALOR_PENDENTE",
        "SUM(DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', NVL(%s.VALOR_MULTA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) + "
        "NVL(%s.VALOR_MORA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), 0)) * %s VALOR_ACRESCIMOS" % (PKG, PKG, aberta),
        "DECODE(:LIQUIDADOS, 'S', 0, SUM(DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', "
        "NVL(%s.VALOR_DESCONTO(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), 0))) VALOR_DESCONTOS" % PKG,
        "SUM(DECODE(REL.TIPO,'L',REL.VALOR_LIQUIDO,0)) + "
        "SUM(DECODE(REL.TIPO,'A',DECODE(:PENDENTES,'S',DECODE(:LIQUIDADOS,'S',VALOR_RECEBIDO,0)),0)) * %s VALOR_LIQUIDADO" % aberta,
    ]
    if tx.por_titulo:
        c3 += ["SUM(DECODE(REL.TIPO, 'A', 1, 0)) * %s LINHAS_ABERTAS" % aberta,
               "SUM(DECODE(REL.TIPO, 'L', 1, 0)) LINHAS_LIQUIDADAS"]
    tit = ("SELECT " + ",\n       ".join(c3) + "\n  FROM (\n" + indent(rel, 8) + "\n       ) REL\n"
           " GROUP BY " + ", ".join(chaves3))
    if tx.por_titulo:
        return tit + "\n ORDER BY REL.TIPO_DOC, REL.SEQUENCIAL_TITULO_RECEBER\n"

    # layer 4: summary
    chaves4 = ["TIT." + q for q in quebra]
    if idx:
        chaves4 += ["TIT.CODIGO_INDICE", "TIT.DESCRICAO_INDICE"]
    c4 = ["TIT." + q for q in quebra]
    if idx:
        c4 += ["TIT.CODIGO_INDICE Codigo_Indice", "TIT.DESCRICAO_INDICE descricao_indice"]
    somas = ["ACRESCIMO", "DESCONTO", "VALOR", "VALOR_BRUTO",
             "VALOR_ATUALIZADO", "VALOR_PENDENTE", "VALOR_LIQUIDADO", "VALOR_ACRESCIMOS",
             "VALOR_DESCONTOS", "ABATIMENTO"]
    c4 += ["SUM(TIT.%s) %s" % (s, s) for s in somas]
    c4.append("COUNT(1) linhas")
    if idx:
        c4.append("COUNT(DISTINCT TIT.Codigo_Indice) over(%s) qtd_indices" % particao(quebra, "TIT.", " "))
    c4 += [":DATA_INICIAL P_DATA_INICIAL", ":DATA_FINAL P_DATA_FINAL",
           ":SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO"]
    res = "SELECT " + ",\n       ".join(c4) + "\n  FROM (\n" + indent(tit, 8) + "\n       ) TIT"
    if chaves4:
        res += "\n GROUP BY " + ", ".join(chaves4)
    if tx.grupo:
        res = ("SELECT RES.*,\n       SUM(LINHAS) OVER(%s) TOTAL_LINHAS\n  FROM (\n" % particao(quebra, "RES.") +
               indent(res, 8) + "\n       ) RES")
    if tx.por_quebra:
        res += "\n ORDER BY " + ", ".join("RES." + q for q in quebra) + ", RES.Codigo_Indice"
    elif tx.por_separacao:
        res += "\n ORDER BY 1, 2"
    elif idx:
        res += "\n ORDER BY 1" if not tx.grupo else "\n ORDER BY RES.Codigo_Indice"
    return res + "\n"


# ------------------------------------------------------------------------------ small texts

Q_ABATIMENTO = lista_abatimentos() + "\n"

Q_SUBRELATORIO = """SELECT I.Codigo_Indice ||' - '|| I.Descricao Indice,
       MI.Data,
       MI.Valor
  FROM QUIRA_FIN.INDICE I,
       QUIRA_FIN.MOVIMENTO_INDICE MI
 WHERE MI.Codigo_Indice = I.Codigo_Indice
   AND I.Codigo_Indice IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 1)
   AND I.Codigo_Indice <> 1
   AND MI.Data          = :Data
 ORDER BY I.Codigo_Indice
"""

Q_EMPRESA = """SELECT empresa.codigo_empresa,
       '('||to_char(empresa.codigo_empresa,'09')||') '||empresa.razao_social razao_social
  FROM QUIRA_FIS.EMPRESA empresa
 WHERE quira.permissao_empresa(empresa.codigo_empresa) = 1
UNION ALL
SELECT 0 codigo_empresa,
       '< Todas >' razao_social
  FROM DUAL
 ORDER BY 2
"""

Q_PERMISSAO_USUARIO = "SELECT VISUALIZAR_REGIOES FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = USER\n"


def textos():
    d = {}
    detalhes = [
        Texto("Q_Relatorio", forma_base=True, atualizado_recebimento=False),
        Texto("Q_RelatorioPermissao", permissao=True, teste_aberto="exclusao"),
        Texto("Q_Titulo_Cheque", cheque=True, complemento_n=True, qtd_por="SEQUENCIAL_TITULO_RECEBER"),
        Texto("Q_Titulo_Cheque_Permissao", permissao=True, cheque=True,
              qtd_por="SEQUENCIAL_TITULO_RECEBER"),
    ]
    for tx in detalhes:
        d[tx.nome] = texto_detalhe(tx)
    familias = [
        ("Q_ResumoRel", True, True),
        ("Q_ResmGRel", True, False),
        ("Q_ResumoRel_Simples", False, True),
        ("Q_ResmGRel_Simples", False, False),
    ]
    for nome, por_indice, grupo in familias:
        suf = "_Simples" if "_Simples" in nome else ""
        raiz = nome.replace("_Simples", "")
        prefixo = raiz.replace("Rel", "")  # Q_Resumo / Q_ResmG
        formas = [
            (nome, False, False),
            (raiz + "Permissao" + suf, True, False),
            (prefixo + "TitCheque" + suf, False, True),
            (prefixo + "TitChequePermissao" + suf, True, True),
        ]
        for n, perm, cheque in formas:
            tx = Texto(n, resumo=True, permissao=perm, cheque=cheque, por_indice=por_indice,
                       grupo=grupo)
            d[n] = texto_resumo(tx)
            if not grupo and por_indice:
                # The general summary document by document.
                tx = Texto(n + "_PorTitulo", resumo=True, permissao=perm, cheque=cheque,
                           por_indice=True, por_titulo=True)
                d[tx.nome] = texto_resumo(tx)
                # The general summary of every client or agent of a split at once.
                tx = Texto(n + "_PorSeparacao", resumo=True, permissao=perm, cheque=cheque,
                           por_indice=True, por_separacao=True)
                d[tx.nome] = texto_resumo(tx)
            if grupo and por_indice:
                # The same summary for every group of the run at once (see TResumosPorQuebra).
                tx = Texto(n + "_PorQuebra", resumo=True, permissao=perm, cheque=cheque,
                           por_indice=True, grupo=True, por_quebra=True)
                d[tx.nome] = texto_resumo(tx)
    d["Q_Abatimento"] = Q_ABATIMENTO
    d["Q_Abatimento_PorLote"] = lista_abatimentos_por_lote()
    d["Q_SubRelatorio"] = Q_SUBRELATORIO
    d["Q_Empresa"] = Q_EMPRESA
    d["Q_EmpresaLocal"] = Q_EMPRESA
    d["Q_PermissaoUsuario"] = Q_PERMISSAO_USUARIO
    return d


def main():
    os.makedirs(OUT, exist_ok=True)
    for nome, texto in sorted(textos().items()):
        with open(os.path.join(OUT, nome + ".sql"), "w", encoding="utf-8") as f:
            f.write(texto)
    return 0


if __name__ == "__main__":
    sys.exit(main())
