// A customer's database of 22.x and 23.x met by a reader who did not build what it meets: several adjustment lines of
// one operation that a release's closing meets, ended by the customer, left open with or without an end, or beginning
// on the closing day or after it, under the customer's own check; and observations with accents that a release joins
// up to the column's whole width. Each line the release closes ends no later than the customer ended it and never
// before it starts; a line that the release does not close keeps its end; a line left as it was is told. A text that
// fits goes whole, and one that does not stops the release before its first change.

#include <string>
#include <utility>

#include "runner/adjustment_lines_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials24 : public AdjustmentLinesFixture {
 protected:
  /// The line's start, as the database holds it.
  std::string start(int code, int seq) const {
    return query(
        Format("select cast(DATAINICIAL as varchar(10)) from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d and "
               "SEQ = %d",
               code, seq));
  }
  /// `code`'s lines of `adjustment` in Rio Grande do Sul, one after another: line 1 from 2021-01-01 ended by the
  /// customer on `ended`, line 2 open from `second`, line 3 open from `third`.
  void threeLines(int code, const char* adjustment, const char* ended, const char* second, const char* third) const {
    operation(code);
    line(code, 1, "2021-01-01", ended, adjustment, "RS");
    line(code, 2, second, "2100-12-31", adjustment, "RS");
    line(code, 3, third, "2100-12-31", adjustment, "RS");
  }
  /// Line 1 keeps the customer's end or is named with it; line 2 ends on `closing`.
  void firstTwoClosed(const std::string& output, int code, const char* ended, const char* closing) const {
    if (end(code, 1) != ended) {
      EXPECT_THAT(output, HasSubstr(Format("(%d, 1)", code))) << end(code, 1) << ending(output);
    }
    EXPECT_EQ(end(code, 2), closing) << ending(output);
  }
  /// A worker's line of the payment of lawsuit P1 on 2022-11-10.
  void payment(const char* cpf, int seq, const std::string& obs) const {
    execute(
        Format("insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, "
               "'P1', '%s', %d, '2022-11-10', '%s')",
               cpf, seq, obs));
  }
  /// 22.12.0 stopped before its first change naming `named`, and P1's two lines of `table` are as they were.
  void stoppedNaming(int exitCode, const std::string& output, const std::string& named, const char* table) const {
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("release 22.12.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr(named)) << ending(output);
    EXPECT_EQ(release(), "22.11.1");
    EXPECT_EQ(query(Format("select count(*) from %s where NRPROCTRAB = 'P1'", table)), "2");
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials24);

// 23.2.0 ends lines 1 and 2 of Rio Grande do Sul's 11482 and 18436 on 2022-12-31. 18436 holds three lines of the
// customer's one after another: the first ended by the customer in 2021, the second open, the third beginning after
// the closing. 11482's first line begins on the closing day itself, its second after it.
TEST_P(CustomerDatabaseTrials24, SeveralLinesOfOneOperationThat2320ClosesKeepTheirOrderAndTheirStarts) {
  freshAt("23.1.1");
  threeLines(18436, "051420", "2021-06-30", "2021-07-01", "2023-01-01");
  operation(11482);
  line(11482, 1, "2022-12-31", "2100-12-31", "051421", "RS");
  line(11482, 2, "2023-02-01", "2100-12-31", "051421", "RS");
  const std::string output = succeeds("upgrade", "--to 23.2.0 --without-tables");

  firstTwoClosed(output, 18436, "2021-06-30", "2022-12-31");
  // Not a line that the release closes.
  EXPECT_EQ(end(18436, 3), "2100-12-31") << ending(output);
  // A line of one day, the closing day.
  EXPECT_EQ(end(11482, 1), "2022-12-31") << ending(output);
  // Begins after the closing: never ends before it starts, and is named as left.
  EXPECT_GE(end(11482, 2), start(11482, 2)) << ending(output);
  EXPECT_THAT(output, HasSubstr("(11482, 2)")) << ending(output);
}

// 22.12.0 ends line 1 of Paraná's older operations on 2023-01-01. 66015 holds a first line ended by the customer and
// a second, open, that the release does not close; 66000's only line begins after the closing, and 66020's on the
// closing day itself.
TEST_P(CustomerDatabaseTrials24, SeveralLinesOfOneOperationThat22120ClosesKeepTheirOrderAndTheirStarts) {
  freshAt("22.11.1");
  operation(66015);
  line(66015, 1, "2021-01-01", "2021-12-31", "020002", "PR");
  line(66015, 2, "2022-01-01", "2100-12-31", "020002", "PR");
  operation(66000);
  line(66000, 1, "2023-06-01", "2100-12-31", "020001", "PR");
  operation(66020);
  line(66020, 1, "2023-01-01", "2100-12-31", "020003", "PR");
  const std::string output = succeeds("upgrade", "--to 22.12.0 --without-tables");

  if (end(66015, 1) != "2021-12-31") {
    EXPECT_THAT(output, HasSubstr("(66015, 1)")) << end(66015, 1) << ending(output);
  }
  if (end(66015, 2) != "2100-12-31") {
    EXPECT_THAT(output, HasSubstr("(66015, 2)")) << end(66015, 2) << ending(output);
  }
  EXPECT_EQ(end(66020, 1), "2023-01-01") << ending(output);
  EXPECT_GE(end(66000, 1), start(66000, 1)) << ending(output);
  EXPECT_THAT(output, HasSubstr("(66000, 1)")) << ending(output);
}

// 22.12.0 keeps the observations of a lawsuit's payment in one FUNCPROCESSOTRABTRIB.OBS of 999 characters, those of
// its workers joined by "; ". Two workers' texts written with accents (two bytes a character in UTF-8) that joined
// take the whole width go through whole; one character more stops the release before its first change naming the
// payment. Each width is counted in characters, on PostgreSQL under LC_CTYPE C as under C.UTF-8, and on Firebird.
TEST_P(CustomerDatabaseTrials24, ObservationsWithAccentsJoinedToTheColumnsWholeWidthGoThroughWhole) {
  const auto accented = [](int characters) {
    std::string text;
    for (int i = 0; i < characters / 3; ++i) text += "ção";
    for (int i = 0; i < characters % 3; ++i) text += "é";
    return text;
  };
  for (const int second : {499, 500}) {
    SCOPED_TRACE(second);
    freshAt("22.11.1");
    const std::string first = accented(498);
    const std::string other = accented(second);
    payment("111", 1, first);
    payment("222", 1, other);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
    if (second == 499) {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(query("select max(char_length(OBS)) from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'P1'"), "999");
      const std::string joined = first + "; ";
      EXPECT_EQ(query("select max(OBS) from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'P1'"), joined + other);
    } else {
      stoppedNaming(exitCode, output, "P1", "FUNCPROCESSOTRABTRIB");
    }
  }
}

// 22.12.0 adds up one worker's amounts of a payment day into NUMERIC(14,2). Two lines whose sum is the column's
// largest value, or nothing where two ends meet, go through with the sum; one cent beyond either end stops
// the release before its first change naming the payment, on Firebird too, which would store it.
TEST_P(CustomerDatabaseTrials24, LawsuitAmountsSummedToTheLimitsOfTheirColumnGoThroughAndACentBeyondStops) {
  struct Case {
    const char* first;
    const char* second;
    const char* sum;  ///< Empty where the release stops.
  };
  const Case cases[]{
      {"999999999999.98", "0.01", "999999999999.99"},
      {"-999999999999.99", "999999999999.99", "0.00"},
      {"999999999999.99", "0.01", ""},
      {"-999999999999.99", "-0.01", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.first) + " + " + each.second);
    freshAt("22.11.1");
    int seq = 0;
    for (const char* amount : {each.first, each.second}) {
      payment("111", ++seq, "x");
      execute(
          Format("insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, "
                 "VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, 'P1', '111', %d, '2022-10-01', %s, 0, "
                 "0, 0)",
                 seq, amount));
    }
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
    if (*each.sum != '\0') {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(query("select cast(VRBCCPMENSAL as varchar(20)) from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = "
                      "'P1'"),
                each.sum);
    } else {
      stoppedNaming(exitCode, output, "(1, P1, 2022-11-10, 111, 2022-10-01)", "FUNCPROCESSOTRABTRIBCOMPET");
    }
  }
}

