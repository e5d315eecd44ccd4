#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_7_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_7_1);

// The reasons of leave and of dismissal that the old layout had end on 2021-07-18, but one that the customer ended
// earlier keeps its end.
TEST_P(CustomerRows_21_7_1, AReasonThatTheCustomerEndedEarlierKeepsItsEndOrIsTold) {
  struct Case {
    std::string table;
    std::string key;
    std::string text;
    int code;
  };
  // The release names the leave reasons by their place in the code list: 8 is one of those it ends.
  const std::vector<Case> cases{
      {"ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO", 8},
      {"ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG", "DESCRICAOMOTIVODESLIG", 15},
  };
  for (const Case& each : cases) {
    if (count(each.table, Format("%s = %d", each.key, each.code)) == 0)
      insert(each.table, Format("%s, %s", each.key, each.text), {{each.code, "Do cliente"}});
    execute(Format("update %s set DATATERMINO = date '2021-03-31' where %s = %d", each.table, each.key, each.code));
  }

  upgrade();

  for (const Case& each : cases) {
    const std::string end = row(Format("select DATATERMINO from %s where %s = %d", each.table, each.key, each.code));
    if (end != "2021-03-31") {
      EXPECT_THAT(notices, Contains(AllOf(HasSubstr(each.table), HasSubstr(std::to_string(each.code)))))
          << each.table << " " << each.code << ": the end 2021-03-31 became " << end << " without a notice";
    }
  }
}

// The simplified layout was put off to 2021-07-19 for every company: the start that 21.5.0 gave and a date of the
// customer's both give way to it, and the user is told which they were; a row without a date takes it silently, and a
// row that holds it already is not told.
TEST_P(CustomerRows_21_7_1, AStartOfTheSimplifiedLayoutThatGoesIsTold) {
  execute("update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = date '2021-05-17' where CODIGOOPCAOSISTEMA = 1");
  insert("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA, ESOCIALDATAPRODSIMPLIFICADO",
         {{2, Null}, {3, 2021y / 8 / 2}, {4, 2021y / 7 / 19}});

  upgrade();

  EXPECT_EQ(rows("select ESOCIALDATAPRODSIMPLIFICADO from OPCAOSISTEMA order by CODIGOOPCAOSISTEMA"),
            (Rows{"2021-07-19", "2021-07-19", "2021-07-19", "2021-07-19"}));
  EXPECT_THAT(notices, Contains("OPCAOSISTEMA: a data de início do leiaute simplificado do eSocial "
                                "(ESOCIALDATAPRODSIMPLIFICADO) passou a ser 19/07/2021 em 2 registro(s) que tinham "
                                "outra: 17/05/2021 (CODIGOOPCAOSISTEMA: 1); 02/08/2021 (CODIGOOPCAOSISTEMA: 3)."));

  // Run again, nothing has another date left to tell.
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("ESOCIALDATAPRODSIMPLIFICADO"))));
}

}  // namespace
}  // namespace tests
