/*
 * Runs the 21.5.0 upgrade over a database seeded with a customer's rows and checks what the tables
 * and the notices hold afterwards. Tests plant rows with insert or execute, call upgrade, and read
 * back with rows, row or count, where a row is its columns joined by "|" and a null reads NULL. A
 * PublishedTables object has to exist before the upgrade that is to find its texts. Three tests
 * run the release again, after a cut, a success or a stop, since it must be repeatable.
 */
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_5_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_5_0);

TEST_P(Release_21_5_0, ACodeGetsOurTextOrThePublishedOneOrALabel) {
  // Coco, published for 753030000, shows up nowhere: the release's own text wins. 753050000 takes
  // the published text, and 753070100, which this table lacks, gets a label made from its code.
  // The published code 1 adds no row, though the query's range would include it.
  const PublishedTables tables({{TabelaPublicada::ParteDoCorpoAtingida,
                                 "code\tdescription\n753030000\tCoco\n753050000\tOrelha d'água\n1\tCauda\n"}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select DESCRICAO, DATAINICIAL from PARTECORPOATINGIDA where CODIGOPARTEATINGIDA <= 753070100 order by CODIGOPARTEATINGIDA"),
      (Rows{"Crânio (inclusive encéfalo)|2021-01-01", "Orelha d'água|2021-01-01",
            "Tabela 13 do eSocial, código 753070100|2021-01-01"}));
}

TEST_P(Release_21_5_0, AConversionThatWasCutOffIsDoneByTheNextRun) {
  const PublishedTables tables({{TabelaPublicada::SituacaoGeradora, "code\tdescription\n11\tPoeira\n12\tFumaça\n"},
                                {TabelaPublicada::NaturezaDaLesao, "code\tdescription\n21\tArranhão\n"}});

  // The cut falls at the second situation, so the next run finds the conversion half done. It must
  // end with one row for each published code, neither lost nor doubled.
  upgradeUntil("Fumaça");
  upgrade();

  EXPECT_EQ(rows("select CODIGOSITUACAO, DESCRICAO from CATSITGERADORADOENCA order by 1"),
            (Rows{"11|Poeira", "12|Fumaça"}));
  EXPECT_EQ(row("select CODIGOSITUACAO, DESCRICAO from NATUREZALESAOSST"), "21|Arranhão");
}

TEST_P(Release_21_5_0, EachAdvanceIsCreatedOnceAndLinkedToWhatItAdvances) {
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO",
         {
             {9001, "03.01.51.07", 3},
             {9002, "03.01.51.07", 4},
             {9003, "03.01.16.01.02", 1},
             {9004, "03.01.16.01.02", 2},
             {9005, "97.09.06", 1},
             {9006, "97.06.02.01", 2},
             {9007, "97.06.02.01", 3},
             {9008, "01.03.01.01", 1},
         });

  upgrade();
  upgrade();

  // Still ten after two runs, and with codes below 5000 although the customer's events reach 9008.
  EXPECT_EQ(count("EVENTO", "CODIGOPROCED = 79 and CODIGOEVENTO < 5000"), 10);
  EXPECT_EQ(
      row("select TIPOEVENTO, CAMPORESCISAO, CODIGOEVENTOESOCIAL, INCIDESOCIALIRRF, TIPOALTERACAOESOCIAL from EVENTO where CODIGOESTRUT = '03.08.04'"),
      "3|52|9219|67|3");
  // The last column is the type of the link, not of the event: 9001 is of type 3, but its link
  // holds 1.
  EXPECT_EQ(rows("select L.CODIGOEVENTO, A.CODIGOESTRUT, L.TIPOEVENTO from EVENTOANTECIPFERIAS L "
                 "join EVENTO A on A.CODIGOEVENTO = L.CODIGOEVENTOANTECIP where L.CODIGOEVENTO > 9000 order by 1"),
            (Rows{"9001|03.07.01.01|1", "9004|03.07.01.03|3", "9005|03.08.04|9", "9007|03.08.05|10"}));
}

// A procedure of the customer's under the release's code would calculate the new advances: the release stops before
// its first change, naming it, and once it is moved the advances get the release's own.
TEST_P(Release_21_5_0, ACustomersProcedure79StopsTheReleaseBeforeItsFirstChange) {
  insert("PROCEDIMENTO", "CODIGOPROCED, DESCRPROCED, DETALHPROCED",
         {{79, "Comissão sobre vendas", "Resultado := Base * 0,05;"}});

  EXPECT_THAT(failureOf([&] { upgrade(); }),
              AllOf(HasSubstr("PROCEDIMENTO: o procedimento de cálculo 79"), HasSubstr("Comissão sobre vendas")));
  EXPECT_EQ(count("EVENTO", "CODIGOPROCED = 79"), 0);
  EXPECT_FALSE(dm.TabelaCampoExiste("EVENTOANTECIPFERIAS"));

  execute("update PROCEDIMENTO set CODIGOPROCED = 80 where CODIGOPROCED = 79");
  upgrade();

  EXPECT_EQ(rows("select CODIGOPROCED, DESCRPROCED from PROCEDIMENTO where CODIGOPROCED in (79, 80) order by 1"),
            (Rows{"79|Provisão de Férias - eSocial 1.0", "80|Comissão sobre vendas"}));
  EXPECT_EQ(count("EVENTO", "CODIGOPROCED = 79 and CODIGOEVENTO < 5000"), 10);
}

