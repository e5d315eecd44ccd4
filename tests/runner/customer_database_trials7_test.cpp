// A customer's database met where a release copies, retypes or renames the customer's values: sources that the
// customer widened or retyped, rows just inside and just past what the release's column holds, days at the ends of a
// date, unique indices and triggers of the customer's. Each release either goes through with every value whole and
// what it did told, or stops before its first change naming the rows, with every row of the application's tables as
// it was, and goes through once they are brought inside.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

/// A release met with a column that the customer retyped and a row just past what the release's copy of it holds.
struct Widened {
  const char* before;
  const char* release;
  /// Run on the database at `before`: the customer's retyping and rows.
  std::vector<std::string> setup;
  /// What the stop names.
  std::vector<std::string> named;
  /// What it must not name: the rows just inside.
  std::vector<std::string> notNamed;
  /// Brings the row just past inside.
  std::vector<std::string> mend;
  const char* read;
  /// Every row that `read` finds once the release went through.
  std::vector<std::string> carried;
  bool firebirdOnly = false;
};

class CustomerDatabaseTrials7 : public CustomersTriggersFixture {
 protected:
  /// Pay item 1 calculated for contract 1 in this month's period 9003, with its standard value (SEQ 91) of `value`.
  static std::vector<std::string> aStandardValueOfThisMonth(const std::string& value) {
    std::vector<std::string> rows = aPayPeriodOfThisMonth();
    rows.emplace_back(
        "insert into CALCULOEVENTO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO) values (1, 9003, 1, "
        "1)");
    rows.push_back("insert into EVENTOFIXOPADRAO (CODIGOEVENTO, SEQ, REFEREVENTO, VALOREVENTO) values (1, 91, 1, " +
                   value + ")");
    return rows;
  }

  /// The company's pay item SEQ 91 of `value`, which 21.7.1 copies into this month's period 9003.
  static std::vector<std::string> aCompanysPayItemOfThisMonth(const std::string& value) {
    std::vector<std::string> rows = aPayPeriodOfThisMonth();
    rows.push_back(
        "insert into EVENTOEMPRESA (CODIGOEMPRESA, SEQ, CODIGOEVENTO, REFEREVENTO, VALOREVENTO) values (1, 91, "
        "1, 1, " +
        value + ")");
    return rows;
  }

