// A release's own check of the customer's rows, which its step would make after the release had changed other tables,
// stops it before its first change, with the step's words; a row just inside what the check allows goes through.

#include "runner/own_checks_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class LaterReleasesOwnChecks : public OwnChecksFixture {
 protected:
  /// The rows that `sql` reads, each as its values joined by '|'.
  std::vector<std::string> rows(const std::string& sql) const {
    std::vector<std::string> read;
    const auto link = session();
    for (const auto& row : link->Query(sql)) {
      std::vector<std::string> values;
      for (const auto& field : row.Fields()) values.push_back(field.IsNull() ? "NULL" : field.AsString());
      read.push_back(Join(values, "|"));
    }
    return read;
  }
};
ON_BOTH_SERVERS(LaterReleasesOwnChecks);

/// The customer's rows that a release's own check refuses, the same rows brought just inside what it allows, and what
/// becomes of them once the release goes through.
struct OwnCheckCase {
  const char* before;
  const char* release;
  std::vector<std::string> rows;
  std::vector<std::string> words;
  std::vector<std::string> inside;
  const char* read;
  std::vector<std::string> carried;
  /// What the release tells of them as it goes through.
  const char* told = "";
};

// Lawsuit taxes of 22.11.0: Ana is paid twice on one day, each line with its observation and amounts.
std::vector<std::string> lawsuitTaxes(const std::string& obs1, const std::string& obs2, const char* amount1,
                                      const char* amount2) {
  std::vector<std::string> rows;
  const std::pair<std::string, const char*> lines[]{{obs1, amount1}, {obs2, amount2}};
  for (int seq = 1; const auto& [obs, amount] : lines) {
    rows.push_back(
        Format("insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values "
               "(1, 'P9', 'Ana', %d, date '2022-11-07', '%s')",
               seq, obs));
    rows.push_back(
        Format("insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, "
               "VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, 'P9', 'Ana', %d, date '2022-10-01', 1, 1, "
               "1, %s)",
               seq++, amount));
  }
  return rows;
}

