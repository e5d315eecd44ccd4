#include "support/release_test.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;

class HistoryVersions_22_2_1 : public ReleaseTest {};
ON_BOTH_SERVERS(HistoryVersions_22_2_1);

// The version of this month of an item of the income-tax group takes the item's values and incidence 9: one that held
// others is named with them, so that the customer can give them back; one that held the item's own is named with the
// incidence that it loses.
TEST_P(HistoryVersions_22_2_1, AVersionOfThisMonthIsToldWithTheValuesThatItHeldOtherwiseThanItsItem) {
  const TDate today = DataAtual();
  const TDate month = today.year() / today.month() / 1;
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  insert("EVENTO",
         "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, INCIDESOCIALCP, CODIGOEVENTOESOCIAL, DATAINICIAL, "
         "TETOREMUN",
         {{9001, "Salário", "03.01.01", 11, 12, 1000, month, "0"},
          {9002, "Férias", "03.01.01", 11, 12, 1000, month, "0"}});
  insert("EVENTOHISTORICO",
         "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP, CODIGOEVENTOESOCIAL, "
         "TIPOALTERACAOESOCIAL, EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL, TETOREMUN",
         {{9001, month, 1, "Salário do mês", 11, 25, 1099, 2, "3", "7", "0"},
          {9002, month, 1, "Férias", 11, 12, 1000, 2, "3", "7", "0"}});

  upgrade();

  const std::string day = row("select DATAINICIAL from EVENTOHISTORICO where CODIGOEVENTO = 9001");
  EXPECT_EQ(rows("select DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP, CODIGOEVENTOESOCIAL from EVENTOHISTORICO "
                 "where CODIGOEVENTO > 9000 order by CODIGOEVENTO"),
            (Rows{"Salário|9|12|1000", "Férias|9|12|1000"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("tomaram os valores do seu evento"),
                             HasSubstr(Format("(9001, %s, 1): INCIDESOCIALIRRF 11, DESCREVENTO Salário do mês, "
                                              "CODIGOEVENTOESOCIAL 1099, INCIDESOCIALCP 25",
                                              day)),
                             HasSubstr(Format("(9002, %s, 1): INCIDESOCIALIRRF 11", day)))));
  EXPECT_EQ(
      rows(Format("select COLUNA, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'EVENTOHISTORICO' and "
                  "CHAVE = '9001, %s, 1' order by COLUNA",
                  day)),
      (Rows{"CODIGOEVENTOESOCIAL|1099", "DESCREVENTO|Salário do mês", "INCIDESOCIALCP|25", "INCIDESOCIALIRRF|11"}));
}

}  // namespace
}  // namespace tests
