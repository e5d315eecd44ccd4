// A customer's database met at the edges of what a release takes: columns that the customer widened, rows just inside
// and just past each limit of a release's own checks, codes after the highest that leave just room or one less. Each
// release either goes through with every row of the customer's whole, or stops before its first change naming the
// rows, with every row of the application's tables as it was.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

/// A column that the customer gave another type.
struct Retyped {
  const char* table;
  const char* column;
  const char* type;
};

/// A release met with the customer's rows: one just past what it takes, and others just inside.
struct Trial {
  const char* before;
  const char* release;
  std::vector<Retyped> retyped;
  std::vector<std::string> rows;
  /// What the stop names: the row just past, its value, where it goes.
  std::vector<std::string> named;
  /// What it must not name: the rows just inside.
  std::vector<std::string> notNamed;
  /// Brings the row just past inside.
  std::vector<std::string> mend;
  const char* read;
  /// Every row that `read` finds once the release went through: the customer's values as they were.
  std::vector<std::string> carried;
};

class CustomerDatabaseTrials5 : public CustomersTriggersFixture {
 protected:
  void retype(const Retyped& column) const {
    execute(Format(onFirebird() ? "alter table %s alter %s type %s" : "alter table %s alter column %s type %s",
                   column.table, column.column, column.type));
  }

  /// A database of its own at `before`, with the customer's columns retyped and rows written.
  void startAt(const char* before, const std::vector<Retyped>& retyped, const std::vector<std::string>& rows) {
    CustomersTriggersFixture::startAt(before);
    for (const Retyped& column : retyped) retype(column);
    for (const std::string& row : rows) execute(row);
  }