// The customer's own check that a line never ends before it starts, over lines that begin after a release's closing
// day: the release leaves them as they are and names them, or stops before its first change naming the check; it
// never fails midway on the server's refusal.
TEST_P(CustomerDatabaseTrials24, TheCustomersCheckThatALineEndsAfterItStartsMeetsAReleasesClosing) {
  struct Case {
    const char* from;
    const char* to;
    int code;
    const char* adjustment;
    const char* start;  ///< After the release's closing day.
  };
  const Case cases[]{
      {"23.1.1", "23.2.0", 11482, "051421", "2023-02-01"},
      {"23.2.1", "23.3.0", 18327, "052128", "2021-06-01"},
      {"22.11.1", "22.12.0", 66000, "020001", "2023-06-01"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.to);
    freshAt(each.from);
    operation(each.code);
    line(each.code, 1, each.start, "2100-12-31", each.adjustment, each.code == 66000 ? "PR" : "RS");
    execute("alter table OPERACAOFISAJUSTE add constraint CLI_FIM_APOS_INICIO check (DATAFINAL >= DATAINICIAL)");
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", each.to)));
    EXPECT_EQ(start(each.code, 1), each.start);
    EXPECT_GE(end(each.code, 1), std::string(each.start)) << ending(output);
    if (exitCode == 0) {
      EXPECT_THAT(output, HasSubstr(Format("(%d, 1)", each.code))) << ending(output);
    } else {
      EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", each.to))) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_FIM_APOS_INICIO")) << ending(output);
    }
  }
}

