/*
 * On PostgreSQL, sets the type of the numeric columns that have decimals and makes seven views
 * again. A catalogue query chooses the columns. The views are dropped before the change because
 * PostgreSQL refuses to alter the type of a column that a view uses, and they are created at the
 * end from the SQL kept here. On any other database no column or view is changed in this code, and
 * the data module just receives the name of each view.
 */
#include "frame/visao_funcionario.h"
#include "passos.h"

namespace {

// The history tables, whose names end in "hs", and backups keep their columns. So does whatever has a name that needs
// quotes: it is the customer's own, and the data module cannot reach it.
constexpr std::string_view camposDecimais =
    "Select tabfld.table_name tab_key, tabfld.column_name fld_key, cast( case tabfld.is_nullable WHEN 'NO' THEN "
    "'1' ELSE '0' END as varchar(1)) nulo, cast( tabfld.data_type as varchar(32)) tipo, "
    "tabfld.character_maximum_length tam, tabfld.numeric_precision esc, tabfld.numeric_scale pre, CAST('' AS "
    "VARCHAR(64)) s_tipo, tabfld.ordinal_position pos FROM information_schema.columns tabfld join "
    "information_schema.tables rel on rel.table_name = tabfld.table_name WHERE tabfld.table_catalog = "
    "CURRENT_DATABASE() AND tabfld.table_schema = 'public' AND (NOT tabfld.table_name LIKE '%backup%') and "
    "rel.TABLE_type = 'BASE TABLE' AND (NOT tabfld.table_name LIKE '%hs') and cast( tabfld.data_type as "
    "varchar(32)) = 'numeric' and tabfld.numeric_scale <> 0 "
    "and tabfld.table_name ~ '^[a-z0-9_]+$' and tabfld.column_name ~ '^[a-z0-9_]+$' ORDER BY 1,2";

// saldorec is the value less what was received and discounted, and never falls below zero: a bill
// of 100.00 with 60.00 received and 10.00 discounted leaves 30.00, and one with 110.00 received
// gives 0. The outer COALESCE covers a bill with no receipts, whose sum is null and would make the
// balance null too.
constexpr const char* contasAReceber =
    "SELECT cr.codigoescrit, cr.codigocliente AS codigopessoafin, cr.numerodctocr AS codigorecebercab, "
    "cr.numerodctocr AS codigoreceber, cr.numerodctocr AS documentorec, cr.datavctocr AS datavencimentorec, "
    "cr.datahoralcto AS datalancamentorec, cr.codigocaixaplano AS codigoconta, cr.observcr AS historicorec, "
    "cr.origemdado AS origemrec, cr.statuscr AS situacaorec, cr.valorcr AS nominalrec, 0 AS jurorec, 0 AS "
    "multarec, 0 AS descontorec, 0 AS tarifarec, cr.valorcr AS valorrec, CASE WHEN (cr.valorcr - COALESCE(( "
    "SELECT sum(COALESCE(rb.valorrctocr, 0::numeric) + COALESCE(rb.descontorctocr, 0::numeric)) AS sum FROM "
    "contarecebida rb WHERE rb.codigoescrit = cr.codigoescrit AND rb.numerodctocr::text = "
    "cr.numerodctocr::text), 0::numeric)) < 0::numeric THEN 0::numeric ELSE cr.valorcr - COALESCE(( SELECT "
    "sum(COALESCE(rb.valorrctocr, 0::numeric) + COALESCE(rb.descontorctocr, 0::numeric)) AS sum FROM "
    "contarecebida rb WHERE rb.codigoescrit = cr.codigoescrit AND rb.numerodctocr::text = "
    "cr.numerodctocr::text), 0::numeric) END AS saldorec FROM contareceber cr";

// LIMIT 1 is needed because PostgreSQL raises an error when a subquery used as a value returns
// more than one row. A receipt without a match in fpracertocxfincr gets a null codigoacerto.
constexpr const char* baixasDeContasAReceber =
    "SELECT cr.codigoescrit, cr.seqcr AS codigorecbaixa, cr.numerodctocr AS codigoreceber, ( SELECT "
    "ac.codigoacerto FROM fpracertocxfincr ac WHERE ac.codigoescrit = cr.codigoescrit AND ac.numerodctocr::text "
    "= cr.numerodctocr::text AND ac.seqcr = cr.seqcr LIMIT 1) AS codigoacerto, cr.valorrctocr AS valorbaixa, "
    "cr.jurorctocr AS valorjurobaixa, cr.multarctocr AS valormultabaixa, cr.descontorctocr AS valordescbaixa "
    "FROM contarecebida cr";

// A row whose formadebito is null is left out as well, since the comparison is then not true.
constexpr const char* debitosEmDarf =
    "SELECT debitofederal.codigoempresa, debitofederal.codigoestab, debitofederal.chavedebitofed, "
    "debitofederal.codigoimposto, debitofederal.variacaoimposto, debitofederal.datavencimento, "
    "debitofederal.valordebito, debitofederal.situacaodebito, debitofederal.observdebito FROM debitofederal "
    "WHERE debitofederal.formadebito <> 1";

// A document linked to several assets comes out once for each link.
constexpr const char* documentosDosBens =
    "SELECT pbd.codigobem, doc.codigodocumentofiscal, doc.codigopessoa, doc.numeronf, doc.especienf, "
    "doc.serienf, doc.subserienf, doc.datalcto, doc.valorcontabil, doc.emitentenf, doc.cdmodelo, doc.chavenfe, "
    "pbd.tipodocumento FROM lctodocumentofiscal doc JOIN patbemdocumentofiscal pbd ON pbd.codigodocumentofiscal "
    "= doc.codigodocumentofiscal ORDER BY pbd.codigobem, doc.codigodocumentofiscal";

// The index 0 lets one argument fill all three places: siglaestado gives "COALESCE(eh.siglaestado,
// e.siglaestado) AS siglaestado". A null in the history row therefore falls back to the present
// value.
std::string DoHistorico(std::string_view coluna) { return Format("COALESCE(eh.%0:s, e.%0:s) AS %0:s", coluna); }

/// An establishment as it was on each date of its history.
std::string HistoricoDosEstabs() {
  // Here eh is the history row and e the establishment as it is now. A column taken straight from
  // e shows its present value on every date. The order of the list is the order of the view's
  // columns.
  const std::vector<std::string> colunas{
      "e.codigoempresa",
      "e.codigoestab",
      "e.nomeestab",
      DoHistorico("nomeestabcompleto"),
      DoHistorico("nomefantasia"),
      "e.apelidoestab",
      DoHistorico("codigotipolograd"),
      "CASE WHEN eh.codigotipolograd IS NOT NULL THEN tleh.descrtipolograd ELSE tle.descrtipolograd END AS descrtipolograd",
      DoHistorico("enderecoestab"),
      DoHistorico("numenderestab"),
      DoHistorico("complenderestab"),
      DoHistorico("bairroenderestab"),
      "e.dataalterender",
      DoHistorico("siglaestado"),
      DoHistorico("codigomunic"),
      DoHistorico("cependerestab"),
      "e.dddfone",
      "e.numerofone",
      "e.dddfax",
      "e.numerofax",
      "e.caixapostal",
      "e.siglaestadocxp",
      "e.cepcaixapostal",
      "e.email",
      "e.paginainternet",
      "e.datainicioativ",
      "e.dataencerativ",
      "e.sociedadecontaparticipacao",
      "e.inscricaoscp",
      DoHistorico("tipoinscr"),
      DoHistorico("inscrfederal"),
      "e.suframa",
      "e.codigonaturjurid",
      DoHistorico("codigoativfederal"),
      DoHistorico("descrativfedestab"),
      "e.dataalterativfed",
      "e.tiporegist",
      DoHistorico("numeroregist"),
      "e.dataregist",
      "e.observregist",
      DoHistorico("inscrestad"),
      DoHistorico("codigoativestad"),
      DoHistorico("descrativestestab"),
      "e.inscrmunic",
      DoHistorico("codigoativmunic"),
      "e.inscrimobiliaria",
      "e.especieestab",
      "e.inscrbancocentral",
      "e.inscrsusep",
      DoHistorico("descrativmunestab"),
      "e.porteempresa",
      "e.inscrcvm",
      "e.codigotabferiado",
      "e.valornominalcotas",
      "e.caepf",
      "e.nomeauditor",
      "e.cvmauditor",
      "e.capitalsocial",
      "eh.datahistorico",
  };
  // The inner join gives one row per history entry and leaves out an establishment that has none.
  // tipologradouro is joined twice, by the present code and by the historical one, so that the
  // description in the CASE comes from the same side as the code beside it.
  return "SELECT " + Join(colunas, ", ") +
         " FROM estab e"
         " JOIN estabhistorico eh ON eh.codigoempresa = e.codigoempresa AND eh.codigoestab = e.codigoestab"
         " LEFT JOIN tipologradouro tle ON tle.codigotipolograd = e.codigotipolograd"
         " LEFT JOIN tipologradouro tleh ON tleh.codigotipolograd = eh.codigotipolograd";
}

// Goes right after the text of HistoricoDosEstabs(), which has no WHERE of its own, and so starts
// with a space. It keeps the newest entry that is not in the future: with entries for last year,
// last month and next month, the one of last month stays. An establishment whose entries are all
// in the future does not appear.
constexpr const char* historicoEmVigor =
    " WHERE eh.datahistorico = (SELECT max(eh2.datahistorico) FROM estabhistorico eh2"
    " WHERE eh2.codigoempresa = eh.codigoempresa AND eh2.codigoestab = eh.codigoestab"
    " AND eh2.datahistorico <= CURRENT_DATE)";

void ConverterCampoNumerico(TnDMConvBase& dm, const Registro& campo, std::size_t numero, std::size_t total) {
  const std::string tabela = campo["tab_key"].AsString();
  const std::string nome = campo["fld_key"].AsString();
  dm.IncProgresso(Format("Tabela %s.%s %d de %d", tabela, nome, numero, total));
  // The aliases of the query are crossed: esc holds the precision and pre the scale. A
  // numeric(14,2) column arrives as esc 14 and pre 2, and is passed on as Numeric(14, 2).
  dm.MudarTipoCampo(tabela, nome,
                    Numeric(static_cast<int>(campo["esc"].AsInteger()), static_cast<int>(campo["pre"].AsInteger())));
}

// The name can be a string_view because the names are literals; select owns its text because some
// of the queries are put together at run time.
struct Visao {
  std::string_view nome;
  std::string select;
};

/// The views that the change of the decimal columns takes away and makes again.
std::vector<Visao> Visoes() {
  // The last but two of these share one select: VESTABHISTORICOATUAL is VESTABHISTORICO with the
  // date condition added, so a column added to HistoricoDosEstabs() reaches both.
  return {
      {"FPRCONTARECEBER", contasAReceber},
      {"FPRCONTARECEBERBAIXA", baixasDeContasAReceber},
      {"DEBITOFEDERALDARF", debitosEmDarf},
      {"VESTABHISTORICO", HistoricoDosEstabs()},
      {"VESTABHISTORICOATUAL", HistoricoDosEstabs() + historicoEmVigor},
      {"FUNCIONARIO", VisaoFuncionario_21_7_1().Select()},
      {"PATBEMDOCUMENTOFISCALCOMP", documentosDosBens},
  };
}

}  // namespace

