#include "host/query.h"
#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_10_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_10_0);

// The history of the pay items is written anew without a column of the customer's: its values are told by the lines
// that held them, the line that the release writes again as it was among them.
TEST_P(CustomerRows_21_10_0, TheCustomersColumnOnTheHistoryOfThePayItemsIsToldAsItGoes) {
  ExecutarSQLDireto("alter table EVENTOHISTORICO add ANOTACAO varchar(40)");
  const std::string copied =
      "CODIGOEVENTO, DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, INCIDESOCIALFGTS, "
      "INCIDESOCIALCONTRSIND, TIPOALTERACAOESOCIAL, CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, CODIGOUSUARIO, "
      "TETOREMUN";
  const std::string first = "(select min(CODIGOEVENTO) from EVENTO)";
  ExecutarSQLDireto(
      Format("delete from EVENTOHISTORICO where CODIGOEVENTO = %s and DATAINICIAL = '1900-01-01' "
             "and SEQUENCIA = 1",
             first));
  ExecutarSQLDireto(
      Format("insert into EVENTOHISTORICO (%0:s, DATAINICIAL, SEQUENCIA, EVENTOMOTIVOALTERACAO, "
             "ALTERACAOESOCIAL, ANOTACAO) select %0:s, '1900-01-01', 1, '1', '0', 'Conferido' from EVENTO "
             "where CODIGOEVENTO = %1:s",
             copied, first));
  const std::string code = rows(Format("select CODIGOEVENTO from EVENTO where CODIGOEVENTO = %s", first)).front();

  upgrade();

  EXPECT_EQ(count("EVENTOHISTORICO", Format("CODIGOEVENTO = %s and DATAINICIAL = '1900-01-01'", code)), 1);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOHISTORICO.ANOTACAO:"), HasSubstr("1 registro(s)"),
                                      HasSubstr(Format("(%s, 1900-01-01, 1)", code)))));
}

}  // namespace
}  // namespace tests
