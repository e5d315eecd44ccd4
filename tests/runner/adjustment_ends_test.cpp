// The application's adjustment lines get the end that each release gives them, later ones too, while a line that the
// customer ended on a day of their own keeps it, and is named with it whenever a release would have moved it later.

#include <array>
#include <utility>
#include <vector>

#include "runner/adjustment_lines_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class AdjustmentEnds : public AdjustmentLinesFixture {};
ON_BOTH_SERVERS(AdjustmentEnds);

/// RS lines of the application's catalogue, which the sample lacks, as a customer's database holds them.
struct Line {
  int operation;
  int seq;
  const char* code;
  const char* end;  ///< As the line is planted.
};
constexpr std::array<Line, 4> lines{{
    {18144, 3, "051408", "2100-12-31"},
    {18009, 3, "051009", "2100-12-31"},
    {18997, 1, "051007", "2100-12-31"},  // which the customer ends on 2021-10-31, once 21.4.1 has ended it
    {74652, 1, "051008", "2021-06-30"},  // which the customer ended before any release did
}};

/// Where the chain stops, the ends that the lines have then, and the notice that names a customer's end, if any.
struct Stop {
  const char* release;
  std::array<const char*, lines.size()> ends;
  const char* kept;
};

TEST_P(AdjustmentEnds, TheApplicationsLinesTakeEachLaterEndAndTheCustomersKeepTheirsAndAreNamed) {
  const Stop stops[]{
      // 21.4.1 ends them all; the customer's earlier end stays.
      {"21.4.1",
       {"2021-07-31", "2022-03-31", "2021-12-31", "2021-06-30"},
       "OPERACAOFISAJUSTE: 1 registro(s) manteve(iveram) a data final que tinha(m), e não foi(ram) prorrogado(s) até "
       "31/12/2021 (CODIGOOPERACAOFIS, SEQ: (74652, 1) até 30/06/2021)"},
      // 21.9.0 and 22.2.1 move 051408 later twice; 22.2.1 would move 051007 too.
      {"22.2.1",
       {"2022-12-31", "2022-03-31", "2021-10-31", "2021-06-30"},
       "OPERACAOFISAJUSTE: 1 registro(s) manteve(iveram) a data final que tinha(m), e não foi(ram) prorrogado(s) até "
       "31/12/2022 (CODIGOOPERACAOFIS, SEQ: (18997, 1) até 31/10/2021)"},
      // 22.3.0 ends 051408 on 2021-12-31 in its last steps, and 22.4.0 gives it 2022-12-31 again; 051009 to 2024-04-30.
      {"22.4.0", {"2022-12-31", "2024-04-30", "2021-10-31", "2021-06-30"}, nullptr},
      {"23.3.0",
       {"2024-04-30", "2024-04-30", "2021-10-31", "2021-06-30"},
       "(CODIGOOPERACAOFIS, SEQ: (74652, 1) até 30/06/2021, (18997, 1) até 31/10/2021)"},
  };
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  for (const auto& [code, seq, adjustment, end] : lines) {
    operation(code);
    line(code, seq, "2019-01-01", end, adjustment, "RS");
  }
  for (const Stop& stop : stops) {
    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", stop.release));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(query(Format("select cast(DATAFINAL as varchar(10)) from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = "
                             "%d and SEQ = %d",
                             lines[i].operation, lines[i].seq)),
                stop.ends[i])
          << lines[i].code << " at " << stop.release;
    }
    if (stop.kept != nullptr) {
      EXPECT_THAT(output, HasSubstr(stop.kept)) << ending(output);
    }
    // The application's own lines are moved by design, and not named as kept.
    for (const std::string& notice : Split(output, '\n')) {
      if (notice.find("manteve(iveram)") == std::string::npos) continue;
      EXPECT_THAT(notice, AllOf(Not(HasSubstr("(18144, 3)")), Not(HasSubstr("(18009, 3)")))) << stop.release;
    }
    if (stop.release == std::string("21.4.1"))
      execute(
          "update OPERACAOFISAJUSTE set DATAFINAL = date '2021-10-31' "
          "where CODIGOOPERACAOFIS = 18997 and SEQ = 1");
  }
}

