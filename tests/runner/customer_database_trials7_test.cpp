// A customer's database met where a release copies the customer's values into columns of its own: sources that the
// customer widened or retyped, rows just inside and just past what the release's column holds. Each release stops
// before its first change naming the row just past, with every row of the application's tables as it was, and once
// that row is brought inside goes through with the customer's values as they were.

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
  std::string retyped(const char* table, const char* column, const char* type) const {
    return Format(onFirebird() ? "alter table %s alter %s type %s" : "alter table %s alter column %s type %s", table,
                  column, type);
  }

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
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      at(c.before);
      for (const std::string& sql : c.setup) execute(sql);

      const auto contents = applicationsContents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << ending(output);
      for (const std::string& each : c.named) EXPECT_THAT(output, HasSubstr(each)) << ending(output);
      for (const std::string& each : c.notNamed) EXPECT_THAT(output, Not(HasSubstr(each))) << ending(output);
      EXPECT_EQ(release(), c.before);
      EXPECT_EQ(difference(contents, applicationsContents()), "");
      if (exitCode == 0) continue;

      for (const std::string& sql : c.mend) execute(sql);
      const std::string through = succeeds("upgrade", Format("--to %s --without-tables", c.release));
      EXPECT_EQ(release(), c.release);
      EXPECT_EQ(rows(c.read), c.carried) << ending(through);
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

// 21.3.0 and 21.5.1 rename a text wherever they find it, and tell each row renamed by its key. The customer holds the
// new text already, in a row of its own, under a unique index of the texts, which refuses the rename: the release goes
// through, the application's row keeps its text, and the notice names the index and tells no row renamed.
TEST_P(CustomerDatabaseTrials7, ARenameThatACustomersUniqueIndexRefusesIsNotToldAsMade) {
  struct Case {
    const char* before;
    const char* release;
    const char* table;
    const char* key;
    const char* column;
    const char* old;
    const char* renamed;
  };
  for (const Case& c : {Case{"21.2.1", "21.3.0", "CFGNFSE", "CODIGOCFGNFSE", "DESCRICAO",
                             "API de terceiros - Ambiente de Produção", "API Padrão - Ambiente de Produção"},
                        Case{"21.5.0", "21.5.1", "ESTABILIDADE", "CODIGOESTABIL", "DESCRESTABIL", "Estabilidade MP 936",
                             "Estabilidade MPV 1.046"}}) {
    SCOPED_TRACE(c.release);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at(c.before);
    execute(Format("insert into %s (%s, %s) values (2, '%s')", c.table, c.key, c.column, c.renamed));
    execute(Format("create unique index CLI_TEXTO on %s (%s)", c.table, c.column));
    const std::string first = Format("select %s from %s where %s = 1", c.column, c.table, c.key);
    ASSERT_EQ(query(first), c.old);
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    ASSERT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(query(first), c.old);
    EXPECT_THAT(output, HasSubstr(Format("%s: o índice único ", c.table))) << output;
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TEXTO")) << output;
    EXPECT_THAT(output, Not(HasSubstr(Format("passaram a \"%s\"", c.renamed)))) << output;
  }
}

}  // namespace
}  // namespace tests
