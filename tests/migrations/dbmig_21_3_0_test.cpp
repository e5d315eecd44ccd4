#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_3_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_3_0);

TEST_P(Release_21_3_0, CorrectsOnlyTheEcfLinesItMeans) {
  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, COMPETENCIA, CODIGOLANCAMENTO, FORMULA from ECFOPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (42902, 43555, 45045) order by 1, 2"),
            (Rows{"42902|2015-01-01|1|NULL", "43555|2015-01-01|134.01|NULL", "45045|2014-01-01|8|NULL",
                  "45045|2015-01-01|9|NULL"}));
}

// The lines of other versions are the customer's: what the release writes over in them is told, once; the shipped line
// changes without a word.
TEST_P(Release_21_3_0, TheCustomersEcfLinesThatTheReleaseWritesOverAreTold) {
  insert("ECFOPERACAOFIS", "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO, FORMULA",
         {{42902, 2021y / 1 / 1, "ECFv0.10", "1", "SOMA(P200(1)) + SOMA(P200(2)) + SOMA(P200(3)) + SOMA(P200(4))"},
          {42902, 2022y / 1 / 1, "ECFv0.11", "1", Null},
          {43555, 2021y / 1 / 1, "ECFv0.10", "135", Null}});

  upgrade();
  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, COMPETENCIA, CODIGOLANCAMENTO, FORMULA from ECFOPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (42902, 43555) order by 1, 2"),
            (Rows{"42902|2015-01-01|1|NULL", "42902|2021-01-01|1|NULL", "42902|2022-01-01|1|NULL",
                  "43555|2015-01-01|134.01|NULL", "43555|2021-01-01|134.01|NULL"}));
  Rows told;
  std::ranges::copy_if(notices, std::back_inserter(told),
                       [](const std::string& text) { return text.starts_with("ECFOPERACAOFIS."); });
  EXPECT_EQ(told, (Rows{"ECFOPERACAOFIS.CODIGOLANCAMENTO: 1 linha(s) do ECF das operações de arrendamento 43555 e "
                        "44361 passaram ao código de lançamento 134.01 (CODIGOOPERACAOFIS, COMPETENCIA, "
                        "VERSAOVALIDADOR: (43555, 2021-01-01, ECFv0.10) era \"135\"). Os textos que tinham estão "
                        "inteiros em DBMIG_TEXTOCLIENTE.",
                        "ECFOPERACAOFIS.FORMULA: 1 linha(s) do ECF da operação fiscal 42902 ficaram sem fórmula "
                        "(CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR: (42902, 2021-01-01, ECFv0.10) era "
                        "\"SOMA(P200(1)) + SOMA(P200(2)) + SOMA(P20...\"). Os textos que tinham estão inteiros em "
                        "DBMIG_TEXTOCLIENTE."}));
  // What the notice cuts is kept whole, once however often the release runs.
  EXPECT_EQ(
      rows("select TABELA, COLUNA, CHAVE, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'ECFOPERACAOFIS' order "
           "by SEQ"),
      (Rows{"ECFOPERACAOFIS|CODIGOLANCAMENTO|(43555, 2021-01-01, ECFv0.10)|135",
            "ECFOPERACAOFIS|FORMULA|(42902, 2021-01-01, ECFv0.10)|SOMA(P200(1)) + SOMA(P200(2)) + SOMA(P200(3)) + "
            "SOMA(P200(4))"}));
}

TEST_P(Release_21_3_0, VacationEventsWithoutALessonTypeSurviveTheNewKeys) {
  upgrade();

  EXPECT_EQ(rows("select SEQ, CODIGOPROFTIPOAULA, VALOREVENTO from FERIASEVDCTO order by 1"),
            (Rows{"1|NULL|3450.75", "2|1|120"}));
  execute("delete from PROFTIPOAULA");
  EXPECT_EQ(row("select SEQ from FERIASEVDCTO"), "1");
}

TEST_P(Release_21_3_0, ARepeatedContractNumberDoesNotVoidTheLinkOfTheOthers) {
  for (const auto& [admission, contract] : {std::pair{901, 77}, {902, 77}, {903, 78}, {904, 0}}) {
    insert("FUNCCONTRATOPRE",
           "CODIGOEMPRESA, CODIGOFUNCCONTRPRE, CODIGOFUNCCONTR, NOMEFUNC, DATANASC, DATAADM, INTEGRADOFUNCCONTRATO",
           {{1, admission, contract, "Rita", 1999y / 8 / 30, 2021y / 3 / 1, "0"}});
  }

  upgrade();

  EXPECT_EQ(
      rows("select CODIGOFUNCCONTRIX from FUNCCONTRATOPRE where CODIGOFUNCCONTRPRE > 900 order by CODIGOFUNCCONTRPRE"),
      (Rows{"NULL", "NULL", "78", "NULL"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCCONTRATOPRE: 2 pré-admissão(ões) ficaram sem vínculo"),
                                      HasSubstr("77 (2 vezes)"), HasSubstr("(1, 901, 77), (1, 902, 77)"))));
}