// 23.3.0 opens SC's line 1 of 120015 again, which the customer closed and continued in their line 2: opened, both
// would be valid at once, so line 1 keeps its end and the notice names it with the line that continues it.
TEST_P(AdjustmentEnds, ALineOpenedAgainOverTheLineThatContinuedItKeepsItsEndAndIsToldWithIt) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 23.2.1 --without-tables");
  operation(57250);
  line(57250, 1, "2020-01-01", "2021-12-31", "120015", "SC");
  line(57250, 2, "2022-01-01", "2100-12-31", "120015", "SC");
  const std::string output = succeeds("upgrade", "--to 23.3.0 --without-tables");
  EXPECT_EQ(end(57250, 1), "2021-12-31") << ending(output);
  EXPECT_EQ(end(57250, 2), "2100-12-31") << ending(output);
  EXPECT_THAT(output, HasSubstr("a linha (57250, 1) do ajuste SC120015 (tipo 7), de 01/01/2020 a 31/12/2021, foi "
                                "mantida como estava, sem ser aberta de novo, pois a linha (57250, 2), de 01/01/2022 a "
                                "31/12/2100"))
      << ending(output);
}

// A release ends one line of an operation's code by its number. The customer's other lines of that code, which go on
// past the closing day, keep their ends, and the notice names each with its end.
TEST_P(AdjustmentEnds, TheCustomersOtherLinesOfAnEndedCodeThatGoOnAreNamed) {
  struct Planted {
    int operation;
    int seq;
    const char* start;
    const char* end;
    const char* code;
  };
  struct Closing {
    const char* plantedAt;
    std::vector<Planted> lines;
    const char* release;
    std::vector<std::string> named;
  };
  const Closing closings[]{
      // Paraná's line 1, which the customer closed themselves and continued in line 2; line 3 holds the code with a
      // trailing blank, which is the same code as the release compares codes. A code of the customer's that begins
      // with a blank is another than the one without it.
      {"22.11.1",
       {{66035, 1, "2020-01-01", "2021-12-31", "PR000004"},
        {66035, 2, "2022-01-01", "2100-12-31", "PR000004"},
        {66035, 3, "2022-01-01", "2100-12-31", "PR000004 "},
        {66040, 1, "2020-01-01", "2100-12-31", " PR000009"},
        {66040, 2, "2022-01-01", "2100-12-31", " PR000009 "},
        {66040, 3, "2022-01-01", "2100-12-31", "PR000009"}},
       "22.12.0",
       {"(66035, 2) sem data final, do código de (66035, 1)", "(66035, 3) sem data final, do código de (66035, 1)",
        "(66040, 2) sem data final, do código de (66040, 1)"}},
      // A second line that began before the first; a line of another code under the same operation is not named.
      {"23.1.1",
       {{39240, 1, "2022-10-15", "2100-12-31", "XX000001"},
        {39240, 2, "2019-01-01", "2100-12-31", "XX000001"},
        {39240, 3, "2019-01-01", "2100-12-31", "XX000002"},
        {569, 1, "2019-01-01", "2022-12-31", "010004"},
        {569, 2, "2023-01-01", "2100-12-31", "010004"},
        {1965, 1, "2019-01-01", "2100-12-31", "020041"},
        {1965, 2, "2022-07-01", "2100-12-31", "020041"}},
       "23.2.0",
       {"(39240, 2) sem data final, do código de (39240, 1)"}},
      // The lines planted at 23.1.1: one that continues the ended line, and one that the ended line continued.
      {nullptr,
       {},
       "23.3.0",
       {"(569, 2) sem data final, do código de (569, 1)", "(1965, 1) sem data final, do código de (1965, 2)"}},
  };
  succeeds("init", "--sample");
  for (const auto& [plantedAt, plantedLines, release, named] : closings) {
    if (plantedAt != nullptr) {
      succeeds("upgrade", Format("--to %s --without-tables", plantedAt));
      for (const Planted& each : plantedLines) {
        if (each.seq == 1) operation(each.operation);
        line(each.operation, each.seq, each.start, each.end, each.code, each.operation / 1000 == 66 ? "PR" : "SC");
      }
    }
    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", release));
    std::string open;
    for (const std::string& notice : Split(output, '\n')) {
      if (notice.find("continua(m) válido(s) depois dessa data") != std::string::npos) open += notice + "\n";
    }
    for (const std::string& each : named) EXPECT_THAT(open, HasSubstr(each)) << release << "\n" << ending(output);
    EXPECT_THAT(open, Not(HasSubstr("(39240, 3)")));
    EXPECT_THAT(open, Not(HasSubstr("(66040, 3)")));
  }
  // The releases' rule of which line they end stays: the others keep their ends.
  constexpr std::array<std::pair<int, int>, 8> others{
      {{66035, 2}, {66035, 3}, {66040, 2}, {66040, 3}, {39240, 2}, {39240, 3}, {569, 2}, {1965, 1}}};
  for (const auto& [operation, seq] : others) {
    EXPECT_EQ(query(Format("select cast(DATAFINAL as varchar(10)) from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = "
                           "%d and SEQ = %d",
                           operation, seq)),
              "2100-12-31")
        << operation << ", " << seq;
  }
}

