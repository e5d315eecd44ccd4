// A release that picks the pay items of a branch of the dotted structure by `CODIGOESTRUT like '03.01.01%'` picks
// also the customer's items under a code that only begins alike ('03.01.010'), which are of another branch. The release
// does what it says with them, and a notice names the codes and the rows that it reached so; items within the branch
// are not named.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

using StructureBranches = CustomerObjectsFixture;
ON_BOTH_SERVERS(StructureBranches);

/// A version of the customer's pay item that starts on the first day of this month, with income-tax incidence 11.
std::string thisMonthsVersion(int item, std::string_view text) {
  return Format(
      "insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN) "
      "values (%d, %s, 9, '%s', 11, 0)",
      item, thisMonth(), std::string(text));
}

struct Case {
  std::string_view before;
  std::string_view release;
  std::vector<std::string> rows;  ///< The customer's, at the release before.
  std::vector<std::string_view> told;
  std::string_view asked;  ///< What became of the row beside the branch, where the release keeps it.
  std::string_view after;
};

// In the order of the chain, on one database.
TEST_P(StructureBranches, ARowThatAReleasePicksThroughACodeBesideTheBranchItNamesIsTold) {
  const std::vector<Case> cases{
      // The vacation advance links every pay item of its branches, and takes the customer's beside them too.
      {"21.4.1",
       "21.5.0",
       {"insert into ESTRUTURA (CODIGOESTRUT, TIPOCONTA, DESCRESTRUT) values ('03.01.010', 2, 'Prêmios do cliente')",
        "insert into EVENTO (CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, DESCREVENTO) values (4951, '03.01.010', 1, "
        "'Prêmio por assiduidade')",
        "insert into ESTRUTURA (CODIGOESTRUT, TIPOCONTA, DESCRESTRUT) values ('03.01.01.90', 2, 'Salário do "
        "cliente')",
        "insert into EVENTO (CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, DESCREVENTO) values (4952, '03.01.01.90', 1, "
        "'Salário por tarefa')",
        // The branch's own code, as a customer's text may hold it: within the branch on every server.
        "insert into ESTRUTURA (CODIGOESTRUT, TIPOCONTA, DESCRESTRUT) values ('03.01.01 ', 2, 'Salários do "
        "cliente')",
        "insert into EVENTO (CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, DESCREVENTO) values (4954, '03.01.01 ', 1, "
        "'Salário por hora')"},
       {"EVENTOANTECIPFERIAS: a condição CODIGOESTRUT LIKE '03.01.01%' desta versão alcança também códigos de "
        "estrutura fora do ramo que nomeia (03.01.010 fora de 03.01.01), e a inclusão vale também para 1 linha(s) de "
        "EVENTO sob eles: (4951)."},
       "select count(*) from EVENTOANTECIPFERIAS where CODIGOEVENTO = 4951",
       "1"},
      // The income-tax incidence of the history of the items of sixteen branches.
      {"21.9.1",
       "21.10.0",
       {"insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN) "
        "values "
        "(4951, '2021-01-01', 1, 'Prêmio por assiduidade', 11, 0)",
        "insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN) "
        "values "
        "(4952, '2021-01-01', 1, 'Salário por tarefa', 11, 0)"},
       {"EVENTOHISTORICO: a condição EVENTO.CODIGOESTRUT LIKE '03.01.01%' desta versão alcança também códigos de "
        "estrutura fora do ramo que nomeia (03.01.010 fora de 03.01.01), e a alteração vale também para 1 linha(s) sob "
        "eles: (4951, 2021-01-01, 1)."},
       // The release rebuilds the history after, and tells that.
       {},
       {}},
      // The income-tax group of the simplified layout, whose items and their versions take incidence 9. The version
      // of this month of each item that the release reads from the group is updated on its own, by the item's code.
      {"22.2.0",
       "22.2.1",
       {thisMonthsVersion(4951, "Prêmio por assiduidade"), thisMonthsVersion(4952, "Salário por tarefa"),
        // An item with versions before this month and ahead of it gets one this month, copied from the one before.
        "insert into EVENTO (CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, DESCREVENTO, TETOREMUN) values (4955, "
        "'03.01.010', 1, 'Prêmio anual', 0)",
        "insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN) "
        "values (4955, '2021-01-01', 1, 'Prêmio anual', 11, 0)",
        "insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN) "
        "values (4955, '2099-01-01', 2, 'Prêmio anual', 11, 0)"},
       {"EVENTOHISTORICO: a condição CODIGOESTRUT LIKE '03.01.01%' desta versão alcança também códigos de estrutura "
        "fora do ramo que nomeia (03.01.010 fora de 03.01.01), e a inclusão vale também para 1 linha(s) copiada(s) das "
        "linhas sob eles: (4955, 2021-01-01, 1).",
        "EVENTO: a condição CODIGOESTRUT LIKE '03.01.01%' desta versão alcança também códigos de estrutura fora do "
        "ramo que nomeia (03.01.010 fora de 03.01.01), e a alteração vale também para 2 linha(s) sob eles: (4951), "
        "(4955).",
        "EVENTOHISTORICO: a condição CODIGOESTRUT LIKE '03.01.01%' desta versão alcança também códigos de estrutura "
        "fora do ramo que nomeia (03.01.010 fora de 03.01.01), e a alteração que a versão fez linha a linha a partir "
        "dela vale também para as de 1 linha(s) de EVENTO sob eles: (4951)."},
       "select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 4951",
       "9"},
      // The type-5 links of the items of structure 01.01.16 that are also of type 7.
      {"22.4.0",
       "22.4.1",
       {"insert into ESTRUTURA (CODIGOESTRUT, TIPOCONTA, DESCRESTRUT) values ('01.01.160', 1, 'Horas do cliente')",
        "insert into EVENTO (CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, DESCREVENTO, TETOREMUN) values (4953, "
        "'01.01.160', 1, 'Horas de sobreaviso', 0)",
        "insert into EVENTOTIPOCALC (CODIGOEVENTO, CODIGOTIPOCALC) values (4953, 5)",
        "insert into EVENTOTIPOCALC (CODIGOEVENTO, CODIGOTIPOCALC) values (4953, 7)"},
       {"EVENTOTIPOCALC: a condição EVENTO.CODIGOESTRUT LIKE '01.01.16%' desta versão alcança também códigos de "
        "estrutura fora do ramo que nomeia (01.01.160 fora de 01.01.16), e a exclusão vale também para 1 linha(s) sob "
        "eles: (4953, 5).",
        "EVENTOTIPOCALC: o tipo de cálculo 5 foi retirado de 1 evento(s) cujo código de estrutura começa por 01.01.16 "
        "que também são do tipo de cálculo 7: 4953."},
       "select count(*) from EVENTOTIPOCALC where CODIGOEVENTO = 4953",
       "1"},
  };
  succeeds("init", "--sample");
  for (const Case& one : cases) {
    SCOPED_TRACE(one.release);
    succeeds("upgrade", Format("--to %s --without-tables", one.before));
    for (const std::string& row : one.rows) execute(row);

    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", one.release));
    for (const std::string_view told : one.told) EXPECT_THAT(output, HasSubstr(std::string(told))) << ending(output);
    // Only what was reached beside the branch: an item within it is not named.
    for (const std::string& line : Split(output, '\n')) {
      if (line.find("fora do ramo que nomeia") != std::string::npos) {
        EXPECT_THAT(line, testing::Not(HasSubstr("4952")));
        EXPECT_THAT(line, testing::Not(HasSubstr("4954")));
      }
    }
    if (!one.asked.empty()) {
      EXPECT_EQ(query(std::string(one.asked)), std::string(one.after));
    }
  }
}

}  // namespace
}  // namespace tests
