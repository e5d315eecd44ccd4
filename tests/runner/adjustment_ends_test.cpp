// The application's adjustment lines get the end that each release gives them, later ones too, while a line that the
// customer ended on a day of their own keeps it, and is named with it whenever a release would have moved it later.

#include <array>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class AdjustmentEnds : public CustomerObjectsFixture {
 protected:
  /// Gives the operation only the lines planted after this, making it where the database lacks it.
  void operation(int code) const {
    execute(Format("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d", code));
    if (query(Format("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = %d", code)) != "0") return;
    execute(
        Format("insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (%d, "
               "'Ajuste', 16)",
               code));
  }
  void line(int code, int seq, const char* start, const char* end, const char* adjustment, const char* state) const {
    execute(
        Format("insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, "
               "CODIGOAJUSTE, SIGLAESTADO) values (%d, %d, 7, date '%s', date '%s', '%s', '%s')",
               code, seq, start, end, adjustment, state));
  }
};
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

// 23.3.0 opens the customer's closed SC line 1 of 120015 again, which their line 2 continued: the notice of the
// reopening names the line that it now overlaps.
TEST_P(AdjustmentEnds, ALineOpenedAgainOverTheLineThatContinuedItIsToldWithIt) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 23.2.1 --without-tables");
  operation(57250);
  line(57250, 1, "2020-01-01", "2021-12-31", "120015", "SC");
  line(57250, 2, "2022-01-01", "2100-12-31", "120015", "SC");
  const std::string output = succeeds("upgrade", "--to 23.3.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("válido(s) de novo (CODIGOOPERACAOFIS, SEQ: (57250, 1) até 31/12/2021, sobreposto a "
                                "(57250, 2))"))
      << ending(output);
}

}  // namespace
}  // namespace tests