// Each stops before its first change, with the release's own words and the database as it was; brought just inside
// what the check allows, the rows go through the release.
TEST_P(LaterReleasesOwnChecks, ARowThatAStepRefusesStopsTheReleaseBeforeItsFirstChange) {
  const std::string five(500, 'a');
  const OwnCheckCase cases[]{
      // An EFD-Reinf period in the store that the move of R-2098 cannot read as a date.
      {"21.12.1",
       "22.1.0",
       {"update ESOCIALDADOS set VALOR = 'junho/2021' where CODIGOESOCIALTRANSACAO = 2098 and CAMPO = 'COMPETENCIA'"},
       {"Valor inválido em ESOCIALDADOS: empresa 1, transação 2098, campo COMPETENCIA"},
       {"update ESOCIALDADOS set VALOR = '01/06/2021' where CODIGOESOCIALTRANSACAO = 2098 and CAMPO = 'COMPETENCIA'"},
       "select COMPETENCIA from ESOCIALDADOSR2098",
       {"2021-06-01"}},
      // An R-9000 whose code of the transaction it undoes has more digits than the new column's NUMERIC(18).
      {"21.12.1",
       "22.1.0",
       {"update ESOCIALDADOS set VALOR = '1234567890123456789' where CODIGOESOCIALTRANSACAO = 9000 and CAMPO = "
        "'CODIGOESOCIALTRANSACAO'"},
       {"Valor que não cabe em ESOCIALDADOSR9000.CODIGOESOCIALTRANSACAOEVENTO", "transação 9000",
        "1234567890123456789, com 19 dígitos; cabem 18"},
       {"update ESOCIALDADOS set VALOR = '999999999999999999' where CODIGOESOCIALTRANSACAO = 9000 and CAMPO = "
        "'CODIGOESOCIALTRANSACAO'"},
       "select CODIGOESOCIALTRANSACAOEVENTO from ESOCIALDADOSR9000",
       {"999999999999999999"}},
      // A pay item of the simplified layout's group without this month's version, whose last version holds the
      // highest number that the column takes: the new version has no number after it.
      {"22.2.0",
       "22.2.1",
       {"update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null",
        "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, DATAINICIAL, TETOREMUN) "
        "values (9002, 'Do cliente', '03.01.51.01.02', 11, date '2020-01-01', '0')",
        "insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN) "
        "values (9002, date '2020-01-01', 32767, 'Antiga', 11, '0')"},
       {"EVENTOHISTORICO: 1 versão(ões) de evento", "(9002, 2020-01-01, 32767)"},
       {"update EVENTOHISTORICO set SEQUENCIA = 32766 where CODIGOEVENTO = 9002"},
       "select SEQUENCIA, INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO = 9002 order by 1",
       {"32766|11", "32767|9"}},
      // A column of the customer's of the name that the release gives the origin of Roraima's special debits, whose
      // value the flag that goes contradicts; where it agrees, the release takes it with its value.
      {"22.8.1",
       "22.8.2",
       {"alter table TOTALICMSRRDEBESPECIAIS add ORIGEMDADO smallint",
        "insert into TOTALICMSRRDEBESPECIAIS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, CODIGOIMPOSTO, "
        "VARIACAOIMPOSTO, DATAVCTODEBITO, VALORDEBITO, CODIGOOPERACAOFIS, AJUSTESPED, TIPOTABELASPED, GERADOAPURACAO, "
        "ORIGEMDADO) values (1, 1, date '2022-08-01', 1, 1449, 0, date '2022-08-01', 10, 40001, 'A', 'T', 1, 0)"},
       {"TOTALICMSRRDEBESPECIAIS.ORIGEMDADO", "in 1 rows"},
       {"update TOTALICMSRRDEBESPECIAIS set ORIGEMDADO = null"},
       "select ORIGEMDADO from TOTALICMSRRDEBESPECIAIS",
       {"1"}},
      // A vacation period that ends on the last day that a date holds: its payment limit would be past it. One that
      // ends so that its limit is that very day gets it.
      {"22.8.2",
       "22.9.0",
       {"insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
        "DIASABONO, DATALIMPGTO) values (1, 1, date '2020-07-15', date '9999-12-31', 1, 10, 0, date '2000-01-01')"},
       {"31/12/9999", "contrato 1, período de 2020-07-15 a 9999-12-31"},
       {"update PERIODOAQUIS set DATAFINAL = date '9999-01-19' where DATAINICIAL = date '2020-07-15'"},
       "select DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-15'",
       {"9999-12-31"}},
      // The same for Amazonas' other operations, a release later.
      {"22.8.2",
       "22.9.0",
       {"alter table OUTRAOPERACAOICMSAM add ORIGEMDADO smallint",
        "insert into OUTRAOPERACAOICMSAM (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, "
        "VALOROUTRAOPERACAOFIS, GERADOAPURACAO, ORIGEMDADO) values (1, 1, 140004, date '2022-09-01', 1, 10, 1, 5)"},
       {"OUTRAOPERACAOICMSAM.ORIGEMDADO", "in 1 rows"},
       {"update OUTRAOPERACAOICMSAM set ORIGEMDADO = null"},
       "select ORIGEMDADO from OUTRAOPERACAOICMSAM",
       {"1"}},
      // Ana's two lines of one payment become one: their amounts, each within NUMERIC(14,2), add up beyond it.
      {"22.11.1",
       "22.12.0",
       lawsuitTaxes("Acordo", "Acordo", "600000000000", "600000000000"),
       {"as somas das linhas destes pagamentos não cabem em FUNCPROCESSOTRABTRIBCOMPET.VRRENDIRRF13, que fica "
        "NUMERIC(14,2)",
        "(1, P9, 2022-11-07, Ana, 2022-10-01)"},
       {"update FUNCPROCESSOTRABTRIBCOMPET set VRRENDIRRF13 = 499999999999.99 where SEQ = 1",
        "update FUNCPROCESSOTRABTRIBCOMPET set VRRENDIRRF13 = 500000000000 where SEQ = 2"},
       "select DATAPGTO, VRRENDIRRF13 from FUNCPROCESSOTRABTRIBCOMPET",
       {"2022-11-07|999999999999.99"},
       "2 linha(s) de um mesmo trabalhador e data foram somadas em uma, com os valores de cada competência e receita "
       "somados e as observações juntadas: empresa 1, processo P9, CPF Ana, pago em 2022-11-07 (2 linhas)"},
      // Their two observations joined are longer than the payment's column.
      {"22.11.1",
       "22.12.0",
       lawsuitTaxes(five, "b" + five, "1", "2"),
       {"As observações do processo P9 da empresa 1, pago em 2022-11-07, somam mais de 999 caracteres",
        "Abrevie-as em FUNCPROCESSOTRABTRIB.OBS"},
       {"update FUNCPROCESSOTRABTRIB set OBS = substring(OBS from 1 for 497) where SEQ = 2"},
       "select char_length(OBS) from FUNCPROCESSOTRABTRIB",
       {"999"},
       "as de linhas diferentes de 1 pagamento(s) foram juntadas em uma: empresa 1, processo P9, pago em 2022-11-07 "
       "(CPF Ana)"},
      // The e-CAC job's daily schedule, whose next run moves to the first of the next month, runs next in the last
      // month that a date holds.
      {"22.12.0",
       "22.12.1",
       {"update JOBCONFIGURACAO set DATAHORAPROXEXEC = timestamp '9999-12-15 06:00:00' where CODIGOJOB = 13"},
       {"JOBCONFIGURACAO: a próxima execução (DATAHORAPROXEXEC) de 1 configuração(ões)", "9999-12-15"},
       {"update JOBCONFIGURACAO set DATAHORAPROXEXEC = timestamp '9999-11-15 06:00:00' where CODIGOJOB = 13"},
       "select DATAHORAPROXEXEC from JOBCONFIGURACAO where CODIGOJOB = 13",
       {"9999-12-01 06:00:00"},
       "(JOBCONFIGURACAO.DATAHORAPROXEXEC) mudou: "},
      // SIGCORP's first field and its first value are there already, without the system (left by a removal of it),
      // the value under a code that leaves room for 8 more but not for the 9 others: the step that inserts them
      // comes after the release has changed other tables.
      {"22.12.1",
       "23.1.0",
       {"insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
        "LANCAENTRADARETIDA) values (136, 88, 1, 1, '1', '1', '1')",
        "insert into CAMPOVALORESISS (CODIGOVALOR, CODIGOCAMPO, CODIGOVERSAO, TIPOVALOR, DESCRISAO, VALOR) values "
        "(2147483639, 136, 88, 'T', 'Talão', 'T')"},
       {"CAMPOVALORESISS: 9 valor(es) de campo do ISS", "Renumere para códigos livres os de código 2147483639"},
       {"update CAMPOVALORESISS set CODIGOVALOR = 2147483638 where CODIGOVALOR = 2147483639"},
       "select min(CODIGOVALOR), max(CODIGOVALOR), count(*), count(distinct VALOR) from CAMPOVALORESISS where "
       "CODIGOVERSAO = 88",
       {"2147483638|2147483647|10|10"}},
  };
  succeeds("init", "--sample");
  for (const OwnCheckCase& c : cases) {
    SCOPED_TRACE(c.release + std::string(": ") + c.words.front());
    // A case of a release that the database has passed starts again from the sample.
    if (host::parseRelease(release()) > host::parseRelease(c.before)) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      succeeds("init", "--sample");
    }
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    for (const std::string& row : c.rows) execute(row);
    const std::string through = stopsThenGoesThrough(c.before, c.release, c.words, c.inside);
    EXPECT_EQ(rows(c.read), c.carried);
    EXPECT_THAT(through, HasSubstr(c.told));
  }
}

