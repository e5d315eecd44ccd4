#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_11_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_11_1);

// An instance of R-2010 leaves the store whole when it moves to its table: the fields that the table has no column for
// go with it, and are told by field with the transactions that held them. An instance that stays keeps them untold.
TEST_P(CustomerRows_21_11_1, TheFieldsThatAMovedR2010HadBeyondItsColumnsAreTold) {
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
         {{1, 90001, "R-2010", 6}, {1, 90002, "R-2010", 6}, {1, 90003, "R-2010", 6}});
  const std::string fields = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR";
  for (int transaction : {90001, 90002}) {
    insert("ESOCIALDADOS", fields,
           {{1, transaction, "CODIGOESTAB", "2"},
            {1, transaction, "COMPETENCIA", "01/03/2021"},
            {1, transaction, "CODIGOOUTEMP", "35"},
            {1, transaction, "OBSCLIENTE", "Conferir nota 123 com o tomador"}});
  }
  insert("ESOCIALDADOS", fields,
         {{1, 90002, "OBSCLIENTE", "Segunda nota"},
          {1, 90002, "NRRECIBO", Null},
          {1, 90003, "COMPETENCIA", "01/03/2021"},
          {1, 90003, "OBSCLIENTE", "Sem estabelecimento"}});

  upgrade();

  EXPECT_EQ(count("ESOCIALDADOSR2010", "CODIGOESOCIALTRANSACAO in (90001, 90002)"), 2);
  EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, CAMPO from ESOCIALDADOS where CODIGOESOCIALTRANSACAO > 90000 "
                 "order by CAMPO"),
            (Rows{"90003|COMPETENCIA", "90003|OBSCLIENTE"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("R-2010"),
                                      HasSubstr("NRRECIBO, 1 linha(s) de 1 transação(ões) "
                                                "(CODIGOEMPRESA, CODIGOESOCIALTRANSACAO: (1, 90002))"),
                                      HasSubstr("OBSCLIENTE, 3 linha(s) de 2 transação(ões) "
                                                "(CODIGOEMPRESA, CODIGOESOCIALTRANSACAO: (1, 90001), (1, 90002))"),
                                      Not(HasSubstr("CODIGOESTAB,")), Not(HasSubstr("90003")))));
}

}  // namespace
}  // namespace tests