  /// Each case on a database of its own: the release stops before its first change naming the row just past and not
  /// those just inside, with the release and the application's tables as they were; mended, it goes through with the
  /// rows whole.
  void tryEach(const std::vector<Widened>& cases) {
    for (const Widened& c : cases) {
      if (c.firebirdOnly && !onFirebird()) continue;
      SCOPED_TRACE(Format("%s: %s", c.release, c.setup.empty() ? "" : c.setup.front()));
      startAt(c.before);
      for (const std::string& sql : c.setup) execute(sql);
      stopsThenGoesThroughMended({c.release, c.named, c.notNamed, c.mend, c.read, c.carried});
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials7);

template <typename... Parts>
std::vector<std::string> joined(std::vector<std::string> first, const Parts&... rest) {
  (first.insert(first.end(), rest.begin(), rest.end()), ...);
  return first;
}

// 21.7.1 copies, on Firebird, the standard values of the pay items calculated in recent periods into
// HISTEVENTOFIXOPADRAO, and the company's pay items into HISTEVENTOEMPRESA, whose values are NUMERIC(14,2). The
// customer gave the source more places, or made it a text: a value of three places would be rounded, one of 16 digits
// kept beyond the column's precision. The standard values are copied by a statement of their own where their table
// has its key, and numbered where it has not: both are tried.
TEST_P(CustomerDatabaseTrials7, AWidenedPayItemValueIsNotRoundedIntoItsHistory) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  const std::string standard = "update EVENTOFIXOPADRAO set VALOREVENTO = %s where CODIGOEVENTO = 1 and SEQ = 91";
  const std::string company = "update EVENTOEMPRESA set VALOREVENTO = %s where CODIGOEMPRESA = 1 and SEQ = 91";
  const char* standardRead = "select CODIGOEVENTO, VALOREVENTO from HISTEVENTOFIXOPADRAO where CODIGOPERCALCULO = 9003";
  const char* companyRead = "select SEQ, VALOREVENTO from HISTEVENTOEMPRESA where CODIGOPERCALCULO = 9003";
  tryEach({
      {"21.7.0",
       "21.7.1",
       joined({retyped("EVENTOFIXOPADRAO", "VALOREVENTO", "numeric(18,4)")}, aStandardValueOfThisMonth("10.125")),
       {"HISTEVENTOFIXOPADRAO", "VALOREVENTO", "10.125"},
       {},
       {Format(standard, "10.12")},
       standardRead,
       {"1|10.12"},
       true},
      {"21.7.0",
       "21.7.1",
       joined({retyped("EVENTOFIXOPADRAO", "VALOREVENTO", "varchar(30)")}, aStandardValueOfThisMonth("'10.125'")),
       {"HISTEVENTOFIXOPADRAO", "VALOREVENTO", "10.125"},
       {},
       {Format(standard, "'10.12'")},
       standardRead,
       {"1|10.12"},
       true},
      {"21.7.0",
       "21.7.1",
       joined({retyped("EVENTOFIXOPADRAO", "VALOREVENTO", "numeric(18,2)")},
              aStandardValueOfThisMonth("1234567890123456.78")),
       {"HISTEVENTOFIXOPADRAO", "VALOREVENTO", "1234567890123456.78"},
       {},
       {Format(standard, "999999999999.99")},
       standardRead,
       {"1|999999999999.99"},
       true},
      // Without its key, the standard values are numbered within each period's pay item.
      {"21.7.0",
       "21.7.1",
       joined({"alter table EVENTOFIXOPADRAO drop constraint PKEVENTOFIXOPADRAO",
               retyped("EVENTOFIXOPADRAO", "VALOREVENTO", "numeric(18,4)")},
              aStandardValueOfThisMonth("10.125")),
       {"HISTEVENTOFIXOPADRAO", "VALOREVENTO", "10.125"},
       {},
       {Format(standard, "10.12")},
       standardRead,
       {"1|10.12"},
       true},
      {"21.7.0",
       "21.7.1",
       joined({retyped("EVENTOEMPRESA", "VALOREVENTO", "numeric(18,4)")}, aCompanysPayItemOfThisMonth("10.125")),
       {"HISTEVENTOEMPRESA", "VALOREVENTO", "10.125"},
       {},
       {Format(company, "10.12")},
       companyRead,
       {"91|10.12"},
       true},
  });
}

/// `count` letters of two bytes each.
std::string accents(int count, const char* letter = "ç") {
  std::string text;
  for (int i = 0; i < count; ++i) text += letter;
  return text;
}

// Copies into tables that a release makes, from columns that the customer widened: 21.4.1's registration number and
// type of the S-5013 returns (ESOCIALRET5013IDEESTABLOT.NRINSC of 15 characters, TPINSC a smallint), 23.3.0's IPM
// codes (PRODUTOCODITEMIPM.CODIGOIPM of 60). Letters of two bytes count as one character, also where PostgreSQL's
// character type is C.
TEST_P(CustomerDatabaseTrials7, AWidenedSourceOfATableThatTheReleaseMakesIsCheckedInCharacters) {
  const std::string registration = "update ESOCIALEVENTORETORNO5013 set %s = %s where CODIGOESOCIALTRANSACAO = 5013";
  const std::string product = "update PRODUTO set CODITEMIPM = 'SP%s' where CODIGOPRODUTO = %d";
  tryEach({
      {"21.4.0",
       "21.4.1",
       {retyped("ESOCIALEVENTORETORNO5013", "NRINSC", "varchar(20)"),
        Format(registration, "NRINSC", "'" + accents(16) + "'")},
       {"ESOCIALRET5013IDEESTABLOT", "NRINSC (from ESOCIALEVENTORETORNO5013.NRINSC): 16 characters"},
       {},
       {Format(registration, "NRINSC", "'" + accents(15) + "'")},
       "select NRINSC from ESOCIALRET5013IDEESTABLOT where CODIGOESOCIALTRANSACAO = 5013",
       {accents(15)}},
      {"21.4.0",
       "21.4.1",
       {retyped("ESOCIALEVENTORETORNO5013", "TPINSC", "integer"), Format(registration, "TPINSC", "32768")},
       {"TPINSC", "32768"},
       {},
       {Format(registration, "TPINSC", "32767")},
       "select TPINSC, NRINSC from ESOCIALRET5013IDEESTABLOT where CODIGOESOCIALTRANSACAO = 5013",
       {"32767|11222333"}},
      // A text where the type of registration was a number: places, and a number past a smallint. PostgreSQL copies no
      // text into a number, and asks for the column to be a number again, whatever it holds.
      {"21.4.0",
       "21.4.1",
       {retyped("ESOCIALEVENTORETORNO5013", "TPINSC", "varchar(10)"), Format(registration, "TPINSC", "'1.5'")},
       {"ESOCIALRET5013IDEESTABLOT", "TPINSC", "1.5"},
       {},
       {Format(registration, "TPINSC", "'1'")},
       "select TPINSC, NRINSC from ESOCIALRET5013IDEESTABLOT where CODIGOESOCIALTRANSACAO = 5013",
       {"1|11222333"},
       true},
      {"21.4.0",
       "21.4.1",
       {retyped("ESOCIALEVENTORETORNO5013", "TPINSC", "varchar(10)"), Format(registration, "TPINSC", "'32768'")},
       {"ESOCIALRET5013IDEESTABLOT", "TPINSC", "32768"},
       {},
       {Format(registration, "TPINSC", "'-32768'")},
       "select TPINSC, NRINSC from ESOCIALRET5013IDEESTABLOT where CODIGOESOCIALTRANSACAO = 5013",
       {"-32768|11222333"},
       true},
      {"23.2.1",
       "23.3.0",
       {retyped("PRODUTO", "CODITEMIPM", "varchar(80)"), Format(product, accents(59).c_str(), 31),
        Format(product, accents(58, "ã").c_str(), 32)},
       {"PRODUTOCODITEMIPM", "CODIGOPRODUTO = 31"},
       {"CODIGOPRODUTO = 32"},
       {Format(product, accents(58).c_str(), 31)},
       "select CODIGOPRODUTO, CODIGOIPM from PRODUTOCODITEMIPM order by 1",
       {"31|SP" + accents(58), "32|SP" + accents(58, "ã")}},
  });
}

// 22.9.0 works out the payment limit of a vacation period: twelve months after its end, plus the days of military
// service, less the days left to pay. Near the largest day that a date holds (9999-12-31), the military service alone
// takes contract 1's limit one day past it; contract 2's, a day less, comes to that day.
TEST_P(CustomerDatabaseTrials7, AVacationLimitPastTheLastDayByTheMilitaryServiceStopsTheRelease) {
  const std::string period =
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, %d, date '2020-07-15', date '9998-12-01', 1, 29, 0, %d, null)";
  tryEach({
      {"22.8.2",
       "22.9.0",
       {Format(period, 1, 31), Format(period, 2, 30)},
       {"PERIODOAQUIS", "contrato 1"},
       {"contrato 2"},
       {"update PERIODOAQUIS set DIASSERVMILIT = 30 where CODIGOFUNCCONTR = 1 and DATAINICIAL = date '2020-07-15'"},
       "select CODIGOFUNCCONTR, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-15' order by 1",
       {"1|9999-12-31", "2|9999-12-31"}},
  });
}