void ConverterCamposNumericosPostgreSQL(TnDMConvBase& dm) {
  // Built before the database is checked, since both branches need the names.
  const std::vector<Visao> visoes = Visoes();
  if (PegarTipoCon() != TTipoCon::PostgreSQL) {
    for (const Visao& visao : visoes) dm.VisaoDeletadaNoPostgreSQL(visao.nome);
    return;
  }

  const TnClientDataSet campos = ExecutarSQL(camposDecimais);
  // IsEmpty is tested first, so Last() is not called on an empty result. The query sorts by table
  // and column name, and the precision compared with 16 is that of the last row in that order.
  if (campos.IsEmpty() || campos.Last()["esc"].AsInteger() < 16) {
    for (const Visao& visao : visoes) dm.DeletarVisao(visao.nome);
    // These history triggers go for good.
    for (const char* tabela : {"ESTAB", "FUNCCONTRATO", "FUNCSALARIO"}) {
      // The two loops give nine names, each a table followed by a suffix: ESTABAIHS, ESTABAUHS,
      // ESTABBDHS, and the same for the other two tables.
      for (const char* sufixo : {"AIHS", "AUHS", "BDHS"}) dm.DeletarTRIGGER(Format("%s%s", tabela, sufixo), tabela);
    }
    std::size_t numero = 0;
    // The counter is raised before the call, so the progress text runs from 1 up to the number of
    // columns.
    for (const Registro& campo : campos) ConverterCampoNumerico(dm, campo, ++numero, campos.RecordCount());
  }
  dm.IncProgresso("Recriando view FPRCONTARECEBER...");
  // Runs whether or not the block above did, and the single progress message stands for all seven
  // views.
  for (const auto& [nome, select] : visoes) dm.CriarVisao(nome, select);
}
