/*
 * Checks the latest date that the calculation gives for the vacation days still owed from a
 * period.
 */
#include "host/vacation.h"

#include <gtest/gtest.h>

namespace tests {
namespace {

using namespace std::chrono_literals;

TEST(VacationTest, TheRemainingDaysEndWithinTwelveMonthsOfThePeriod) {
  struct Case {
    TnFpaUtilFeriasDataLimite period;
    TDate limit;
  };
  // With 30 days owed, the 30 that end on 31 December 2021 begin on the 2nd. After 27.5 paid, the
  // 2.5 left count as 3, giving the 29th. Days paid beyond 30 do not move the limit past the
  // twelve months; DiasServMilit does, by 31 days.
  const Case cases[]{
      {{.DataFinal = 2020y / 12 / 31}, 2021y / 12 / 2},
      {{.DataFinal = 2020y / 12 / 31, .DiasJaPagos = 10, .DiasAbono = 10}, 2021y / 12 / 22},
      {{.DataFinal = 2020y / 12 / 31, .DiasJaPagos = 27.5}, 2021y / 12 / 29},
      {{.DataFinal = 2020y / 12 / 31, .DiasJaPagos = 30, .DiasAbono = 10}, 2021y / 12 / 31},
      {{.DataFinal = 2020y / 12 / 31, .DiasJaPagos = 29, .DiasServMilit = 31}, 2022y / 1 / 31},
      {{.DataFinal = 2019y / 2 / 28, .DiasJaPagos = 29}, 2020y / 2 / 29},
      {{.DataFinal = 2020y / 2 / 29, .DiasJaPagos = 29}, 2021y / 2 / 28},
  };
  for (auto [period, limit] : cases) {
    period.CalcularDatasPeriodoAquisitivo();
    EXPECT_EQ(period.DataLimPgto, limit) << period.DiasJaPagos;
  }
}

}  // namespace
}  // namespace tests