// 21.9.1 carries the customer's situations into CATSITGERADORA, whose start is a date, through a coalesce of the start
// that the customer made a moment, and drops CATSITGERADORADOENCA. Situation 9001's time of day would be lost, and
// Firebird refuses to compare a moment with the date that stands in for a start left empty. The release stops before
// its first change naming 9001, not 9002 which starts at midnight; mended, both are carried on their day.
TEST_P(CustomerDatabaseTrials7, AStartMadeAMomentIsNotCarriedIntoADayWithoutItsTime) {
  const std::string situation =
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (%d, 'Do cliente', "
      "timestamp '%s', null)";
  tryEach({
      {"21.9.0",
       "21.9.1",
       {retyped("CATSITGERADORADOENCA", "DATAINICIAL", "timestamp"), Format(situation, 9001, "2019-03-01 10:30:00"),
        Format(situation, 9002, "2019-03-01 00:00:00")},
       {"CATSITGERADORADOENCA", "9001"},
       {"9002"},
       {"update CATSITGERADORADOENCA set DATAINICIAL = timestamp '2019-03-01 00:00:00' where CODIGOSITUACAO = 9001"},
       "select CODIGOSITUACAO, DATAINICIAL from CATSITGERADORA where CODIGOSITUACAO between 9001 and 9002 order by 1",
       {"9001|2019-03-01", "9002|2019-03-01"}},
  });
  // The same of the partners' history that 21.10.0 carries from the establishments into EMPRESAHISTORICOSOC, under
  // a key of the day: two moments of one day. PostgreSQL only: Firebird does not retype a column that a key uses.
  if (onFirebird()) return;
  const std::string history =
      "insert into ESTABHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) values (1, 1, timestamp '2020-03-31 "
      "%s')";
  tryEach({
      {"21.9.1",
       "21.10.0",
       {retyped("ESTABHISTORICOSOC", "DATAHISTORICO", "timestamp"), Format(history, "10:30:00"),
        Format(history, "15:00:00")},
       {"ESTABHISTORICOSOC", "2020-03-31 10:30:00"},
       {},
       {"delete from ESTABHISTORICOSOC where DATAHISTORICO = timestamp '2020-03-31 15:00:00'",
        "update ESTABHISTORICOSOC set DATAHISTORICO = date '2020-03-31' where DATAHISTORICO = timestamp '2020-03-31 "
        "10:30:00'"},
       "select CODIGOSOCIO, DATAHISTORICO from EMPRESAHISTORICOSOC where DATAHISTORICO = date '2020-03-31'",
       {"1|2020-03-31"}},
  });
}

// 21.7.1 copies into HISTEVENTOFIXOPADRAO, for each ordinary period of the last 36 months and each pay item calculated
// in it, the first of the item's standard values valid in the period's month, by reference and value. Where the
// standard values have their key it does so by a statement that picks each item's value through the key; without it,
// by numbering every period's values, as the application always did. Both must give the same rows: items with several
// values (nulls among them, two equal), values valid only in some months, items with no value valid, a period of
// another type, one older than 36 months, an employee calculated without the period, and a row of the customer's
// there already.
TEST_P(CustomerDatabaseTrials7, StandardPayItemValuesAreCopiedAsTheNumberedCopyHasThem) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  at("21.7.0");
  const std::string month = thisMonth();
  const std::string before = "dateadd(%d month to " + month + ")";
  const auto period = [&](int code, int type, int monthsBefore) {
    execute(
        Format("insert into PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET) values (1, "
               "%d, %d, %s)",
               code, type, Format(before, -monthsBefore)));
    for (const int contract : {1, 2}) {
      execute(
          Format("insert into FUNCPERCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO) "
                 "values (1, %d, %d, 1)",
                 code, contract));
    }
  };
  period(9001, 1, 0);
  period(9002, 1, 2);
  period(9003, 2, 0);
  period(9004, 1, 40);
  const auto calculated = [&](int code, int contract, int item) {
    execute(
        Format("insert into CALCULOEVENTO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO) values "
               "(1, %d, %d, %d)",
               code, contract, item));
  };
  for (const int p : {9001, 9002, 9003, 9004}) {
    for (int item = 901; item <= 906; ++item) calculated(p, 1, item);
    calculated(p, 2, 901);
  }
  calculated(9001, 7, 907);  // no such employee in the period
  const auto value = [&](int item, int seq, const char* reference, const char* amount, const std::string& from,
                         const std::string& to) {
    execute(
        Format("insert into EVENTOFIXOPADRAO (CODIGOEVENTO, SEQ, REFEREVENTO, VALOREVENTO, COMPETINICIAL, "
               "COMPETFINAL) values (%d, %d, %s, %s, %s, %s)",
               item, seq, reference, amount, from, to));
  };
  const std::string lastMonth = Format(before, -1);
  value(901, 1, "2", "50", "null", "null");
  value(901, 2, "null", "70", "null", "null");
  value(901, 3, "1", "null", "null", "null");
  value(902, 1, "3", "30", "null", "null");
  value(902, 2, "3", "30", "null", "null");
  value(902, 3, "3", "29.99", lastMonth, "null");
  value(903, 1, "1", "10", "null", lastMonth);
  value(903, 2, "5", "5", month, "null");
  value(904, 1, "1", "1", Format(before, 1), "null");
  value(905, 1, "null", "null", "null", "null");
  value(905, 2, "null", "null", "null", "null");
  value(906, 1, "4", "4.25", "null", "null");
  value(907, 1, "7", "7", "null", "null");
  execute(
      "insert into HISTEVENTOFIXOPADRAO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO) "
      "values (1, 9001, 906, 99, 99)");

  const char* read =
      "select CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO from HISTEVENTOFIXOPADRAO where "
      "CODIGOPERCALCULO > 9000 order by 1, 2";
  std::vector<std::string> numbered;
  onACopy([&] {
    execute("alter table EVENTOFIXOPADRAO drop constraint PKEVENTOFIXOPADRAO");
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    numbered = rows(read);
  });
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(rows(read), numbered);
  EXPECT_EQ(numbered,
            (std::vector<std::string>{"9001|901|NULL|70", "9001|902|3|29.99", "9001|903|5|5", "9001|905|NULL|NULL",
                                      "9001|906|99|99", "9002|901|NULL|70", "9002|902|3|30", "9002|903|1|10",
                                      "9002|905|NULL|NULL", "9002|906|4|4.25"}));
}

