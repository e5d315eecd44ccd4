// A customer's database met by a reader who did not build what it meets: days and moments of the application's that
// the customer made texts, written as the servers read a day or otherwise, in releases and columns that a release
// reads and writes again. Each ends with the rows that the release moves as a run on the application's types leaves
// them, read as moments, or with a stop before the first change that names the table and leaves every row as it was.

#include <memory>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials12 : public CustomersTriggersFixture {
 protected:
  /// The statements that make `table.column` a text of `type`, each value written as `pattern` (a PostgreSQL
  /// to_char pattern) would write it; on Firebird through a column of its own, since Firebird gives a moment no
  /// text shorter than its own.
  std::vector<std::string> madeAText(const std::string& table, const std::string& column, const std::string& type,
                                     const std::string& pattern) const {
    if (!onFirebird()) {
      return {Format("alter table %s alter column %s type %s using to_char(%s, '%s')", table, column, type, column,
                     pattern)};
    }
    const std::size_t length = pattern == "YYYY-MM-DD" ? 10 : pattern == "YYYY-MM-DD HH24:MI" ? 16 : 19;
    return {Format("alter table %s add CLI_TEXTO %s", table, type),
            Format("update %s set CLI_TEXTO = substring(cast(%s as varchar(24)) from 1 for %d)", table, column, length),
            Format("alter table %s drop %s", table, column),
            Format("alter table %s alter CLI_TEXTO to %s", table, column)};
  }

  /// A release that moves a day or a moment of rows that the customer made a text, and what it must leave.
  struct TextCase {
    const char* name;
    const char* before;
    const char* release;
    std::vector<std::string> rowsGiven;  ///< On the application's types, as both servers read them.
    std::vector<std::string> retype;     ///< Each server's own: made by madeAText and the customer's updates.
    std::string named;                   ///< The table and column that a stop must name.
    std::string read;                    ///< The rows that the release moves, as moments on both types.
  };

  /// The release leaves the rows that `read` reads as it leaves them on the application's types, or stops before
  /// its first change naming the column, with every table as it was.
  void carriedOrNamed(const TextCase& each) {
    SCOPED_TRACE(each.name);
    startAt(each.before);
    for (const std::string& sql : each.rowsGiven) execute(sql);
    const std::string options = Format("--to %s --without-tables", each.release);
    std::vector<std::string> expected;
    onACopy([&] {
      succeeds("upgrade", options);
      expected = rows(each.read);
    });
    for (const std::string& sql : each.retype) execute(sql);
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", options));
    RecordProperty(each.name, ending(output));
    if (exitCode == 0) {
      EXPECT_EQ(release(), each.release) << ending(output);
      EXPECT_EQ(rows(each.read), expected) << ending(output);
      return;
    }
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", each.release)))
        << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr(each.named)) << ending(output);
    EXPECT_EQ(release(), each.before);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }

  /// The e-CAC job's daily schedules of the competence period, which 22.12.1 makes monthly from the first of their
  /// month, moving each next run to the first of the month after it.
  static std::vector<std::string> dailySchedules() {
    const std::string schedule =
        "insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 901, 0, "
        "'2022-11-20')";
    const std::string configuration =
        "insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC) values (13, %d, 901, "
        "'%s')";
    const std::string period =
        "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
        "select 13, 901, 1, CODIGOJOBPARAMETRO, '0' from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'";
    return {schedule, Format(configuration, 901, "2022-12-15 08:30:00"),
            Format(configuration, 902, "2023-01-31 23:59:00"),
            "insert into JOBCONFIGURACAODET (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO) values (13, 901, 1)", period};
  }
  static constexpr const char* nextRuns =
      "select CODIGOJOBCFG, cast(DATAHORAPROXEXEC as timestamp) from JOBCONFIGURACAO where CODIGOJOB = 13 order by 1";
  static constexpr const char* starts =
      "select CODIGOJOBAGENDA, PERIODICIDADE, cast(DATAINICIAL as date) from JOBAGENDA where CODIGOJOB = 13 order by 1";

  /// 22.12.1's case of the next run of the daily e-CAC schedules made a text of `type`, each written as `pattern` and
  /// then as the customer's `customers` statements write it.
  TextCase nextRunAsText(const char* name, const char* type, const char* pattern,
                         const std::vector<std::string>& customers = {}) const {
    std::vector<std::string> retype = madeAText("JOBCONFIGURACAO", "DATAHORAPROXEXEC", type, pattern);
    retype.insert(retype.end(), customers.begin(), customers.end());
    return {name, "22.12.0", "22.12.1", dailySchedules(), retype, "JOBCONFIGURACAO.DATAHORAPROXEXEC", nextRuns};
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials12);

