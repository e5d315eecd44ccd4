#include "support/release_test.h"

namespace tests {
namespace {

class WideText_21_9_1 : public ReleaseTest {};
ON_BOTH_SERVERS(WideText_21_9_1);

// A customer who widened the old situation's text may hold one longer than APLICACAO, where the whole text is kept:
// the release stops before it carries anything, naming the situation, rather than on the server's own error.
TEST_P(WideText_21_9_1, ASituationTooLongToKeepWholeStopsTheReleaseNamingIt) {
  execute(onFirebird() ? "alter table CATSITGERADORADOENCA alter DESCRICAO type varchar(5000)"
                       : "alter table CATSITGERADORADOENCA alter column DESCRICAO type varchar(5000)");
  const TDate day = 2021y / 1 / 1;
  insert("CATSITGERADORADOENCA", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL", {{900003, std::string(3000, 'y'), day}});
  insert("FUNCCATSST",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, DATAAFAST, HORAAFAST, "
         "HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORADOEN",
         {{1, 1, day, 1, 1, 1, 1, day, 0, 0, day, 900003}});

  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, HasSubstr("900003"));
  EXPECT_THAT(failure, testing::Not(HasSubstr("value too long")));
  EXPECT_THAT(failure, testing::Not(HasSubstr("string right truncation")));
  EXPECT_EQ(row("select char_length(DESCRICAO) from CATSITGERADORADOENCA where CODIGOSITUACAO = 900003"), "3000");
}

}  // namespace
}  // namespace tests