TEST_P(Release_21_5_0, TheProfileSettingFollowsACompanysLatestPayrollSettings) {
  insert("EMPRESA", "CODIGOEMPRESA", {{91}, {92}, {93}});
  // The latest row decides even when it is null: 91 gets 0 from its empty 2020 row despite the 1
  // of 2019, and 92 gets 1 from the 2 of 2020.
  insert("CFGEMPRESAFPA", "CODIGOEMPRESA, DATAINICIAL, UTILPPP",
         {{91, 2019y / 1 / 1, 1}, {91, 2020y / 1 / 1, Null}, {92, 2019y / 1 / 1, 0}, {92, 2020y / 1 / 1, 2}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEMPRESA, UTILIZAPPPSST from CFGPPPSST where CODIGOEMPRESA > 90 order by 1"),
            (Rows{"91|0", "92|1"}));
}

// The generic data of the accident reports goes, told by transaction; that of other events stays.
TEST_P(Release_21_5_0, OnlyTheGenericDataOfS2210IsRemovedAndToldByTransaction) {
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
         {{1, 90001, "S-2210", 6}, {1, 90002, "S-2230", 6}, {1, 90003, "S-2210", 6}, {1, 90004, "S-2210", 6}});
  // The notice must count 1 + 3 = 4 data of two transactions: 90002 belongs to another event, and
  // 90004 has no data to lose.
  insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR",
         {{1, 90001, "SEQ", "1"},
          {1, 90002, "SEQ", "1"},
          {1, 90003, "dtAcid", "2021-03-09"},
          {1, 90003, "dscLesao", "Corte na mão esquerda"},
          {1, 90003, "tpAcid", Null}});
  execute("update ESOCIALPRECED set UTILIZANOVAESTRUTURADADOS = '0' where EVENTO = 'S-2210'");

  upgrade();

  EXPECT_EQ(row("select CODIGOESOCIALTRANSACAO from ESOCIALDADOS where CODIGOESOCIALTRANSACAO > 90000"), "90002");
  EXPECT_EQ(row("select UTILIZANOVAESTRUTURADADOS from ESOCIALPRECED where EVENTO = 'S-2210'"), "1");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALPRECED"), HasSubstr("era 0 e passou a ser 1"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("os 4 dado(s)"), HasSubstr("2 transação(ões) do evento S-2210"),
                                      HasSubstr("(1, 90001), (1, 90003))"))));
}

TEST_P(Release_21_5_0, ADescribedScheduleMarksEveryScheduleOfItsContract) {
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR", {{1, 901}, {1, 902}});
  // Only type 9 with a description counts, and one such row marks the whole contract. 901 has it
  // in 2019, so its 2020 row is marked too; 902 has a description only under type 1. With
  // distinct, a contract marked in part would come out twice.
  insert("FUNCESCALA", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, TIPOJORNADA, DESCRTIPOJORNADA",
         {
             {1, 901, 2019y / 1 / 1, 9, "12 por 36"},
             {1, 901, 2020y / 1 / 1, 1, Null},
             {1, 902, 2018y / 1 / 1, 1, "Comercial"},
             {1, 902, 2019y / 1 / 1, 9, Null},
             {1, 902, 2020y / 1 / 1, 9, Expressao{"''"}},
         });

  upgrade();

  EXPECT_EQ(
      rows(
          "select distinct CODIGOFUNCCONTR, EXECUTOUUTILITARIOJORNADA from FUNCESCALA where CODIGOFUNCCONTR > 900 order by 1"),
      (Rows{"901|1", "902|NULL"}));
}

TEST_P(Release_21_5_0, OnlyTheReasonsOfTheAnnouncedDatesMoveByAWeek) {
  // A start moves only from 10 May and an end only from 9 May. Reason 93 has the two dates the
  // other way round and so stays as it is.
  insert("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DATAINICIO, DATATERMINO",
         {{91, 2021y / 5 / 10, Null}, {92, 2021y / 1 / 1, 2021y / 5 / 9}, {93, 2021y / 5 / 9, 2021y / 5 / 10}});

  upgrade();

  EXPECT_EQ(rows("select DATAINICIO, DATATERMINO from ESOCIALMOTIVODESLIG where CODIGOMOTIVODESLIG > 90 "
                 "order by CODIGOMOTIVODESLIG"),
            (Rows{"2021-05-17|NULL", "2021-01-01|2021-05-16", "2021-05-09|2021-05-10"}));
}

TEST_P(Release_21_5_0, Operation2772TakesItsNewWordingOverAnyTextAndTellsTheOneItReplaced) {
  const OperationWording operations[]{{2772, "Prestação de Serviços para Exterior Sujeitos ao Anexo VI (Até 2017)"}};
  expectOperationWordings(operations);
}

}  // namespace
}  // namespace tests
