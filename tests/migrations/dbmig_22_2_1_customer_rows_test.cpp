#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_2_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_2_1);

// A pay item of the income-tax group whose current values start after this month (a version the customer dated
// ahead) gets incidence 9 from the first of this month in a version of its own, numbered after its last, with the
// values in force this month; the later version takes incidence 9 as well, so that the item does not go back to the
// old one on that day, and the notice names it. The item keeps its start ahead, and no version of the customer's is
// renumbered. A version ahead whose incidence the customer left empty takes incidence 9 alike.
TEST_P(CustomerRows_22_2_1, AVersionThatTheCustomerDatedAheadKeepsTheIncidenceOrIsTold) {
  const TDate today = DataAtual();
  const TDate month = today.year() / today.month() / 1;
  const TDate ahead = std::chrono::year_month_day{std::chrono::sys_days{month} + std::chrono::days{62}};
  const TDate later = ahead.year() / ahead.month() / 1;
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, DATAINICIAL, TETOREMUN",
         {{9001, "Reajustado adiante", "03.01.01", 11, later, "0"},
          {9002, "Sem incidência", "03.01.01", Null, later, "0"}});
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN",
         {{9001, 2020y / 1 / 1, 1, "Antiga", 11, "0"},
          {9001, later, 2, "Reajustado adiante", 11, "0"},
          {9002, 2020y / 1 / 1, 1, "Antiga", 11, "0"},
          {9002, later, 2, "Sem incidência", Null, "0"}});

  // A second run in the month finds this month's version and changes nothing more.
  upgrade();
  upgrade();

  const std::string atLater = row(
      FormatSQL("select INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO = 9001 and DATAINICIAL = %s", later));
  const Rows byDate = rows("select SEQUENCIA from EVENTOHISTORICO where CODIGOEVENTO = 9001 order by DATAINICIAL");
  EXPECT_EQ(atLater, "9") << "the version dated ahead keeps its old incidence";
  EXPECT_EQ(row(FormatSQL("select INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO = 9002 and DATAINICIAL = %s",
                          later)),
            "9")
      << "the version dated ahead stays without an incidence";
  EXPECT_EQ(byDate, (Rows{"1", "3", "2"}));
  EXPECT_EQ(row(FormatSQL("select DESCREVENTO || '/' || INCIDESOCIALIRRF from EVENTOHISTORICO "
                          "where CODIGOEVENTO = 9001 and DATAINICIAL = %s",
                          month)),
            "Antiga/9")
      << "this month's version takes the values in force this month";
  EXPECT_EQ(row("select INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO = 9001 and SEQUENCIA = 1"), "11")
      << "the version before this month keeps what it was";
  EXPECT_EQ(row("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 9001"), "9");
  EXPECT_EQ(count("EVENTO", FormatSQL("CODIGOEVENTO = 9001 and DATAINICIAL = %s", later)), 1)
      << "the item keeps its start ahead";
  EXPECT_EQ(std::ranges::count_if(notices,
                                  [](const std::string& each) {
                                    return each.starts_with("EVENTOHISTORICO:") &&
                                           each.find("evento 9001 de ") != std::string::npos;
                                  }),
            1);
}

// A pay item that the customer changed twice on the first of this month has two versions of that day: the last, in
// force, takes the item's values and incidence 9; the one before keeps what it held.
TEST_P(CustomerRows_22_2_1, OnlyTheLastVersionOfTheMonthsFirstDayTakesThePayItemsValues) {
  const TDate today = DataAtual();
  const TDate month = today.year() / today.month() / 1;
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, INCIDESOCIALCP, DATAINICIAL, TETOREMUN",
         {{9001, "Da tarde", "03.01.01", 11, 12, month, "0"}});
  insert("EVENTOHISTORICO",
         "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP, TETOREMUN",
         {{9001, 2020y / 1 / 1, 1, "Antiga", 11, 11, "0"},
          {9001, month, 2, "Da manhã", 11, 25, "0"},
          {9001, month, 3, "Da tarde", 11, 12, "0"}});

  upgrade();
  upgrade();

  EXPECT_EQ(rows("select SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP from EVENTOHISTORICO "
                 "where CODIGOEVENTO = 9001 order by SEQUENCIA"),
            (Rows{"1|Antiga|11|11", "2|Da manhã|11|25", "3|Da tarde|9|12"}));
}

}  // namespace
}  // namespace tests