// 23.3.0 ends Rio Grande do Sul's 052128 (18327) on 2021-03-31 and makes 051683 (74687) valid again until 2024-04-30,
// where 22.4.0 had ended it on 2022-12-31. 18327 holds three lines of that code: ended by the customer before the
// closing, open across it, and beginning after it. 74687 holds the line that 22.4.0 ended and the customer's own line
// that takes over from 2023-01-01: prolonging the first would make two lines of one code valid at once, so it keeps
// its end or is named.
TEST_P(CustomerDatabaseTrials24, SeveralLinesOfOneCodeThat2330ClosesOrProlongsNeitherOverlapNorEndBeforeTheyStart) {
  freshAt("23.2.1");
  threeLines(18327, "052128", "2021-01-31", "2021-02-01", "2021-06-01");
  operation(74687);
  line(74687, 1, "2021-01-01", "2022-12-31", "051683", "RS");
  line(74687, 2, "2023-01-01", "2100-12-31", "051683", "RS");
  const std::string output = succeeds("upgrade", "--to 23.3.0 --without-tables");

  firstTwoClosed(output, 18327, "2021-01-31", "2021-03-31");
  EXPECT_GE(end(18327, 3), start(18327, 3)) << ending(output);
  EXPECT_THAT(output, HasSubstr("(18327, 3)")) << ending(output);
  // The customer's line that takes over keeps its own days.
  EXPECT_EQ(start(74687, 2), "2023-01-01");
  EXPECT_EQ(end(74687, 2), "2100-12-31") << ending(output);
  if (end(74687, 1) >= "2023-01-01") {
    EXPECT_THAT(output, HasSubstr("(74687, 1)")) << end(74687, 1) << ending(output);
  }
}

// 22.4.0 opens 74686's line 1 again where the application had ended it on 2022-03-31. The customer had given the code
// 051410 a line 2 of its own from 2022-04-01: opening line 1 again would make both valid at once from then on, so it
// keeps its end or is named.
TEST_P(CustomerDatabaseTrials24, ALineThat2240OpensAgainBesideTheCustomersLineThatTookOverKeepsItsEndOrIsTold) {
  freshAt("22.3.1");
  operation(74686);
  line(74686, 1, "2021-01-01", "2022-03-31", "051410", "RS");
  line(74686, 2, "2022-04-01", "2100-12-31", "051410", "RS");
  const std::string output = succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(end(74686, 2), "2100-12-31") << ending(output);
  if (end(74686, 1) >= "2022-04-01") {
    EXPECT_THAT(output, HasSubstr("(74686, 1)")) << end(74686, 1) << ending(output);
  }
}

// 23.3.0 ends every line of Rio Grande do Sul's 051684 (74763) on 2024-04-30. Line 1, which an earlier release ended on
// 2022-12-31, would end later, over the customer's line 2 that takes over from 2023-01-01: it keeps its end and is
// named, while line 2 gets the release's end, told.
TEST_P(CustomerDatabaseTrials24, ALineThat2330EndsLaterThanItEndedBesideTheCustomersLineThatTookOverKeepsItsEnd) {
  freshAt("23.2.1");
  operation(74763);
  line(74763, 1, "2021-07-01", "2022-12-31", "051684", "RS");
  line(74763, 2, "2023-01-01", "2100-12-31", "051684", "RS");
  const std::string output = succeeds("upgrade", "--to 23.3.0 --without-tables");
  EXPECT_EQ(end(74763, 1), "2022-12-31") << ending(output);
  EXPECT_THAT(output, HasSubstr("a linha (74763, 1) do ajuste RS051684 (tipo 7), de 01/07/2021 a 31/12/2022, foi "
                                "mantida como estava, sem passar a terminar em 30/04/2024"))
      << ending(output);
  EXPECT_EQ(end(74763, 2), "2024-04-30") << ending(output);
  EXPECT_THAT(output, HasSubstr("(74763, 2)")) << ending(output);
}

}  // namespace
}  // namespace tests
