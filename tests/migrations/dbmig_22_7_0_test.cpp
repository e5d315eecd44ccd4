/*
 * Checks what the 22.7.0 migration makes of rows that were in the database before it. The tests
 * write or alter old rows where they need them, run the migration through upgrade(), and compare
 * the tables and the collected notices with literal text, in which | joins the fields of a row and
 * a null reads NULL. Where upgradeUntil() comes first, it breaks the run off at a statement
 * holding the given text, and the upgrade() after it is the rerun that has to finish the work.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_7_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_7_0);

// Trainee 913 tells the two meanings of 901 apart: read as a person, it becomes that person's
// contract 903; read as a contract that was converted already, it would stay 901.
TEST_P(Release_22_7_0, SupervisorsTurnFromPersonsIntoTheirLatestContractOnce) {
  // Person 801 has the contracts 901 and 902, person 802 has none, and 901 is also the code of another person.
  insert("FUNCPESSOA", "CODIGOFUNCPESSOA", {{801}, {802}, {901}});
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, CODIGOSUPERVISORESTAGIO",
         {{1, 901, 801, Null},
          {1, 902, 801, Null},
          {1, 903, 901, Null},
          {1, 911, 1, 801},
          {1, 912, 1, 802},
          {1, 913, 1, 901}});
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO", {{1, 911, 801}});

  // By the time the foreign key is added the column holds contracts. The rerun must not convert it
  // again: 902 is none of the persons above, so a second pass would lose the supervisor of trainee
  // 911.
  upgradeUntil("add constraint FKFUNCCONTRATOSUPESTAGIO");
  upgrade();

  EXPECT_EQ(
      rows("select CODIGOSUPERVISORESTAGIO from FUNCCONTRATO where CODIGOFUNCCONTR > 910 order by CODIGOFUNCCONTR"),
      (Rows{"902", "NULL", "903"}));
  EXPECT_EQ(row("select CODIGOSUPERVISORESTAGIO from DADOSNAOOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR = 911"), "902");
  // Person 802 has no contract, so the new key must refuse that code.
  EXPECT_THROW(execute("update FUNCCONTRATO set CODIGOSUPERVISORESTAGIO = 802"), EDatabaseError);
}

TEST_P(Release_22_7_0, ManySupervisorsTurnIntoContractsInOneCommit) {
  // Trainee 300000 + n is supervised by person 100000 + n, whose only contract is 200000 + n.
  std::vector<std::vector<Variant>> persons;
  std::vector<std::vector<Variant>> contracts;
  // For n = 1, trainee 300001 goes from supervisor 100001 to contract 200001, which is 300001 -
  // 100000, the condition counted below.
  for (int n = 1; n <= 1201; ++n) {
    persons.push_back({100000 + n});
    contracts.push_back({1, 200000 + n, 100000 + n, Variant()});
    contracts.push_back({1, 300000 + n, 1, 100000 + n});
  }
  insert("FUNCPESSOA", "CODIGOFUNCPESSOA", persons);
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, CODIGOSUPERVISORESTAGIO", contracts);
  const auto supervisedByTheirContract = [] {
    return count("FUNCCONTRATO", "CODIGOFUNCCONTR > 300000 and CODIGOSUPERVISORESTAGIO = CODIGOFUNCCONTR - 100000");
  };

  // Trainee 301150 is the 1150th of 1201. A count of 0 here shows that no earlier batch was
  // committed, which would leave persons and contracts mixed in one column.
  upgradeUntil("CODIGOFUNCCONTR = 301150");
  EXPECT_EQ(supervisedByTheirContract(), 0);

  upgrade();
  EXPECT_EQ(supervisedByTheirContract(), 1201);
}

TEST_P(Release_22_7_0, TheNewTerminationCauseIsOneCopyOfCause99) {
  // The values 77 and 1 can reach the new cause only if the row of cause 99 is copied as it stands
  // in the customer's database.
  execute("update CAUSADEMISSAO set CODIGOSAQUE = '77', EMITEGRFC = '1' where CODIGOCAUSA = 99");

  upgrade();
  upgrade();

  EXPECT_EQ(row("select DESCRCAUSA, CODIGOSAQUE, EMITEGRFC from CAUSADEMISSAO where CODIGOMOTIVODESLIG = 43"),
            "Transf. Empresa Inapta|77|1");
}

TEST_P(Release_22_7_0, CrossReferencesWithoutAnInternalCodeSurviveTheNewKey) {
  insert("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", {{1, 901}, {1, 902}});
  insert("MATRINAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODPRODINTERNOMATRINAC",
         {{1, 1, 901, Null}, {1, 1, 902, "A-1"}});

  upgrade();

  // A null cannot be part of a primary key, so the line without a code is expected back with 0
  // instead of being dropped.
  EXPECT_EQ(rows("select CODPRODINTERNOMATRINAC from MATRINAC order by CODIGOPRODUTO"), (Rows{"0", "A-1"}));
}

TEST_P(Release_22_7_0, NoRowOfThePersonalDataCatalogueIsLost) {
  upgrade();

  // count(column) skips nulls, and nullif turns 0 into null, so the last figure counts the rows
  // with a type other than 0.
  EXPECT_EQ(row("select count(*), count(CODIGOCONTEXTO), count(nullif(TIPOANONIMIZACAO, 0)) from CAMPODADOSENSIVEL"),
            "315|101|70");
  // The || in the last row belongs to the stored expression and separates no fields.
  EXPECT_EQ(
      rows("select TIPO, TIPOANONIMIZACAO, TIPOFUNCAO, OPCAOFUNCAO from CAMPODADOSENSIVEL where NOMETABELA = 'ESTAB' "
           "and NOMECAMPO in ('CEPENDERESTAB', 'ENDERECOESTAB', 'NOMEESTAB') order by NOMECAMPO"),
      (Rows{"1|2|1|NULL", "1|2|0|Endereço", "1|1|0|'Estabelecimento '||CODIGOESTAB"}));
}

// Reason 29 takes its official text over the customer's, and the notice keeps the old one.
TEST_P(Release_22_7_0, DismissalReason29TakesItsOfficialTextAndTheNoticeKeepsTheCustomersOwn) {
  execute("delete from ESOCIALMOTIVODESLIG where CODIGOMOTIVODESLIG = 29");
  insert("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG, DATAINICIO",
         {{29, "Reforma do órgão (nosso texto)", 2014y / 1 / 1}});

  upgrade();

  EXPECT_EQ(row("select DESCRICAOMOTIVODESLIG from ESOCIALMOTIVODESLIG where CODIGOMOTIVODESLIG = 29"),
            "Redistribuição ou Reforma Administrativa");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALMOTIVODESLIG"), HasSubstr("29"),
                                      HasSubstr("Reforma do órgão (nosso texto)"))));
}

// The risk factors take the texts of the eSocial's table over the customer's, which the notice keeps.
TEST_P(Release_22_7_0, RiskFactorsTakeTheirOfficialTextsAndTheNoticeKeepsTheCustomersOwn) {
  execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.09.003', '01.19.008')");
  insert(
      "FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL",
      {{"01.09.003", "Éter (nosso)", 2014y / 1 / 1}, {"01.19.008", "Aminobifenila (4-aminodifenil)", 2014y / 1 / 1}});

  upgrade();

  EXPECT_THAT(row("select DESCRFATORRISCO from FATORRISCO where CODIGOFATORRISCO = '01.09.003'"),
              testing::StartsWith("Bis (cloro metil) éter"));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FATORRISCO.DESCRFATORRISCO"), HasSubstr("01.09.003"),
                                      HasSubstr("Éter (nosso)"))));
  // The text written for 01.19.008 is expected to raise no notice, so only a text that differs is
  // told.
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("01.19.008"))));
}

}  // namespace
}  // namespace tests