// 22.12.1 moves the next run of each daily e-CAC schedule, a moment, to the first of the next month, and the
// schedule's start, a day, to the first of its month. The customer made them texts: padded in a char wide enough
// for a moment as Firebird writes one, with a fraction, with a T between the day and the time, or the day padded in
// a char. Each is moved as on the application's types, or named.
TEST_P(CustomerDatabaseTrials12, AScheduleMomentMadeATextIsMovedOrNamed) {
  for (const TextCase& each :
       {nextRunAsText("at seconds in a char(24)", "char(24)", "YYYY-MM-DD HH24:MI:SS"),
        nextRunAsText("with a fraction", "varchar(30)", "YYYY-MM-DD HH24:MI:SS",
                      {"update JOBCONFIGURACAO set DATAHORAPROXEXEC = DATAHORAPROXEXEC || '.5'"}),
        nextRunAsText("with a T", "varchar(30)", "YYYY-MM-DD HH24:MI:SS",
                      {"update JOBCONFIGURACAO set DATAHORAPROXEXEC = replace(DATAHORAPROXEXEC, ' ', 'T')"}),
        TextCase{"the start in a char(12)", "22.12.0", "22.12.1", dailySchedules(),
                 madeAText("JOBAGENDA", "DATAINICIAL", "char(12)", "YYYY-MM-DD"), "JOBAGENDA.DATAINICIAL", starts}})
    carriedOrNamed(each);
}

// (On Firebird a moment text at minutes ('2021-03-02 06:00') or with a blank before it once passed the stop for a
// text day, and the release's own read of it then stopped with only '"2021-03-02 06:00" is not a date', naming no
// column; a day text with a blank before it passed too, and failed the release midway with '" 2021-01-18" is not a
// date'; one written at seconds in a varchar(19) passed too, and the release's move of it, which Firebird writes as
// '2021-04-01 06:00:00.0000', failed with a string truncation midway, after the release had widened
// JOBCONFIGURACAODETPARAM.VALOR and added FILACAPTURAPGTOECAC.LOGORIGEM.)
TEST_P(CustomerDatabaseTrials12, AScheduleMomentMadeAShortTextIsMovedOrNamed) {
  const auto startWithABlank = [&] {
    std::vector<std::string> retype = madeAText("JOBAGENDA", "DATAINICIAL", "varchar(12)", "YYYY-MM-DD");
    retype.push_back("update JOBAGENDA set DATAINICIAL = ' ' || DATAINICIAL");
    return retype;
  };
  for (const TextCase& each : {nextRunAsText("at minutes in a varchar(16)", "varchar(16)", "YYYY-MM-DD HH24:MI"),
                               nextRunAsText("at seconds in a varchar(19)", "varchar(19)", "YYYY-MM-DD HH24:MI:SS"),
                               nextRunAsText("with a blank before", "varchar(30)", "YYYY-MM-DD HH24:MI:SS",
                                             {"update JOBCONFIGURACAO set DATAHORAPROXEXEC = ' ' || DATAHORAPROXEXEC"}),
                               TextCase{"the start with a blank before", "22.12.0", "22.12.1", dailySchedules(),
                                        startWithABlank(), "JOBAGENDA.DATAINICIAL", starts}})
    carriedOrNamed(each);
}

// 22.10.1 copies the moment of each pay item of one structure into a new version of its history. The customer made
// the pay item's moment, which the release only reads, a text: as Brazilians write it, or as the servers read it at
// minutes. The copy holds the moment as on the application's types, or the column is named.
TEST_P(CustomerDatabaseTrials12, AMomentThatACopyReadsMadeATextIsCopiedOrNamed) {
  const std::vector<std::string> item{
      "update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-03-04 10:30:00' "
      "where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"};
  const std::string history =
      "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as timestamp) from EVENTOHISTORICO order by 1, 2";
  std::vector<std::string> brazilian = madeAText("EVENTO", "DATAHORALCTO", "varchar(30)", "YYYY-MM-DD HH24:MI:SS");
  brazilian.push_back(
      "update EVENTO set DATAHORALCTO = substring(DATAHORALCTO from 9 for 2) || '/' || substring(DATAHORALCTO from 6 "
      "for 2) || '/' || substring(DATAHORALCTO from 1 for 4) || substring(DATAHORALCTO from 11) where DATAHORALCTO is "
      "not null");
  for (const TextCase& each :
       {TextCase{"as Brazilians write it", "22.10.0", "22.10.1", item, brazilian, "EVENTO.DATAHORALCTO", history},
        TextCase{"at minutes", "22.10.0", "22.10.1", item,
                 madeAText("EVENTO", "DATAHORALCTO", "varchar(16)", "YYYY-MM-DD HH24:MI"), "EVENTO.DATAHORALCTO",
                 history}})
    carriedOrNamed(each);
}

// 22.10.1 copies the moment of each pay item of one structure into a new version of its history. The customer made
// the history's moment a text, written as the servers read it, at seconds. (On Firebird the stop before the first
// change once named the new row with an empty value and asked for another value in it, not the column, too narrow
// for a moment as Firebird writes one into a text: 24 characters.)
TEST_P(CustomerDatabaseTrials12, AMomentCopiedIntoAHistoryMadeAShortTextIsCopiedOrNamed) {
  carriedOrNamed(TextCase{
      "the history's moment as varchar(19)",
      "22.10.0",
      "22.10.1",
      {"update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-03-04 10:30:00' "
       "where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
      madeAText("EVENTOHISTORICO", "DATAHORALCTO", "varchar(19)", "YYYY-MM-DD HH24:MI:SS"),
      "EVENTOHISTORICO.DATAHORALCTO",
      "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as timestamp) from EVENTOHISTORICO order by 1, 2"});
}

}  // namespace
}  // namespace tests