// The customer's ORIGEMDADO that agrees with the assessment flag that goes, in every row that holds one, is the
// release's column from then on, with its values; the rows where it is empty get the flag's.
TEST_P(LaterReleasesOwnChecks, ACustomersOriginThatAgreesWithTheFlagIsTakenWithItsValues) {
  // Each row's flag and the customer's origin.
  const char* const flags[][2]{{"1", "1"}, {"null", "0"}, {"0", "null"}, {"1", "null"}};
  const std::vector<std::string> origins{"1|1", "2|0", "3|0", "4|1"};
  // Roraima's special debits at 22.8.2, Amazonas' other operations (whose operation comes with 22.8.2) at 22.9.0.
  const struct {
    const char* before;
    const char* release;
    const char* table;
    const char* row;
  } cases[]{
      {"22.8.1", "22.8.2", "TOTALICMSRRDEBESPECIAIS",
       "(CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, CODIGOIMPOSTO, VARIACAOIMPOSTO, DATAVCTODEBITO, VALORDEBITO, "
       "CODIGOOPERACAOFIS, AJUSTESPED, TIPOTABELASPED, GERADOAPURACAO, ORIGEMDADO) values (1, 1, date '2022-08-01', "
       "%d, 1449, 0, date '2022-08-01', 10, 40001, 'A', 'T', %s, %s)"},
      {"22.8.2", "22.9.0", "OUTRAOPERACAOICMSAM",
       "(CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS, GERADOAPURACAO, "
       "ORIGEMDADO) values (1, 1, 140004, date '2022-09-01', %d, 10, %s, %s)"},
  };
  succeeds("init", "--sample");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    execute(Format("alter table %s add ORIGEMDADO smallint", c.table));
    for (int seq = 1; const auto& [flag, origin] : flags)
      execute(Format("insert into %s ", c.table) + Format(c.row, seq++, flag, origin));

    succeeds("upgrade", Format("--to %s --without-tables", c.release));

    EXPECT_EQ(rows(Format("select SEQ, ORIGEMDADO from %s order by SEQ", c.table)), origins);
  }
}

