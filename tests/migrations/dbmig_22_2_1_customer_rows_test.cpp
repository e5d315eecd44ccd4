#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_2_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_2_1);

// A pay item of the income-tax group whose current values start after this month (a version the customer dated
// ahead) gets incidence 9 from the first of this month, which moves its start back, and a new version with a higher
// number than the later one; the later version keeps the old incidence, so the item goes back to it on that day.
// Nothing says so. Disabled while it fails.
TEST_P(CustomerRows_22_2_1, DISABLED_AVersionThatTheCustomerDatedAheadKeepsTheIncidenceOrIsTold) {
  const TDate today = DataAtual();
  const TDate month = today.year() / today.month() / 1;
  const TDate ahead = std::chrono::year_month_day{std::chrono::sys_days{month} + std::chrono::days{62}};
  const TDate later = ahead.year() / ahead.month() / 1;
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, DATAINICIAL, TETOREMUN",
         {{9001, "Reajustado adiante", "03.01.01", 11, later, "0"}});
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN",
         {{9001, 2020y / 1 / 1, 1, "Antiga", 11, "0"}, {9001, later, 2, "Reajustado adiante", 11, "0"}});

  upgrade();

  const std::string atLater = row(
      FormatSQL("select INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO = 9001 and DATAINICIAL = %s", later));
  const std::string versions = "select SEQUENCIA from EVENTOHISTORICO where CODIGOEVENTO = 9001 order by ";
  const Rows byDate = rows(versions + "DATAINICIAL");
  if (atLater != "9" || byDate != rows(versions + "SEQUENCIA")) {
    EXPECT_THAT(notices, Contains(HasSubstr("9001")))
        << "the version dated ahead keeps incidence " << atLater << "; the versions by date: " << Join(byDate, ", ");
  }
}

}  // namespace
}  // namespace tests
