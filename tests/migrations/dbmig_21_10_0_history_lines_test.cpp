#include "host/query.h"
#include "support/release_test.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

class HistoryLines_21_10_0 : public ReleaseTest {};
ON_BOTH_SERVERS(HistoryLines_21_10_0);

// The history is written again, one line per pay item equal to the item. A line that held otherwise is named with what
// it held: a customer's line on the release's own day, which takes the item's values under its key; a version of
// another day; and a line whose taxes differ from its item's, which go with their columns. A line of an item of the
// income-tax group is named with its own incidence, before the history's first update writes 9 over it. A line equal to
// its item is named nowhere.
TEST_P(HistoryLines_21_10_0, EachLineIsToldWithWhatItHeldThatTheRebuiltHistoryDoesNotKeep) {
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, INCIDESOCIALCP, INSSMENSAL, TETOREMUN",
         {{31001, "Vale-transporte", "01.01.01", 11, 12, 1, "0"},
          {31002, "Férias", "03.01.01.01", 11, 12, 1, "0"},
          {31003, "Abono", "01.01.01", 11, 12, 1, "0"},
          {31004, "Gratificação", "01.01.01", 11, 12, 1, "0"}});
  insert("EVENTOHISTORICO",
         "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP, INSSMENSAL, TETOREMUN, "
         "EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL",
         {{31001, 1900y / 1 / 1, 1, "Vale-transporte de 1998", 11, 25, "1", "0", "1", "0"},
          {31002, 1900y / 1 / 1, 1, "Férias", 13, 12, "1", "0", "1", "0"},
          {31002, 2020y / 5 / 1, 2, "Férias", 11, 12, "0", "0", "1", "0"},
          {31003, 1900y / 1 / 1, 1, "Abono", 11, 12, "1", "0", "1", "0"}});
  // More lines than a notice names: each value that goes is kept whole all the same.
  for (int year = 2001; year <= 2012; ++year) {
    insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, TETOREMUN",
           {{31004, std::chrono::year{year} / 1 / 1, year - 2000, Format("Gratificação de %d", year), "0"}});
  }

  upgrade();

  EXPECT_EQ(rows("select CODIGOEVENTO, DESCREVENTO, INCIDESOCIALCP from EVENTOHISTORICO where CODIGOEVENTO > 31000 "
                 "order by CODIGOEVENTO"),
            (Rows{"31001|Vale-transporte|12", "31002|Férias|12", "31003|Abono|12", "31004|Gratificação|12"}));
  EXPECT_THAT(notices, Contains(AllOf(
                           HasSubstr("linha(s) do histórico dos eventos foram descartadas"),
                           HasSubstr("(31001, 1900-01-01, 1): DESCREVENTO Vale-transporte de 1998, INCIDESOCIALCP 25"),
                           HasSubstr("(31002, 2020-05-01, 2)"), Not(HasSubstr("(31003, ")))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("incidência do IRRF diferente da do seu evento"),
                                      HasSubstr("(31002, 1900-01-01, 1): INCIDESOCIALIRRF 13"))));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("os campos dos tributos"), HasSubstr("(31002, 2020-05-01, 2): INSSMENSAL 0"))));
  for (const std::string& notice : notices) EXPECT_THAT(notice, Not(HasSubstr("(31003, "))) << "equal to its item";
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("foram descartadas"), Not(HasSubstr("(31004, 2012-01-01, 12)")),
                                      HasSubstr("estão inteiros em DBMIG_TEXTOCLIENTE"))));
  EXPECT_EQ(rows("select COLUNA, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'EVENTOHISTORICO' and "
                 "CHAVE = '31004, 2012-01-01, 12'"),
            (Rows{"DESCREVENTO|Gratificação de 2012"}));

  // A second run finds the history as it wrote it, and tells nothing of it again.
  const std::size_t told = notices.size();
  upgrade();
  for (std::size_t i = told; i < notices.size(); ++i) EXPECT_THAT(notices[i], Not(HasSubstr("EVENTOHISTORICO:")));
}

}  // namespace
}  // namespace tests