// 21.3.0 and 21.5.1 rename a text wherever they find it, and tell each row renamed by its key. The customer holds the
// new text already, in a row of its own, under a unique index of the texts, which refuses the rename. The release
// stops before its first change naming the index, with the database as it was, and once the index is gone renames the
// application's row; or it goes through and tells what it did: the row kept its text, because of the index.
TEST_P(CustomerDatabaseTrials7, ARenameThatACustomersUniqueIndexRefusesIsNotToldAsMade) {
  struct Case {
    const char* before;
    const char* release;
    const char* table;
    const char* key;
    const char* column;
    const char* renamed;
  };
  for (const Case& c :
       {Case{"21.2.1", "21.3.0", "CFGNFSE", "CODIGOCFGNFSE", "DESCRICAO", "API Padrão - Ambiente de Produção"},
        Case{"21.5.0", "21.5.1", "ESTABILIDADE", "CODIGOESTABIL", "DESCRESTABIL", "Estabilidade MPV 1.046"}}) {
    SCOPED_TRACE(c.release);
    startAt(c.before);
    execute(Format("insert into %s (%s, %s) values (2, '%s')", c.table, c.key, c.column, c.renamed));
    execute(Format("create unique index CLI_TEXTO on %s (%s)", c.table, c.column));
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    const std::string first = Format("select %s from %s where %s = 1", c.column, c.table, c.key);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TEXTO")) << ending(output);
    if (exitCode == 0) {
      if (query(first) != c.renamed) {
        EXPECT_THAT(output, Not(HasSubstr(Format("passaram a \"%s\"", c.renamed)))) << ending(output);
      }
      continue;
    }
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << ending(output);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
    execute("drop index CLI_TEXTO");
    execute(Format("delete from %s where %s = 2", c.table, c.key));
    succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_EQ(query(first), c.renamed);
  }
}
// 21.3.0 gives the ECF line of operation 45045 the entry code 9. The customer keeps the entry codes of a month apart
// under a unique index of its own, and has code 9 on a line of another operation: the index refuses the change. The
// release goes on with the other lines' changes, and tells at its end that the index kept 45045's code as it was.
TEST_P(CustomerDatabaseTrials7, AnUpdateThatACustomersUniqueIndexRefusesIsToldAtTheReleasesEnd) {
  at("21.2.1");
  execute(
      "insert into ECFOPERACAOFIS (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO) values "
      "(42902, date '2015-01-01', 'Do cliente', '9')");
  execute("create unique index CLI_LANCAMENTO on ECFOPERACAOFIS (CODIGOLANCAMENTO, COMPETENCIA)");
  const char* code =
      "select CODIGOLANCAMENTO from ECFOPERACAOFIS where CODIGOOPERACAOFIS = 45045 and COMPETENCIA = date "
      "'2015-01-01' and VERSAOVALIDADOR = 'ECFv0.08.008_Beta'";
  const std::string before = query(code);
  ASSERT_NE(before, "9");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.3.0 --without-tables"));
  ASSERT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(query(code), before);
  EXPECT_THAT(output, HasSubstr("ECFOPERACAOFIS: o índice único ")) << output;
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_LANCAMENTO (CODIGOLANCAMENTO, COMPETENCIA), DO CLIENTE")) << output;
  EXPECT_THAT(output, HasSubstr("ficaram com os valores que tinham")) << output;
  EXPECT_THAT(UpperCase(output), HasSubstr("UPDATE ECFOPERACAOFIS SET CODIGOLANCAMENTO = '9'")) << output;
}

// 22.6.1 gives every bank without a limit of electronic transfers 5000, in one update that goes on past a key's
// refusal. A unique index of the customer's over the limit refuses it whole: one notice tells it, naming the index and
// the banks left as they were, not a second one of the index alone.
TEST_P(CustomerDatabaseTrials7, AnUpdateOfSeveralRowsThatACustomersUniqueIndexRefusesIsToldOnce) {
  at("22.6.0");
  execute("update BANCO set VALORTRANSFELETRONICA = null");
  execute("create unique index CLI_UXLIMITE on BANCO (VALORTRANSFELETRONICA)");
  const std::string output = succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_EQ(query("select count(*) from BANCO where VALORTRANSFELETRONICA is null"), "3");
  EXPECT_THAT(output, HasSubstr("as 3 linha(s) que ela escolhe ficaram como estavam (CODIGOBANCO: (1), (85), (237))"));
  EXPECT_THAT(UpperCase(output), HasSubstr("QUEM A RECUSOU FOI O ÍNDICE ÚNICO CLI_UXLIMITE (VALORTRANSFELETRONICA)"))
      << output;
  EXPECT_THAT(output, Not(HasSubstr("recusou uma alteração da versão"))) << output;
}