// 22.2.1 takes the customer's REGIMEPREV of the admissions as its own and copies each admission's regimes into it, one
// update a row. An admission whose column holds the regime that the copy gives it already is written as it is; the one
// whose value the copy would change stops the release at that update, named alone, and once it holds the copy's value
// too, the release goes through with both.
TEST_P(LaterReleasesOwnChecks, ATakenColumnThatHoldsTheReleasesValueAlreadyIsNoChangeOfTheCustomers) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  execute("alter table DADOSOBRIGATORIOSADMISSAO add REGIMEPREV smallint");
  for (const auto& [contract, customers] : {std::pair{901, 1}, std::pair{902, 2}}) {
    execute(
        Format("insert into DADOSOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, REGIMEPREV) values (1, %d, %d)",
               contract, customers));
    execute(
        Format("insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, REGIMEPREV, REGIMETRAB) "
               "values (1, %d, 1, 2)",
               contract));
  }

  const std::string output = fails("upgrade", "--to 22.2.1 --without-tables");
  const auto stop = output.find("the column DADOSOBRIGATORIOSADMISSAO.REGIMEPREV of the customer's");
  ASSERT_NE(stop, std::string::npos) << output;
  const std::string named = output.substr(stop, output.find('\n', stop) - stop);
  EXPECT_THAT(named,
              testing::AllOf(HasSubstr("by the release in 1 rows"), HasSubstr("902"), testing::Not(HasSubstr("901"))));
  EXPECT_EQ(rows("select CODIGOFUNCCONTR, REGIMEPREV from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 "
                 "order by 1"),
            (std::vector<std::string>{"901|1", "902|2"}));

  execute("update DADOSOBRIGATORIOSADMISSAO set REGIMEPREV = 1 where CODIGOFUNCCONTR = 902");
  succeeds("upgrade", "--to 22.2.1 --without-tables");
  EXPECT_EQ(release(), "22.2.1");
  EXPECT_EQ(rows("select CODIGOFUNCCONTR, REGIMEPREV, REGIMETRAB from DADOSOBRIGATORIOSADMISSAO where "
                 "CODIGOFUNCCONTR > 900 order by 1"),
            (std::vector<std::string>{"901|1|2", "902|1|2"}));
}