// 22.12.0 ends Paraná's line 1 of 66531, the application's, and of 66000, the customer's, on 2023-01-01. The customer
// had moved the first's end past the application's last day, and gave the second one there too, or PostgreSQL's
// open end 'infinity': each is named with the end it had.
TEST_P(AdjustmentEnds, ALineWhoseEndTheCustomerSetPastTheLastDayIsNamedWithItWhereAReleaseEndsIt) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.8.2 --without-tables");
  execute("update OPERACAOFISAJUSTE set DATAFINAL = date '9999-12-31' where CODIGOOPERACAOFIS = 66531 and SEQ = 1");
  operation(66000);
  line(66000, 1, "0001-01-01", "9999-12-31", "PR020000", "PR");
  if (!onFirebird())
    execute("update OPERACAOFISAJUSTE set DATAFINAL = 'infinity' where CODIGOOPERACAOFIS = 66000 and SEQ = 1");
  const std::string output = succeeds("upgrade", "--to 22.12.0 --without-tables");
  std::string ended;
  for (const std::string& notice : Split(output, '\n')) {
    if (notice.find("encerrado(s) em 01/01/2023") != std::string::npos) ended += notice + "\n";
  }
  EXPECT_THAT(ended, HasSubstr("(66531, 1) até 31/12/9999")) << ending(output);
  EXPECT_THAT(ended, HasSubstr(onFirebird() ? "(66000, 1) até 31/12/9999" : "(66000, 1) sem data final"))
      << ending(output);
  for (const int code : {66531, 66000}) {
    EXPECT_EQ(query(Format("select cast(DATAFINAL as varchar(10)) from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d "
                           "and SEQ = 1",
                           code)),
              "2023-01-01")
        << code;
  }
}

// A check of the customer's refuses the one-day line that a closing gives a line starting on the closing day: the stop
// names the line and what to do, and once the check is gone the release ends the line.
TEST_P(AdjustmentEnds, ACheckThatRefusesTheEndOfALineStopsNamingTheLine) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table OPERACAOFISAJUSTE add constraint CLI_PERIODO check (DATAFINAL > DATAINICIAL)");
  operation(66040);
  line(66040, 1, "2023-01-01", "2100-12-31", "PR000005", "PR");
  const auto end = [&] {
    return query("select cast(DATAFINAL as varchar(10)) from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 66040");
  };

  const std::string stop = fails("upgrade", "--to 22.12.0 --without-tables");

  EXPECT_THAT(stop, HasSubstr("this release ends on 01/01/2023 the row (66040, 1) of OPERACAOFISAJUSTE "
                              "(CODIGOOPERACAOFIS, SEQ), which starts on 01/01/2023 and has no end, and the server "
                              "refused it"))
      << ending(stop);
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_PERIODO"));
  EXPECT_THAT(stop, HasSubstr("change what refuses it, or the row itself"));
  EXPECT_EQ(end(), "2100-12-31");
  execute("alter table OPERACAOFISAJUSTE drop constraint CLI_PERIODO");
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(end(), "2023-01-01");
}

}  // namespace
}  // namespace tests