// The customer widened a source past any declared size: PostgreSQL's text and numeric without a precision, and a
// double precision on both servers. 23.3.0's IPM code of 61 characters, 22.11.0's day of 10.5, copied into a
// varchar(60) and an integer that the release makes, stop the release as a declared width does.
TEST_P(CustomerDatabaseTrials7, ASourceWidenedPastAnyDeclaredSizeIsCheckedAsAWidthIs) {
  const std::string product = "update PRODUTO set CODITEMIPM = 'SP%s' where CODIGOPRODUTO = 31";
  const std::string day = "update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = %s where SIGLAESTADO = 'PR'";
  const char* products = "select CODIGOPRODUTO, CODIGOIPM from PRODUTOCODITEMIPM order by 1";
  const char* days = "select SIGLAESTADO, DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD order by 1";
  std::vector<Widened> cases{
      {"22.10.1",
       "22.11.0",
       {retyped("SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "double precision"), Format(day, "10.5")},
       {"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO"},
       {},
       {Format(day, "10")},
       days,
       {"PR|10"}},
  };
  if (!onFirebird()) {
    cases.push_back({"23.2.1",
                     "23.3.0",
                     {retyped("PRODUTO", "CODITEMIPM", "text"), Format(product, std::string(59, '7').c_str())},
                     {"PRODUTOCODITEMIPM", "CODIGOPRODUTO = 31"},
                     {},
                     {Format(product, std::string(58, '7').c_str())},
                     products,
                     {"31|SP" + std::string(58, '7'), "32|Cooperativas"}});
    cases.push_back({"22.10.1",
                     "22.11.0",
                     {retyped("SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "numeric"), Format(day, "10.5")},
                     {"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO"},
                     {},
                     {Format(day, "10")},
                     days,
                     {"PR|10"}});
  }
  tryEach(cases);
}

// 22.5.0 inserts its SPED codes into TABELASPED and their validities into TABELASPEDVIGENCIA. A trigger of the
// customer's that counts, in ESOCIALCFG, the writes of only some of those rows (one code, the validities left without
// an NCM, the codes of a description) is met by the release's own rows only: the release stops before its first
// change naming it, with ESOCIALCFG and every other table as they were.
TEST_P(CustomerDatabaseTrials7, ATriggerMetOnlyBySomeOfTheReleasesOwnRowsStopsItBeforeItsFirstChange) {
  struct Case {
    const char* table;
    const char* condition;
  };
  for (const Case& c : {Case{"TABELASPEDVIGENCIA", "new.CODIGOTABSPED = '4.3.13.222'"},
                        Case{"TABELASPEDVIGENCIA", "new.NCMTABSPED is null and new.ESCRITURACAOFIM is not null"},
                        Case{"TABELASPED", "new.DESCRTABSPED like 'Querosene%'"}}) {
    SCOPED_TRACE(Format("%s: %s", c.table, c.condition));
    startAt("22.4.2");
    make({"create function cli_conta() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO "
          "= coalesce(FASEAMENTO, 0) + 1; return null; end $$",
          Format("create trigger cli_conta after insert on %s for each row when (%s) execute function cli_conta()",
                 c.table, c.condition)},
         {Format("create trigger CLI_CONTA for %s after insert as begin if (%s) then update ESOCIALCFG set "
                 "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; end",
                 c.table, c.condition)});
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.5.0 --without-tables"));
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("release 22.5.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
    EXPECT_EQ(release(), "22.4.2");
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }
}

// 21.7.1 copies, on Firebird, the fixed pay items of this month's period into HISTEVENTOFIXO. The customer keeps one
// history row for each pay item of a period under a unique index of its own, and contracts 1 and 2 both have item 1:
// the index refuses the copy's second row. The release stops before its first change naming the index, with every
// table as it was; without the index, both rows are carried.
TEST_P(CustomerDatabaseTrials7, ACopyThatACustomersUniqueIndexRefusesStopsTheReleaseBeforeItsFirstChange) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  at("21.7.0");
  for (const std::string& row : aFixedPayItemOfThisMonth("10")) execute(row);
  execute(
      "insert into FUNCPERCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO) values (1, "
      "9003, 2, 1)");
  execute(
      "insert into EVENTOFIXO (CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) values (1, 2, 92, "
      "1, 20)");
  execute("create unique index CLI_UM_POR_EVENTO on HISTEVENTOFIXO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO)");
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_NE(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UM_POR_EVENTO")) << ending(output);
  // The key that the index would hold twice.
  EXPECT_THAT(output, HasSubstr("(CODIGOEMPRESA = 1, CODIGOPERCALCULO = 9003, CODIGOEVENTO = 1: 2 rows)")) << output;
  EXPECT_EQ(release(), "21.7.0");
  EXPECT_EQ(difference(contents, applicationsContents()), "");

  execute("drop index CLI_UM_POR_EVENTO");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(
      rows("select CODIGOFUNCCONTR, SEQ, VALOREVENTO from HISTEVENTOFIXO where CODIGOPERCALCULO = 9003 order by 1"),
      (std::vector<std::string>{"1|91|10", "2|92|20"}));
}

// 22.8.2 copies the DIFAL rules of Acre's operation 120021 to its new code 120034, on both servers. The customer keeps
// one rule a CFOP under a unique index of its own: the copy of CFOP 9901's rule would repeat in it. The release stops
// before its first change naming the index and the CFOP; without the index, the rule is carried to 120034. On
// PostgreSQL the same of an index over an expression, of one with an included column (named by its key alone), and
// of a partial index that holds the copied rule; a partial index that leaves the copied rules out refuses nothing, and
// the release goes through.
TEST_P(CustomerDatabaseTrials7, ACopyOfRulesThatACustomersUniqueIndexRefusesStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* over;
    const char* named;
    bool refuses;
  };
  std::vector<Case> cases{{"(CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP)",
                           "(CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOCFOP = 9901: 2 rows)", true}};
  if (!onFirebird()) {
    cases.push_back({"((CODIGOEMPRESA * 1000 + CODIGOESTAB), CODIGOCFOP)", "CODIGOCFOP = 9901: 2 rows", true});
    cases.push_back({"(CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) where TIPOCALCULOREGRA = 1",
                     "(CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOCFOP = 9901: 2 rows)", true});
    cases.push_back({"(CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) where CODIGOOPERACAOFIS <> 120034", "", false});
    // Its included columns are no part of the key that repeats.
    cases.push_back({"(CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) include (TIPOCALCULOREGRA)",
                     "of CFOPDIFALST (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) is the customer's", true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    startAt("22.8.1");
    execute("insert into CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) values (1, 1, 9901)");
    execute(
        "insert into CFOPDIFALST (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOOPERACAOFIS, TIPOCALCULOREGRA, "
        "CODIGOANTECIPACAO) values (1, 1, 9901, 120021, 1, 1)");
    execute(Format("create unique index CLI_UMA_POR_CFOP on CFOPDIFALST %s", c.over));
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.8.2 --without-tables"));
    if (c.refuses) {
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("release 22.8.2 stopped before its first change")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UMA_POR_CFOP")) << ending(output);
      EXPECT_THAT(output, HasSubstr(c.named)) << ending(output);
      EXPECT_EQ(release(), "22.8.1");
      EXPECT_EQ(difference(contents, applicationsContents()), "");
      execute("drop index CLI_UMA_POR_CFOP");
      succeeds("upgrade", "--to 22.8.2 --without-tables");
    } else {
      EXPECT_EQ(exitCode, 0) << ending(output);
    }
    EXPECT_EQ(rows("select CODIGOOPERACAOFIS, TIPOCALCULOREGRA from CFOPDIFALST where CODIGOCFOP = 9901 order by 1"),
              (std::vector<std::string>{"120034|1"}));
  }
}

// 22.11.0 copies SUBTRIBUTINSCRESTAD.DIAVENCIMENTO into the integer DIAVENCIMENTODIFAL that it adds. The customer made
// the day a text, as Firebird lets it copy into a number: written with a decimal comma ('10,5', '10,0'), a blank
// inside it ('1 0'), or left empty or blank, Firebird cannot read it and would refuse the copy at its step; written
// '105e-1', it is a day of places. Each of these stops the release before its first change naming the state's row;
// written '10.0', ' 10 ', '+10' or '10', it is the whole day 10, and goes through as it.
TEST_P(CustomerDatabaseTrials7, ADayWrittenAsTheCustomerWritesItIsCarriedOrStopsTheReleaseBeforeItsFirstChange) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL copies no text into a number";
  const std::string day = "update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = '%s' where SIGLAESTADO = 'PR'";
  const char* days = "select SIGLAESTADO, DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD order by 1";
  std::vector<Widened> cases;
  for (const auto& [unreadable, whole] : {std::pair{"10,5", "10.0"}, std::pair{"1 0", " 10 "}, std::pair{"10,0", "+10"},
                                          std::pair{"", "10"}, std::pair{"  ", "10"}, std::pair{"105e-1", "10"}}) {
    cases.push_back({"22.10.1",
                     "22.11.0",
                     {retyped("SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "varchar(20)"), Format(day, unreadable)},
                     {"SUBTRIBUTINSCRESTAD", "SIGLAESTADO = PR"},
                     {},
                     {Format(day, whole)},
                     days,
                     {"PR|10"}});
  }
  tryEach(cases);
}

// The same near the first day that a date holds (0001-01-01): a period that ended in the year 1, whose days of
// military service the customer gave as a negative number, would have its limit a day before it, where PostgreSQL
// writes a day before Christ that Firebird cannot hold. Contract 1 stops the release before its first change, named;
// contract 2, a day later, comes to 0001-01-01.
TEST_P(CustomerDatabaseTrials7, AVacationLimitBeforeTheFirstDayStopsTheRelease) {
  const std::string period =
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, %d, date '0001-01-01', date '0001-06-30', 1, 10, 0, %d, "
      "null)";
  tryEach({
      {"22.8.2",
       "22.9.0",
       {Format(period, 1, -527), Format(period, 2, -526)},
       {"PERIODOAQUIS", "contrato 1"},
       {"contrato 2"},
       {"update PERIODOAQUIS set DIASSERVMILIT = -526 where CODIGOFUNCCONTR = 1 and DATAINICIAL = date '0001-01-01'"},
       "select CODIGOFUNCCONTR, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '0001-01-01' order by 1",
       {"1|0001-01-01", "2|0001-01-01"}},
  });
}

// A value far past its column, as the customer may hold in a column widened without a limit: the stop names the row
// and the value's length, not the whole value: 23.3.0's IPM code and 22.1.0's EFD-Reinf text, of 30,000 characters on
// PostgreSQL, of 8,000 on Firebird (a varchar of four-byte characters holds no more).
TEST_P(CustomerDatabaseTrials7, AValueFarPastItsColumnIsNotPrintedWholeByTheStop) {
  const std::size_t length = onFirebird() ? 8000 : 30000;
  const std::string code = "SP" + std::string(length - 2, '7');
  const std::string text(length, 'x');
  struct Case {
    const char* before;
    const char* release;
    std::vector<std::string> setup;
    const char* named;
  };
  for (const Case& c :
       {Case{"23.2.1",
             "23.3.0",
             {retyped("PRODUTO", "CODITEMIPM", onFirebird() ? "varchar(8000)" : "text"),
              "update PRODUTO set CODITEMIPM = '" + code + "' where CODIGOPRODUTO = 31"},
             "CODIGOPRODUTO = 31"},
        Case{"21.12.1",
             "22.1.0",
             {retyped("ESOCIALDADOS", "VALOR", onFirebird() ? "varchar(8000)" : "text"),
              "insert into ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR) values (1, 2099, "
              "'ENVIADOSOUTRAAPLICACAO', '" +
                  text + "')"},
             "transação 2099"}}) {
    SCOPED_TRACE(c.release);
    startAt(c.before);
    for (const std::string& sql : c.setup) execute(sql);
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << ending(output);
    EXPECT_THAT(output, HasSubstr(c.named)) << ending(output);
    EXPECT_LT(output.size(), 8000U) << ending(output);
  }
}

// 21.11.0 moves the date of issue of the work card, EXPEDCTPS, from DADOSNAOOBRIGATORIOSADMISSAO into a date column of
// DADOSOBRIGATORIOSADMISSAO, and drops it where it was. The customer made it a moment (contract 901 at 10:30), or on
// Firebird a text written as Brazilians write a day (contract 902 on 03/04/2020, the 3rd of April, which Firebird
// reads as the 4th of March, and contract 905 on 15/04/2020, which it cannot read): the release stops before its first
// change naming the contract, not 903 at midnight or 904 written as Firebird reads it; mended, all are carried on their
// day.
TEST_P(CustomerDatabaseTrials7, AWorkCardsDayMadeAMomentOrATextIsCarriedOnItsDayOrStopsTheRelease) {
  const std::string card =
      "insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS) values (1, %d, %s)";
  const char* read =
      "select CODIGOFUNCCONTR, EXPEDCTPS from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 order by 1";
  std::vector<Widened> cases{
      {"21.10.1",
       "21.11.0",
       {retyped("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", "timestamp"),
        Format(card, 901, "timestamp '2020-04-03 10:30:00'"), Format(card, 903, "timestamp '2020-04-03 00:00:00'")},
       {"DADOSNAOOBRIGATORIOSADMISSAO", "901"},
       {"903"},
       {"update DADOSNAOOBRIGATORIOSADMISSAO set EXPEDCTPS = timestamp '2020-04-03 00:00:00' where CODIGOFUNCCONTR = "
        "901"},
       read,
       {"901|2020-04-03", "903|2020-04-03"}},
      {"21.10.1",
       "21.11.0",
       {retyped("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", "varchar(20)"), Format(card, 902, "'03/04/2020'"),
        Format(card, 904, "'2020-04-03'")},
       {"DADOSNAOOBRIGATORIOSADMISSAO", "902"},
       {"904"},
       {"update DADOSNAOOBRIGATORIOSADMISSAO set EXPEDCTPS = '2020-04-03' where CODIGOFUNCCONTR = 902"},
       read,
       {"902|2020-04-03", "904|2020-04-03"},
       true},
      // A day that Firebird cannot read so at all.
      {"21.10.1",
       "21.11.0",
       {retyped("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", "varchar(20)"), Format(card, 905, "'15/04/2020'")},
       {"DADOSNAOOBRIGATORIOSADMISSAO", "905"},
       {},
       {"update DADOSNAOOBRIGATORIOSADMISSAO set EXPEDCTPS = '2020-04-15' where CODIGOFUNCCONTR = 905"},
       read,
       {"905|2020-04-15"},
       true},
  };
  tryEach(cases);
}

// The same of a situation's end made a text, that 21.9.1 carries into CATSITGERADORA through a case expression, and
// then drops with its table: written 03/04/2020, Firebird would read the 4th of March, as would PostgreSQL in its
// usual order of a day's parts. Written 2020-04-03 (on PostgreSQL, which compares no text with a day, and made a day
// again), it is carried on its day.
TEST_P(CustomerDatabaseTrials7, ASituationsEndMadeATextIsCarriedOnItsDayOrStopsTheRelease) {
  std::vector<std::string> mend{"update CATSITGERADORADOENCA set DATAFINAL = '2020-04-03' where CODIGOSITUACAO = 9001"};
  if (!onFirebird())
    mend.emplace_back(
        "alter table CATSITGERADORADOENCA alter column DATAFINAL type date using cast(DATAFINAL as date)");
  tryEach({{"21.9.0",
            "21.9.1",
            {retyped("CATSITGERADORADOENCA", "DATAFINAL", "varchar(20)"),
             "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, 'Do "
             "cliente', date '2019-03-01', '03/04/2020')"},
            {"CATSITGERADORADOENCA", "9001"},
            {},
            mend,
            "select CODIGOSITUACAO, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO = 9001",
            {"9001|2020-04-03"}}});
}

// 21.7.0 makes the quantity of the calculation base, QUANTBC, a numeric(15,3) where it was a double. A quantity of
// four places would be rounded without a word, one of 13 digits before the point does not fit at all (Firebird would
// keep it beyond the column's precision, PostgreSQL refuse it midway). The release stops before its first change
// naming the rows; those of three places and twelve digits are carried as they are.
TEST_P(CustomerDatabaseTrials7, AQuantityThatItsNewTypeCannotHoldStopsTheReleaseBeforeItsFirstChange) {
  const std::string debit =
      "insert into TOTALEFDDEBITO (CODIGOEMPRESA, COMPETENCIA, SEQ, QUANTBC) values (1, date '2021-01-01', %d, %s)";
  const char* read = "select SEQ, QUANTBC from TOTALEFDDEBITO order by 1";
  tryEach({
      {"21.6.2",
       "21.7.0",
       {Format(debit, 2, "1250.3755"), Format(debit, 3, "999999999999.999")},
       {"TOTALEFDDEBITO", "SEQ = 2"},
       {"SEQ = 3"},
       {"update TOTALEFDDEBITO set QUANTBC = 1250.376 where SEQ = 2"},
       read,
       {"1|1250.375", "2|1250.376", "3|999999999999.999"}},
      {"21.6.2",
       "21.7.0",
       {Format(debit, 2, "1000000000000")},
       {"TOTALEFDDEBITO", "SEQ = 2"},
       {},
       {"update TOTALEFDDEBITO set QUANTBC = 999999999999 where SEQ = 2"},
       read,
       {"1|1250.375", "2|999999999999"}},
  });
}

// A period that ends on 9998-12-31 with ten days paid has its payment limit on 9999-12-12, which a date holds: 22.9.0
// works it out as for any other period, or names the period where it leaves its limit as it was.
TEST_P(CustomerDatabaseTrials7, AVacationLimitJustInsideTheLastDayIsWorkedOut) {
  at("22.8.2");
  execute(
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, 1, date '2020-07-15', date '9998-12-31', 1, 10, 0, 0, "
      "null)");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.9.0 --without-tables"));
  ASSERT_EQ(exitCode, 0) << ending(output);
  const std::string limit =
      query("select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 1 and DATAINICIAL = date '2020-07-15'");
  if (limit != "9999-12-12") {
    EXPECT_THAT(output, HasSubstr("contrato 1, período de 2020-07-15")) << "limit " << limit << "\n" << ending(output);
  }
}

// 21.4.0 makes CFGEMPRESAFIS.CODIGOCNES a varchar(11) where it was an integer. The customer widened it to a bigint and
// holds a code of 12 digits, which the text cannot hold: the release stops before its first change naming the
// company; one of eleven digits is carried as its digits.
TEST_P(CustomerDatabaseTrials7, ANumberPastTheWidthOfTheTextThatItBecomesStopsTheRelease) {
  const std::string code = "update CFGEMPRESAFIS set CODIGOCNES = %s where CODIGOEMPRESA = %d";
  tryEach({
      {"21.3.3",
       "21.4.0",
       {retyped("CFGEMPRESAFIS", "CODIGOCNES", "bigint"), Format(code, "123456789012", 1)},
       {"CFGEMPRESAFIS", "CODIGOEMPRESA = 1"},
       {},
       {Format(code, "12345678901", 1)},
       "select CODIGOEMPRESA, CODIGOCNES from CFGEMPRESAFIS where CODIGOEMPRESA = 1",
       {"1|12345678901"}},
  });
}

// 21.12.1 widens LCTOFISENTSPEDC120.NUMDOCIMP from 12 characters to 15. The customer widened it to 20 already, and
// holds a number of 16 letters of two bytes beside one of 15: the release keeps the customer's width with every
// number whole, or stops before its first change naming the row past 15.
TEST_P(CustomerDatabaseTrials7, AWideningToLessThanTheCustomerWidenedLosesNoText) {
  startAt("21.12.0");
  execute(retyped("LCTOFISENTSPEDC120", "NUMDOCIMP", "varchar(20)"));
  const std::string document =
      "insert into LCTOFISENTSPEDC120 (CODIGOEMPRESA, CHAVELCTOFISENT, SEQ, NUMDOCIMP) values (1, 1, %d, '%s')";
  execute(Format(document, 91, accents(16)));
  execute(Format(document, 92, accents(15, "ã")));
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.12.1 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(rows("select SEQ, NUMDOCIMP from LCTOFISENTSPEDC120 where SEQ > 90 order by 1"),
              (std::vector<std::string>{"91|" + accents(16), "92|" + accents(15, "ã")}));
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 21.12.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("SEQ = 91")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("SEQ = 92"))) << ending(output);
  EXPECT_EQ(difference(contents, applicationsContents()), "");
}

// The customer widened the source through a domain of its own: 23.3.0's IPM code of a domain of 80 characters, and
// 22.11.0's day of a domain numeric(15,2). The copies are checked as for the type itself.
TEST_P(CustomerDatabaseTrials7, ASourceWidenedThroughADomainIsCheckedAsItsType) {
  const std::string product = "update PRODUTO set CODITEMIPM = 'SP%s' where CODIGOPRODUTO = 31";
  const std::string day = "update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = %s where SIGLAESTADO = 'PR'";
  tryEach({
      {"23.2.1",
       "23.3.0",
       {"create domain CLI_CODIGO as varchar(80)", retyped("PRODUTO", "CODITEMIPM", "CLI_CODIGO"),
        Format(product, std::string(59, '7').c_str())},
       {"PRODUTOCODITEMIPM", "CODIGOPRODUTO = 31"},
       {},
       {Format(product, std::string(58, '7').c_str())},
       "select CODIGOPRODUTO, CODIGOIPM from PRODUTOCODITEMIPM order by 1",
       {"31|SP" + std::string(58, '7'), "32|Cooperativas"}},
      {"22.10.1",
       "22.11.0",
       {"create domain CLI_DIA as numeric(15,2)", retyped("SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO", "CLI_DIA"),
        Format(day, "10.5")},
       {"SUBTRIBUTINSCRESTAD", "DIAVENCIMENTO"},
       {},
       {Format(day, "10")},
       "select SIGLAESTADO, DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD order by 1",
       {"PR|10"}},
  });
}

// The same of a code's official text: 21.9.1 gives nature 9932 of ESOCIALEVENTODOMESTMEI its official text, keeping
// the one it had in DBMIG_TEXTOCLIENTE, and tells it. The customer has that text already under a code of its own, 9999,
// and a unique index of the texts, which would refuse the release's update at its step: the release stops before its
// first change naming the index, the row that it writes and the one that holds the text; without the index, 9932 gets
// its text.
TEST_P(CustomerDatabaseTrials7, AnOfficialTextThatACustomersUniqueIndexRefusesIsNotToldAsGiven) {
  const char* official =
      "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho";
  startAt("21.9.0");
  execute(
      Format("insert into ESOCIALEVENTODOMESTMEI (CODIGOEVENTOESOCIALDOMESTMEI, DESCRICAODOMESTMEI) values (9999, "
             "'%s')",
             official));
  execute("create unique index CLI_TEXTO on ESOCIALEVENTODOMESTMEI (DESCRICAODOMESTMEI)");
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  EXPECT_NE(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.9.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TEXTO")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(CODIGOEVENTOESOCIALDOMESTMEI = 9932)")) << ending(output);
  EXPECT_THAT(output, HasSubstr("the rows (CODIGOEVENTOESOCIALDOMESTMEI = 9999) hold already")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("receberam o texto"))) << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(difference(contents, applicationsContents()), "");

  execute("drop index CLI_TEXTO");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932"),
            official);
}

}  // namespace
}  // namespace tests