// 21.8.0 gives OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO the value '1' where DESCRICAODARFCOTAS is '1'. A customer's column
// of that name holding another value there stops the release before its first change; holding '1' already, it is no
// change of the customer's: the release takes the column with its value.
TEST_P(LaterReleasesOwnChecks, AColumnThatHoldsTheValueThatTheReleasesUpdateGivesItIsTakenAsItIs) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.7.2 --without-tables");
  execute("alter table OPCAOSISTEMA add DOCDESCRICAOVENCIMENTO varchar(12)");
  execute("update OPCAOSISTEMA set DESCRICAODARFCOTAS = '1', DOCDESCRICAOVENCIMENTO = 'C'");

  const std::string through = stopsThenGoesThrough(
      "21.7.2", "21.8.0",
      {"the column OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO of the customer's", "DOCDESCRICAOVENCIMENTO = C"},
      {"update OPCAOSISTEMA set DOCDESCRICAOVENCIMENTO = '1'"});
  EXPECT_THAT(through, HasSubstr("OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO: a coluna DOCDESCRICAOVENCIMENTO do cliente"))
      << through;
  EXPECT_EQ(rows("select distinct DOCDESCRICAOVENCIMENTO from OPCAOSISTEMA"), std::vector<std::string>{"1"});
}

// A release's own check that adds up or rounds an amount (21.10.0's appropriated credits of Goiás, 22.12.0's lawsuit
// taxes) meets the column that the customer made a text: the release stops before its first change naming the column,
// its type and the row, not with the server's refusal of the check's question.
TEST_P(LaterReleasesOwnChecks, AnAmountThatTheCustomerMadeATextIsNamedByTheReleasesStop) {
  const struct {
    const char *before, *release, *table, *column;
    std::vector<std::string> rows;
    std::vector<std::string> named;
  } cases[]{
      {"21.9.1",
       "21.10.0",
       "OUTRAOPERACAOICMSGO",
       "VALOROUTRAOPERACAOFIS",
       {"update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = '150.755'"},
       {"OUTRAOPERACAOICMSGO.VALOROUTRAOPERACAOFIS é um texto (VARCHAR(30))", "150.755"}},
      {"22.11.1",
       "22.12.0",
       "FUNCPROCESSOTRABTRIBCOMPET",
       "VRBCCPMENSAL",
       lawsuitTaxes("Acordo", "Acordo", "1", "2"),
       {"FUNCPROCESSOTRABTRIBCOMPET.VRBCCPMENSAL é um texto (VARCHAR(30))", "2 linha(s) têm valor nele",
        "(1, P9, Ana, 1, 2022-10-01, 1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    execute(Format(GetParam() == TTipoCon::Firebird ? "alter table %s alter %s type varchar(30)"
                                                    : "alter table %s alter column %s type varchar(30)",
                   c.table, c.column));
    for (const std::string& row : c.rows) execute(row);
    const std::vector<std::string> before = applications();

    const std::string output = fails("upgrade", Format("--to %s --without-tables", c.release));
    for (const std::string& words : c.named) EXPECT_THAT(output, HasSubstr(words)) << output;
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << output;
    EXPECT_THAT(output, testing::Not(HasSubstr("\n  statement: "))) << output;
    EXPECT_EQ(release(), c.before);
    EXPECT_EQ(difference(before, applications()), "");
  }
}

}  // namespace
}  // namespace tests