  /// Each trial on a database of its own, with the customer's columns retyped and rows written. `againOnce`: the stops
  /// leave upgrading again to the runner's heading.
  void tryEach(const std::vector<Trial>& trials, bool againOnce = false) {
    for (const Trial& trial : trials) {
      SCOPED_TRACE(Format("%s: %s", trial.release, trial.named.empty() ? "" : trial.named.front()));
      startAt(trial.before, trial.retyped, trial.rows);
      stopsThenGoesThroughMended(
          {trial.release, trial.named, trial.notNamed, trial.mend, trial.read, trial.carried, againOnce});
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials5);

/// A line of a labour lawsuit's taxes of 22.11.0: process `process`, paid on 2022-11-10, with an observation and an
/// amount of the monthly base.
std::vector<std::string> lawsuitLine(const char* process, int seq, const std::string& observation, const char* amount) {
  return {Format("insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, "
                 "'%s', '111', %d, date '2022-11-10', '%s')",
                 process, seq, observation),
          Format("insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, "
                 "VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, '%s', '111', %d, date '2022-10-01', %s, "
                 "0, 0, 0)",
                 process, seq, amount)};
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// A text of `size` characters, accents among them.
std::string accented(std::size_t size, const std::string& words = "Ação é São João ") {
  std::string text;
  std::size_t characters = 0;
  while (characters < size) {
    for (const char c : words) {
      const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (starts && characters == size) break;
      text += c;
      if (starts) ++characters;
    }
  }
  // The last character may have begun a letter of two bytes whose second is still due.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0) text.pop_back();
  return text;
}

// The customer widened the column that a release copies: more places, more digits, a wider text. A row just inside
// what the release's column holds is carried as it is; one just past stops the release before its first change. Into
// a column that the release adds to a table that exists (22.11.0's day of the DIFAL, 21.3.0's link of a
// pre-admission), and into tables that the release makes anew, as wide as the customer's (22.12.0's lawsuit taxes).
TEST_P(CustomerDatabaseTrials5, AWidenedColumnsRowJustInsideIsCarriedWholeAndOneJustPastStopsTheRelease) {
  const std::string obs600 = accented(600, "Ñandú ç ");
  tryEach({
      // One cent past a whole day.
      {"22.10.1",
       "22.11.0",
       {{"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "numeric(15,2)"}},
       {"update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 10.01 where SIGLAESTADO = 'PR'",
        "insert into SUBTRIBUTINSCRESTAD (CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO, DIAVENCIMENTO) values (1, 1, 'SC', "
        "10.00)"},
       {"SIGLAESTADO = PR", "10.01"},
       {"SIGLAESTADO = SC"},
       {"update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 11 where SIGLAESTADO = 'PR'"},
       "select SIGLAESTADO, DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD order by 1",
       {"PR|11", "SC|10"}},
      // One past the integer's largest; its smallest and largest are carried.
      {"22.10.1",
       "22.11.0",
       {{"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "numeric(18,0)"}},
       {"update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 2147483648 where SIGLAESTADO = 'PR'",
        "insert into SUBTRIBUTINSCRESTAD (CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO, DIAVENCIMENTO) values (1, 1, 'SC', "
        "2147483647)"},
       {"SIGLAESTADO = PR", "2147483648"},
       {"SIGLAESTADO = SC"},
       {"update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = -2147483648 where SIGLAESTADO = 'PR'"},
       "select SIGLAESTADO, DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD order by 1",
       {"PR|-2147483648", "SC|2147483647"}},
      // A contract of one hundredth.
      {"21.2.1",
       "21.3.0",
       {{"FUNCCONTRATOPRE", "CODIGOFUNCCONTR", "numeric(15,2)"}},
       {"update FUNCCONTRATOPRE set CODIGOFUNCCONTR = 1.01 where CODIGOFUNCCONTRPRE = 1",
        "update FUNCCONTRATOPRE set CODIGOFUNCCONTR = 2.00 where CODIGOFUNCCONTRPRE = 2"},
       {"FUNCCONTRATOPRE", "CODIGOFUNCCONTRIX", "1.01"},
       {"CODIGOFUNCCONTRPRE = 2"},
       {"update FUNCCONTRATOPRE set CODIGOFUNCCONTR = 1 where CODIGOFUNCCONTRPRE = 1"},
       "select CODIGOFUNCCONTRPRE, CODIGOFUNCCONTRIX from FUNCCONTRATOPRE order by 1",
       {"1|1", "2|2"}},
      // Four places: P1's amount comes back with them; P2's two lines of one day add up to one past the largest that
      // the customer's column holds, and one ten-thousandth less fits.
      {"22.11.1",
       "22.12.0",
       {{"FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL", "numeric(16,4)"}},
       joined({lawsuitLine("P1", 1, "x", "1.2501"), lawsuitLine("P2", 1, "y", "500000000000.0000"),
               lawsuitLine("P2", 2, "y", "500000000000.0000")}),
       {"FUNCPROCESSOTRABTRIBCOMPET.VRBCCPMENSAL, que fica NUMERIC(16,4)", "(1, P2, 2022-11-10, 111, 2022-10-01)"},
       {"(1, P1,"},
       {"update FUNCPROCESSOTRABTRIBCOMPET set VRBCCPMENSAL = 499999999999.9999 where NRPROCTRAB = 'P2' and SEQ = 2"},
       "select NRPROCTRAB, VRBCCPMENSAL from FUNCPROCESSOTRABTRIBCOMPET order by 1",
       {"P1|1.2501", "P2|999999999999.9999"}},
      // A wider observation: P1's of the whole width comes back whole; P2's two, joined, pass it by one character.
      {"22.11.1",
       "22.12.0",
       {{"FUNCPROCESSOTRABTRIB", "OBS", "varchar(1200)"}},
       joined({lawsuitLine("P1", 1, accented(1200), "1"), lawsuitLine("P2", 1, obs600, "1"),
               lawsuitLine("P2", 2, accented(599, "Ôbá ü "), "1")}),
       {"do processo P2 da empresa 1", "somam mais de 1200 caracteres"},
       {"do processo P1"},
       {Format("update FUNCPROCESSOTRABTRIB set OBS = '%s' where NRPROCTRAB = 'P2' and SEQ = 2",
               accented(598, "Ôbá ü "))},
       "select NRPROCTRAB, char_length(OBS), OBS from FUNCPROCESSOTRABTRIB order by 1",
       {"P1|1200|" + accented(1200), "P2|1200|" + obs600 + "; " + accented(598, "Ôbá ü ")}},
  });
}

// A release's own check met at its limit: the row just past stops the release before its first change, naming it and
// not the rows just inside, which go through whole once it is mended. 22.1.0's EFD-Reinf values (a leap day of a year
// without one, a text one character past its column, with accents), 22.9.0's payment limits of vacation periods near
// the last day that a date holds (twelve months after, less the days left), 21.5.1's and 22.2.0's codes after the
// highest (the one leaves just room once the customer's code is one lower).
TEST_P(CustomerDatabaseTrials5, AReleasesOwnCheckStopsTheRowJustPastBeforeItsFirstChangeAndCarriesThoseJustInside) {
  const std::string reinf =
      "update ESOCIALDADOS set VALOR = '%s' where CODIGOEMPRESA = 1 and CODIGOESOCIALTRANSACAO = %d and CAMPO = '%s'";
  const std::string sent =
      "insert into ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR) values (1, "
      "2099, 'ENVIADOSOUTRAAPLICACAO', '%s')";
  const std::string period =
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, %d, date '2020-07-15', date '%s', 1, %s, 0, 0, null)";
  const std::string situation =
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) "
      "values (%d, '%s', date '2019-03-01', %s)";
  tryEach({
      {"21.12.1",
       "22.1.0",
       {},
       {Format(reinf, "29/02/2021", 2098, "COMPETENCIA")},
       {"transação 2098, campo COMPETENCIA", "29/02/2021"},
       {},
       {Format(reinf, "29/02/2020", 2098, "COMPETENCIA")},
       "select COMPETENCIA from ESOCIALDADOSR2098",
       {"2020-02-29"}},
      {"21.12.1",
       "22.1.0",
       {},
       {Format(sent, accented(251))},
       {"ESOCIALDADOSR2099.ENVIADOSOUTRAAPLICACAO", "transação 2099", "251 caracteres, cabem 250"},
       {},
       {Format(reinf, accented(250), 2099, "ENVIADOSOUTRAAPLICACAO")},
       "select ENVIADOSOUTRAAPLICACAO from ESOCIALDADOSR2099",
       {accented(250)}},
      // Situations of the customer's that a CAT may use, carried into CATSITGERADORA, whose APLICACAO keeps 1000
      // characters of a text that the customer widened: 9001's of 1000 and 9003's of 200 go whole, 9002's of 1001
      // stops.
      {"21.9.0",
       "21.9.1",
       {{"CATSITGERADORADOENCA", "DESCRICAO", "varchar(1200)"}},
       {Format(situation, 9001, accented(1000), "date '2020-12-31'"),
        Format(situation, 9002, accented(1001, "Ôbá ü "), "null"),
        Format(situation, 9003, accented(200, "Ñandú ç "), "null")},
       {"passa de 1000 caracteres", "CATSITGERADORADOENCA", ": 9002."},
       {"9001", "9003"},
       {"update CATSITGERADORADOENCA set DESCRICAO = substring(DESCRICAO from 1 for 1000) where CODIGOSITUACAO = 9002"},
       "select CODIGOSITUACAO, DESCRICAO, APLICACAO, DATAINICIAL, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO "
       "between 9001 and 9003 order by 1",
       {"9001|" + accented(200) + "|" + accented(1000) + "|2019-03-01|2020-12-31",
        "9002|" + accented(200, "Ôbá ü ") + "|" + accented(1000, "Ôbá ü ") + "|2019-03-01|NULL",
        "9003|" + accented(200, "Ñandú ç ") + "|NULL|2019-03-01|NULL"}},
      // Goiás' appropriated credits move into a NUMERIC(14,2) of their own: from a column that the customer gave four
      // places, half a cent past and a trillion past stop; the largest that fits goes.
      {"21.9.1",
       "21.10.0",
       {{"OUTRAOPERACAOICMSGO", "VALOROUTRAOPERACAOFIS", "numeric(18,4)"}},
       {"update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = 150.755",
        "insert into OUTRAOPERACAOICMSGO (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, "
        "VALOROUTRAOPERACAOFIS) values (1, 1, 40001, date '2021-01-31', 2, 999999999999.99)",
        "insert into OUTRAOPERACAOICMSGO (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, "
        "VALOROUTRAOPERACAOFIS) values (1, 1, 40001, date '2021-01-31', 3, -1000000000000)"},
       {"NUMERIC(14,2), e o de 2 linha(s) não cabe nele", "2021-01-31, 1, 150.755", "2021-01-31, 3, -1000000000000"},
       {"2021-01-31, 2,"},
       {"update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = 150.75 where SEQ = 1",
        "update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = -999999999999.99 where SEQ = 3"},
       "select SEQ, VALORCREDAPROPRIADO from OUTRAOPERACAOICMSGO where VALOROUTRAOPERACAOFIS = 0 order by 1",
       {"1|150.75", "2|999999999999.99", "3|-999999999999.99"}},
      // Contract 1's period ends a day too late for its limit; contract 2's, in the last year but one, with half a
      // day left, gets the day before the last.
      {"22.8.2",
       "22.9.0",
       {},
       {Format(period, 1, "9999-01-20", "10"), Format(period, 2, "9998-12-30", "29.5")},
       {"contrato 1, período de 2020-07-15 a 9999-01-20"},
       {"contrato 2"},
       {"update PERIODOAQUIS set DATAFINAL = date '9999-01-19' where DATAINICIAL = date '2020-07-15' and "
        "CODIGOFUNCCONTR = 1"},
       "select CODIGOFUNCCONTR, DATAFINAL, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-15' "
       "order by 1",
       {"1|9999-01-19|9999-12-31", "2|9998-12-30|9999-12-30"}},
      // Four accounting tables of compensation after the highest code of a smallint.
      {"21.5.0",
       "21.5.1",
       {},
       {"insert into TABELACONTABIL (CODIGOTABCTB, DESCRTABCTB, CODIGOGRUPOTABELACONTABIL) values (32764, 'Do "
        "cliente', 0)"},
       {"TABELACONTABIL: 4 tabela(s)", "os de código 32764"},
       {},
       {"update TABELACONTABIL set CODIGOTABCTB = 32763 where CODIGOTABCTB = 32764"},
       "select CODIGOTABCTB, DESCRTABCTB from TABELACONTABIL where CODIGOTABCTB > 32000 order by 1",
       {"32763|Do cliente", "32764|Baixa Compensação Origem", "32765|Baixa Compensação no Destino",
        "32766|Retenção INSS Utilizada na Competência", "32767|Correção Monetária Saldo Compensação"}},
      // A position and a scale of import, each after the highest code of an integer: the scale leaves no room.
      {"22.1.1",
       "22.2.0",
       {},
       {"insert into CARGO (CODIGOCARGO, DESCRCARGO) values (2147483646, 'Cargo do cliente')",
        "insert into ESCALA (CODIGOESCALA, TURNO, CARGAHORDIARIA, CARGAHORSEMANAL, CARGAHORMENSAL, TABELAFERIADO, "
        "HORARIOVARIAVEL, DESCRESCALA) values (2147483647, 1, 440, 2640, 13200, 1, 2, 'Escala do cliente')"},
       {"ESCALA: this release writes 1 new row", "CODIGOESCALA 2147483647 free codes"},
       {"CARGO:"},
       {"update ESCALA set CODIGOESCALA = 2147483646 where CODIGOESCALA = 2147483647"},
       "select 'C', CODIGOCARGO, DESCRCARGO from CARGO where CODIGOCARGO > 1000 union all select 'E', CODIGOESCALA, "
       "DESCRESCALA from ESCALA where CODIGOESCALA > 1000 order by 1, 2",
       {"C|2147483646|Cargo do cliente", "C|2147483647|IMPORTAÇÃO", "E|2147483646|Escala do cliente",
        "E|2147483647|IMPORTAÇÃO"}},
  });
}

// A code that the customer widened past the application's type gives the codes after the highest their room there:
// over the customer's last code of the application's type, the release goes through with its new codes after it.
// PostgreSQL only: Firebird does not retype a column that a key uses.
TEST_P(CustomerDatabaseTrials5, ACodeWidenedPastTheApplicationsTypeGivesTheNewCodesRoomAfterIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird does not retype a column of a key";
  const struct {
    const char* before;
    const char* release;
    Retyped retyped;
    const char* insert;
    const char* read;
    std::vector<std::string> carried;
  } cases[]{
      {"21.5.0",
       "21.5.1",
       {"TABELACONTABIL", "CODIGOTABCTB", "integer"},
       "insert into TABELACONTABIL (CODIGOTABCTB, DESCRTABCTB, CODIGOGRUPOTABELACONTABIL) values (32767, 'Do cliente', "
       "0)",
       "select CODIGOTABCTB from TABELACONTABIL where CODIGOTABCTB >= 32767 order by 1",
       {"32767", "32768", "32769", "32770", "32771"}},
      {"22.12.1",
       "23.1.0",
       {"CAMPOVALORESISS", "CODIGOVALOR", "bigint"},
       "insert into CAMPOVALORESISS (CODIGOVALOR, TIPOVALOR, DESCRISAO, VALOR) values (2147483647, 'T', 'Valor do "
       "cliente', 'X')",
       "select count(*), min(CODIGOVALOR), max(CODIGOVALOR) from CAMPOVALORESISS where CODIGOVALOR > 2147483647",
       {"10|2147483648|2147483657"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    startAt(c.before, {c.retyped}, {c.insert});
    succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_EQ(release(), c.release);
    EXPECT_EQ(rows(c.read), c.carried);
  }
}

// 21.10.0 moves the partners' history from the establishments to the companies, into EMPRESAHISTORICOSOC, a table that
// it makes. The customer numbered partners past a smallint (SOCIO and ESTABHISTORICOSOC widened to integers): the
// release either carries partner 40000's history as it is, or stops before its first change naming it, not midway at
// the copy. PostgreSQL only: Firebird does not retype a column that a key uses.
TEST_P(CustomerDatabaseTrials5, APartnerNumberedPastTheApplicationsTypeIsCarriedOrStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird does not retype a column of a key";
  startAt("21.9.1", {{"SOCIO", "CODIGOSOCIO", "integer"}, {"ESTABHISTORICOSOC", "CODIGOSOCIO", "integer"}},
          {"insert into SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO) values (1, 40000, 'Sócia do cliente')",
           "insert into SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO) values (1, 32767, 'Sócio do cliente')",
           "insert into ESTABHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) values (1, 40000, date "
           "'2020-03-31')",
           "insert into ESTABHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) values (1, 32767, date "
           "'2020-03-31')"});
  const auto before = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  const char* read = "select CODIGOSOCIO, DATAHISTORICO from EMPRESAHISTORICOSOC where CODIGOSOCIO > 30000 order by 1";
  if (exitCode == 0) {
    EXPECT_EQ(rows(read), (std::vector<std::string>{"32767|2020-03-31", "40000|2020-03-31"}));
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 21.10.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CODIGOSOCIO = 40000")) << ending(output);
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_EQ(difference(before, applicationsContents()), "");

  execute("delete from ESTABHISTORICOSOC where CODIGOSOCIO = 40000");
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(rows(read), std::vector<std::string>{"32767|2020-03-31"});
}

// 22.1.0 moves R-9000's code of the event that it cancels from the EFD-Reinf store into a NUMERIC(18). A code of 19
// digits does not fit it: Firebird would store it beyond the column's precision, PostgreSQL refuse it midway. The
// release stops before its first change naming the value; the largest of 18 digits is carried as it is.
TEST_P(CustomerDatabaseTrials5, AnEfdReinfCodePastItsColumnsDigitsStopsTheReleaseBeforeItsFirstChange) {
  const std::string code =
      "update ESOCIALDADOS set VALOR = '%s' where CODIGOEMPRESA = 1 and CODIGOESOCIALTRANSACAO = "
      "9000 and CAMPO = 'CODIGOESOCIALTRANSACAO'";
  tryEach({
      {"21.12.1",
       "22.1.0",
       {},
       {Format(code, "1234567890123456789")},
       {"ESOCIALDADOSR9000.CODIGOESOCIALTRANSACAOEVENTO", "transação 9000", "1234567890123456789"},
       {},
       {Format(code, "999999999999999999")},
       "select CODIGOESOCIALTRANSACAOEVENTO from ESOCIALDADOSR9000",
       {"999999999999999999"}},
  });
}

// An amount that the customer made a text, which a release's own check adds up or rounds before it moves it: 21.10.0's
// appropriated credits of Goiás, 22.12.0's lawsuit taxes. The release stops before its first change in its own words,
// naming the column and the row, not with the server's refusal of its question (a sum or a rounding of a text) and
// the question itself.
TEST_P(CustomerDatabaseTrials5, AnAmountMadeATextStopsTheReleasesOwnCheckInItsOwnWords) {
  struct Case {
    const char* before;
    const char* release;
    Retyped retyped;
    std::vector<std::string> rows;
    std::vector<std::string> named;
  };
  const Case cases[]{
      {"21.9.1",
       "21.10.0",
       {"OUTRAOPERACAOICMSGO", "VALOROUTRAOPERACAOFIS", "varchar(30)"},
       {"update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = '150.755'"},
       {"OUTRAOPERACAOICMSGO", "VALOROUTRAOPERACAOFIS", "150.755"}},
      {"22.11.1",
       "22.12.0",
       {"FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL", "varchar(30)"},
       lawsuitLine("P1", 1, "x", "'10.00'"),
       {"FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL", "P1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    startAt(c.before, {c.retyped}, c.rows);
    const std::string output = stopsBeforeItsFirstChange(c.release, c.named);
    EXPECT_THAT(output, Not(HasSubstr("\n  statement: "))) << ending(output);
  }
}

// 22.12.1 makes the daily schedules of the e-CAC job monthly, with their next run on the first of the next month. A
// next run in the last month that a date holds has no next month: Firebird would refuse it midway, PostgreSQL write a
// day that Firebird cannot hold. The release stops before its first change naming the schedule; a month earlier goes
// through.
TEST_P(CustomerDatabaseTrials5, AScheduleWhoseNextMonthIsPastTheLastDateStopsTheReleaseBeforeItsFirstChange) {
  const std::string next = "update JOBCONFIGURACAO set DATAHORAPROXEXEC = timestamp '%s' where CODIGOJOB = 13";
  tryEach({
      {"22.12.0",
       "22.12.1",
       {},
       {Format(next, "9999-12-15 06:00:00")},
       {"JOBCONFIGURACAO", "9999-12-15"},
       {},
       {Format(next, "9999-11-15 06:00:00")},
       "select DATAHORAPROXEXEC from JOBCONFIGURACAO where CODIGOJOB = 13",
       {"9999-12-01 06:00:00"}},
  });
}

// PostgreSQL holds an endless day, 'infinity', which a customer may give a vacation period without an end; 22.9.0
// cannot work out a payment limit from it. The release stops before its first change naming the period, not with the
// reading of the day alone; with an end, it goes through.
TEST_P(CustomerDatabaseTrials5, AVacationPeriodEndingInInfinityIsNamedByTheStopBeforeTheFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  tryEach({
      {"22.8.2",
       "22.9.0",
       {},
       {"insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
        "DIASABONO, DATALIMPGTO) values (1, 1, date '2020-07-15', 'infinity', 1, 10, 0, null)"},
       {"PERIODOAQUIS", "contrato 1, período de 2020-07-15"},
       {},
       {"update PERIODOAQUIS set DATAFINAL = date '2021-07-14' where DATAINICIAL = date '2020-07-15'"},
       "select DATAFINAL, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-15'",
       {"2021-07-14|2022-06-25"}},
  });
}

// The same period with its end made a text: written 14/07/2021, as a day is written here, it is no day that Firebird
// reads, and 01/07/2021 one that it reads as the 7th of January; PostgreSQL reckons no days of a text at all. The
// release stops before its first change naming the period (on PostgreSQL the column); written as 2021-07-14 on
// Firebird, or a date again on PostgreSQL, it goes through with the limit of its day.
TEST_P(CustomerDatabaseTrials5, AVacationPeriodsEndMadeATextIsReadOnItsDayOrStopsTheRelease) {
  const std::string period =
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DATALIMPGTO) values (1, 1, date '%s', '%s', 1, 10, 0, null)";
  const auto trial = [&](const char* start, const char* end, const std::string& mend, const char* read,
                         const char* carried) -> Trial {
    return {"22.8.2",
            "22.9.0",
            {{"PERIODOAQUIS", "DATAFINAL", "varchar(20)"}},
            {Format(period, start, end)},
            {"PERIODOAQUIS", onFirebird() ? end : "PERIODOAQUIS.DATAFINAL"},
            {},
            {mend},
            read,
            {carried}};
  };
  const auto written = [](const char* day, const char* start) {
    return Format("update PERIODOAQUIS set DATAFINAL = '%s' where DATAINICIAL = date '%s'", day, start);
  };
  const char* first = "select DATAFINAL, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-15'";
  if (!onFirebird()) {
    tryEach({trial("2020-07-15", "2021-07-14",
                   "alter table PERIODOAQUIS alter column DATAFINAL type date using cast(DATAFINAL as date)", first,
                   "2021-07-14|2022-06-25")});
    return;
  }
  tryEach({
      trial("2020-07-15", "14/07/2021", written("2021-07-14", "2020-07-15"), first, "2021-07-14|2022-06-25"),
      trial("2020-07-02", "01/07/2021", written("2021-07-01", "2020-07-02"),
            "select DATAFINAL, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-02'",
            "2021-07-01|2022-06-12"),
  });
}

// The same schedule with PostgreSQL's endless moment for its next run: the release keeps it endless, or stops before
// its first change naming the configuration, not midway at the reading of the moment.
TEST_P(CustomerDatabaseTrials5, AScheduleWhoseNextRunIsInfinityIsKeptOrStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless moment";
  startAt("22.12.0", {}, {"update JOBCONFIGURACAO set DATAHORAPROXEXEC = 'infinity' where CODIGOJOB = 13"});
  const auto before = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.1 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select count(*) from JOBCONFIGURACAO where CODIGOJOB = 13 and DATAHORAPROXEXEC = 'infinity'"),
              "1");
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 22.12.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("JOBCONFIGURACAO")) << ending(output);
  EXPECT_EQ(release(), "22.12.0");
  EXPECT_EQ(difference(before, applicationsContents()), "");
}

// 21.5.0 gives every company the start of the simplified layout of the eSocial, and names the rows whose start it
// replaces. A start of PostgreSQL's endless 'infinity' is replaced and named, or stops the release before its first
// change, not midway at its reading.
TEST_P(CustomerDatabaseTrials5, AnEndlessStartOfTheSimplifiedLayoutIsReplacedOrStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  startAt("21.4.1", {}, {"update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = 'infinity'"});
  const auto before = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.5.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select count(*) from OPCAOSISTEMA where ESOCIALDATAPRODSIMPLIFICADO = date '2021-05-17'"),
              query("select count(*) from OPCAOSISTEMA"));
    EXPECT_THAT(output, HasSubstr("OPCAOSISTEMA: a data de início")) << ending(output);
    EXPECT_THAT(output, HasSubstr("infinity (CODIGOOPCAOSISTEMA: 1)")) << ending(output);
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 21.5.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("OPCAOSISTEMA")) << ending(output);
  EXPECT_EQ(release(), "21.4.1");
  EXPECT_EQ(difference(before, applicationsContents()), "");
}

// 22.2.0 numbers each calculation since 2016 from its period's latest pay day, which a customer on PostgreSQL may have
// made endless: no number comes of 'infinity'. The release stops before its first change naming the employee's
// period, not midway after retyping the number; with a pay day, it goes through.
TEST_P(CustomerDatabaseTrials5, AnEndlessPayDayStopsTheNumberingOfTheCalculationsBeforeTheFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  tryEach({
      {"22.1.1",
       "22.2.0",
       {},
       {"update FUNCPERCALCULO set DATAPGTOFOLHA = 'infinity' where CODIGOPERCALCULO = 2102"},
       {"FUNCPERCALCULO", "DATAPGTOFOLHA", "(1, 2102, 1, infinity)"},
       {},
       {"update FUNCPERCALCULO set DATAPGTOFOLHA = date '2021-02-19' where CODIGOPERCALCULO = 2102"},
       "select SEQCALCULO from FUNCPERCALCULO where CODIGOPERCALCULO = 2102",
       {"44247"}},
  });
}

// 21.5.0 moves the start of the eSocial's reasons from 10/05/2021 to 17/05/2021, but for a reason that ends before,
// and prolongs an end of 09/05/2021 to the 16th, by comparing their days. An end that the customer made a text,
// written 12/05/2021, Firebird compares as the 5th of December, and would start the reason after its end; one made a
// moment of the 9th at 18:00 is not the 9th, and would not be prolonged; PostgreSQL compares no text with a date at
// all. The release stops before its first change naming the reason (or the column); mended, the dates are moved as
// the application's.
TEST_P(CustomerDatabaseTrials5, AReasonsEndMadeATextOrAMomentStopsTheDelayOfTheLayoutBeforeItsFirstChange) {
  const std::string reason =
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO, "
      "DATATERMINO) values (%d, 'Do cliente', date '%s', %s)";
  const char* read =
      "select CODIGOMOTIVOAFASTAMENTO, DATAINICIO, DATATERMINO from ESOCIALMOTIVOAFASTAMENTO where "
      "CODIGOMOTIVOAFASTAMENTO > 900 order by 1";
  const Retyped text{"ESOCIALMOTIVOAFASTAMENTO", "DATATERMINO", "varchar(20)"};
  std::vector<Trial> trials{
      {"21.4.1",
       "21.5.0",
       {{"ESOCIALMOTIVOAFASTAMENTO", "DATATERMINO", "timestamp"}},
       {Format(reason, 901, "2021-05-01", "timestamp '2021-05-09 18:00:00'"),
        Format(reason, 902, "2021-05-01", "timestamp '2021-05-09 00:00:00'")},
       {"ESOCIALMOTIVOAFASTAMENTO", "(901) 2021-05-09 18:00:00"},
       {"(902)"},
       {"update ESOCIALMOTIVOAFASTAMENTO set DATATERMINO = timestamp '2021-05-09 00:00:00' where "
        "CODIGOMOTIVOAFASTAMENTO = 901"},
       read,
       {"901|2021-05-01|2021-05-16 00:00:00", "902|2021-05-01|2021-05-16 00:00:00"}},
  };
  if (onFirebird()) {
    trials.push_back(
        {"21.4.1",
         "21.5.0",
         {text},
         {Format(reason, 903, "2021-05-10", "'12/05/2021'"), Format(reason, 904, "2021-05-10", "'2021-05-13'")},
         {"ESOCIALMOTIVOAFASTAMENTO", "(903) '12/05/2021'"},
         {"(904)"},
         {"update ESOCIALMOTIVOAFASTAMENTO set DATATERMINO = '2021-05-12' where CODIGOMOTIVOAFASTAMENTO = 903"},
         read,
         {"903|2021-05-10|2021-05-12", "904|2021-05-10|2021-05-13"}});
  } else {
    trials.push_back(
        {"21.4.1",
         "21.5.0",
         {text},
         {Format(reason, 903, "2021-05-10", "'2021-05-12'")},
         {"ESOCIALMOTIVOAFASTAMENTO.DATATERMINO", "is a text here"},
         {},
         {"alter table ESOCIALMOTIVOAFASTAMENTO alter column DATATERMINO type date using cast(DATATERMINO as "
          "date)"},
         read,
         {"903|2021-05-10|2021-05-12"}});
  }
  tryEach(trials, true);
}

// A day that keys what a release makes of it, made endless on PostgreSQL: 21.7.1 makes of each period of the
// uniprofessional table the bands in force from its day, and 21.12.0 of each Simples option the periods of its tables,
// from its day to the day before the next option's. No day comes of 'infinity' or '-infinity': the release stops
// before its first change naming the row, not midway at its reading; with a day, it goes through.
TEST_P(CustomerDatabaseTrials5, AnEndlessDayThatKeysWhatTheReleaseMakesStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  std::vector<Trial> trials;
  for (const char* endless : {"infinity", "-infinity"}) {
    trials.push_back(
        {"21.7.0",
         "21.7.1",
         {},
         {Format("update TABELAUNIPROFISSIONAL set PERIODO = '%s' where PERIODO = date '2021-01-01'", endless)},
         {"TABELAUNIPROFISSIONAL", Format("(%s)", endless)},
         {},
         {Format("update TABELAUNIPROFISSIONAL set PERIODO = date '2021-01-01' where PERIODO = '%s'", endless)},
         "select DATAVIGENCIA, QUANTINICIALPROFISSIONAIS, VALORPORPROFISSIONAL from TABELAUNIPROFISSIONALNOVA order by 2",
         {"2021-01-01|1|100.5", "2021-01-01|6|150", "2021-01-01|11|200"}});
    trials.push_back({"21.11.1",
                      "21.12.0",
                      {},
                      {Format("update OPCAOSSIMPLESFEDERALRED set DATASSIMPLESFEDERAL = '%s' where DATASSIMPLESFEDERAL "
                              "= date '2020-07-01'",
                              endless)},
                      {"OPCAOSSIMPLESFEDERALRED", Format("(1, 1, %s)", endless)},
                      {"2019-01-01"},
                      {Format("update OPCAOSSIMPLESFEDERALRED set DATASSIMPLESFEDERAL = date '2020-07-01' where "
                              "DATASSIMPLESFEDERAL = '%s'",
                              endless)},
                      "select CODIGO, DATAINICIAL, DATAFINAL from TABSSIMPLESEMPRESA order by 2, 1",
                      {"1|2019-01-01|2020-06-30", "1|2020-07-01|2199-12-31", "2|2020-07-01|2199-12-31"}});
  }
  tryEach(trials);
}

// A text where the customer had a number, holding a number with places, that a release copies into a whole number of
// its own: Firebird would turn '10.5' into 11. The release stops before its first change naming the row, on both
// servers; the rows that hold whole numbers, once the text is mended (on PostgreSQL, which copies no text into a
// number, once the column is a number again), are carried as they are.
TEST_P(CustomerDatabaseTrials5, ATextWithPlacesWhereANumberWasIsNotRoundedIntoAWholeNumber) {
  struct Case {
    const char* before;
    const char* release;
    Retyped retyped;
    std::vector<std::string> rows;
    std::vector<std::string> named;
    const char* mend;  ///< On Firebird; PostgreSQL makes the column a whole number again.
    const char* read;
    std::vector<std::string> carried;
  };
  const Case cases[]{
      {"22.10.1",
       "22.11.0",
       {"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "varchar(40)"},
       {"update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = '10.5' where SIGLAESTADO = 'PR'",
        "insert into SUBTRIBUTINSCRESTAD (CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO, DIAVENCIMENTO) values (1, 1, 'SC', "
        "'12')"},
       {"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO"},
       "update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = '10' where SIGLAESTADO = 'PR'",
       "select SIGLAESTADO, DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD order by 1",
       {"PR|10", "SC|12"}},
      {"21.2.1",
       "21.3.0",
       {"FUNCCONTRATOPRE", "CODIGOFUNCCONTR", "varchar(20)"},
       {"update FUNCCONTRATOPRE set CODIGOFUNCCONTR = '1.5' where CODIGOFUNCCONTRPRE = 1",
        "update FUNCCONTRATOPRE set CODIGOFUNCCONTR = '2' where CODIGOFUNCCONTRPRE = 2"},
       {"FUNCCONTRATOPRE", "CODIGOFUNCCONTR"},
       "update FUNCCONTRATOPRE set CODIGOFUNCCONTR = '1' where CODIGOFUNCCONTRPRE = 1",
       "select CODIGOFUNCCONTRPRE, CODIGOFUNCCONTRIX from FUNCCONTRATOPRE order by 1",
       {"1|1", "2|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    startAt(c.before, {c.retyped}, c.rows);
    stopsBeforeItsFirstChange(c.release, c.named);

    execute(c.mend);
    if (!onFirebird()) {
      execute(Format("alter table %0:s alter column %1:s type integer using cast(%1:s as integer)", c.retyped.table,
                     c.retyped.column));
    }
    succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_EQ(rows(c.read), c.carried);
  }
}

// The same on Firebird into a decimal: 21.7.1 copies the fixed pay items of recent periods into HISTEVENTOFIXO, whose
// VALOREVENTO is NUMERIC(14,2). A text of the customer's holding 10.125 would be kept as 10.13; the release stops
// before its first change naming the item, and one of two places goes through as it is. PostgreSQL's chain copies no
// pay items there.
TEST_P(CustomerDatabaseTrials5, AFixedPayItemsTextWithMorePlacesIsNotRoundedIntoTheHistory) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  const std::string item =
      "update EVENTOFIXO set VALOREVENTO = '%s' where CODIGOEMPRESA = 1 and CODIGOFUNCCONTR = 1 "
      "and SEQ = 91";
  tryEach({
      {"21.7.0",
       "21.7.1",
       {{"EVENTOFIXO", "VALOREVENTO", "varchar(30)"}},
       aFixedPayItemOfThisMonth("'10.125'"),
       {"HISTEVENTOFIXO", "VALOREVENTO", "10.125"},
       {},
       {Format(item, "10.12")},
       "select SEQ, VALOREVENTO from HISTEVENTOFIXO where CODIGOPERCALCULO = 9003",
       {"91|10.12"}},
  });
}

}  // namespace
}  // namespace tests