// The customer had made the link column and linked pre-admission 902, whose contract number is 0, to contract 9. The
// key takes 9 once: the pre-admission whose own contract is 9 is left unlinked and named with the one that holds it,
// and the others are linked all the same, rather than none of them.
TEST_P(Release_21_3_0, ALinkThatTheCustomerMadeLeavesOnlyThePreAdmissionOfTheSameNumberUnlinked) {
  execute("alter table FUNCCONTRATOPRE add CODIGOFUNCCONTRIX integer");
  for (const auto& [admission, contract] : {std::pair{902, 0}, {903, 7}, {904, 9}, {905, 11}}) {
    insert("FUNCCONTRATOPRE",
           "CODIGOEMPRESA, CODIGOFUNCCONTRPRE, CODIGOFUNCCONTR, NOMEFUNC, DATANASC, DATAADM, INTEGRADOFUNCCONTRATO",
           {{1, admission, contract, "Rita", 1999y / 8 / 30, 2021y / 3 / 1, "0"}});
  }
  execute("update FUNCCONTRATOPRE set CODIGOFUNCCONTRIX = 9 where CODIGOFUNCCONTRPRE = 902");

  upgrade();

  EXPECT_EQ(
      rows("select CODIGOFUNCCONTRIX from FUNCCONTRATOPRE where CODIGOFUNCCONTRPRE > 900 order by CODIGOFUNCCONTRPRE"),
      (Rows{"9", "7", "NULL", "11"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCCONTRATOPRE: 1 pré-admissão(ões) ficaram sem vínculo"),
                                      HasSubstr("(1, 904, 9, 1, 902)"))));
}

TEST_P(Release_21_3_0, KeepsTheCustomersOwnBank85) {
  insert("BANCO", "CODIGOBANCO, NOMEBANCO", {{85, "Minha cooperativa"}});

  upgrade();

  EXPECT_EQ(row("select NOMEBANCO from BANCO where CODIGOBANCO = 85"), "Minha cooperativa");
}

TEST_P(Release_21_3_0, AFailingStepIsRolledBackAndStopsTheRelease) {
  // The operation is created, and then its adjustment row cannot be.
  dm.DeletarCampo("OPERACAOFISAJUSTE", "SIGLAESTADO");

  EXPECT_THROW(upgrade(), EDatabaseError);

  EXPECT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 74678"), 0);
  EXPECT_EQ(count("CFGNFSE", "DESCRICAO = 'API Padrão - Ambiente de Produção'"), 1);
  EXPECT_FALSE(dm.TabelaCampoExiste("ESTAB", "EMAILDPO"));
}

// The leasing operations take their official descriptions: over the sample's own text without a word, over the
// customer's with a notice that keeps it.
TEST_P(Release_21_3_0, TheLeasingOperationsTakeTheirOfficialTextsAndTheNoticeKeepsTheCustomersOwn) {
  const OperationWording operations[]{{43555, "Arrendamento mercantil - PJ arrendatária", "Arrendamento"}};
  expectOperationWordings(operations);
  EXPECT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS in (43076, 43932, 44361)"), 0);
}

TEST_P(Release_21_3_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{74678, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// Two discounts that only the lesson type told apart stop the release while the old key is still there.
TEST_P(Release_21_3_0, VacationDiscountsThatOnlyTheLessonTypeToldApartStopTheReleaseBeforeTheKeyChanges) {
  execute(
      "insert into FERIASEVDCTO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, "
      "SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ, VALOREVENTO) select CODIGOEMPRESA, CODIGOPERCALCULO, "
      "CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, 7, SEQ, 99 from FERIASEVDCTO "
      "where SEQ = 2");

  try {
    upgrade();
    ADD_FAILURE() << "the release went through";
  } catch (const std::exception& error) {
    EXPECT_THAT(error.what(), AllOf(HasSubstr("FERIASEVDCTO"), HasSubstr("2019-02-01"),
                                    Not(HasSubstr("PRIMARY or UNIQUE KEY")), Not(HasSubstr("is duplicated"))));
  }
  EXPECT_EQ(dm.CamposPRIMARYKEY("FERIASEVDCTO").size(), 9);
  EXPECT_EQ(rows("select SEQ, CODIGOPROFTIPOAULA, VALOREVENTO from FERIASEVDCTO order by 1, 2"),
            (Rows{"1|0|3450.75", "2|1|120", "2|7|99"}));
}

// The users whose layout of the accounts grid goes are named; their other settings stay.
TEST_P(Release_21_3_0, TheUsersWhoseAccountsGridLayoutGoesAreNamed) {
  insert("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO, CONFIGURACAO",
         {{907, "nCtbDPConsultaContaCtbcxGridDBTableView", "<grade/>"},
          {908, "nCtbDPConsultaContaCtbcxGridDBTableView", Null},
          {907, "nCtbDPOutraConsulta", "<outra/>"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOUSUARIO, NOMEOBJETO from CFGUSUARIO where CODIGOUSUARIO > 900"),
            Rows{"907|nCtbDPOutraConsulta"});
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("CFGUSUARIO:"), HasSubstr("907, 908)."))));
}

}  // namespace
}  // namespace tests
