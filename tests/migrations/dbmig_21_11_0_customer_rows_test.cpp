#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_11_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_11_0);

// The eSocial transaction that a pre-admission was sent in goes with its column, and the user is told which
// pre-admissions lose it.
TEST_P(CustomerRows_21_11_0, TheTransactionsOfPreAdmissionsAreToldWhenTheirColumnGoes) {
  execute("update FUNCCONTRATOPRE set CODIGOESOCIALTRANSACAO = 2010 where CODIGOFUNCCONTRPRE = 2");

  upgrade();

  ASSERT_FALSE(dm.TabelaCampoExiste("FUNCCONTRATOPRE", "CODIGOESOCIALTRANSACAO"));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCCONTRATOPRE.CODIGOESOCIALTRANSACAO"), HasSubstr("(1, 2)"))));
}

// A moved Reinf instance leaves the store with its rows: a column of the customer's on them is told with the rows that
// held a value there, and the rows of an instance that stays keep theirs.
TEST_P(CustomerRows_21_11_0, AColumnOfTheCustomersOnTheRowsOfAMovedReinfInstanceIsToldAsItGoes) {
  execute("alter table ESOCIALDADOS add ANOTACAO varchar(60)");
  const auto store = [&](std::int64_t transaction, const std::vector<std::pair<const char*, Variant>>& fields) {
    insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
           {{1, transaction, "R-2060", 6}});
    for (const auto& [field, note] : fields) {
      insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR, ANOTACAO",
             {{1, transaction, field, std::string(field) == "COMPETENCIA" ? "01/03/2021" : "1", note}});
    }
  };
  const std::string longNote(60, 'x');
  store(90001, {{"CODIGOESTAB", "Conferido"}, {"COMPETENCIA", longNote}, {"CODIGOOBRA", Null}});
  store(90002, {{"CODIGOESTAB", Null}, {"COMPETENCIA", Null}});
  // No work: it stays in the store.
  store(90003, {{"CODIGOESTAB", "Pendente"}});

  upgrade();

  EXPECT_EQ(count("ESOCIALDADOSR2060", "CODIGOESOCIALTRANSACAO in (90001, 90002)"), 2);
  EXPECT_EQ(
      rows("select CODIGOESOCIALTRANSACAO, CAMPO, ANOTACAO from ESOCIALDADOS where CODIGOESOCIALTRANSACAO > 90000"),
      (Rows{"90003|CODIGOESTAB|Pendente"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALDADOS.ANOTACAO: as transações do evento R-2060 passaram para a tabela "
                                       "ESOCIALDADOSR2060 sem esta coluna, que não é da aplicação, e os valores que 2 "
                                       "registro(s) tinham nela se perderam"),
                             HasSubstr("(1, 90001, CODIGOESTAB, 1, Conferido)"),
                             HasSubstr("(1, 90001, COMPETENCIA, 01/03/2021, " + std::string(37, 'x') + "...)"),
                             Not(HasSubstr("90003")))));
}

}  // namespace
}  // namespace tests
