/*
 * Runs the release over rows that do not fit its new layouts and checks what is kept, what goes
 * and what the user is told. Several tests cut a run off at a chosen statement or notice and then
 * run it again, since a release has to finish from a half-done state and tell each loss once. The
 * notices pile up in a list shared by all runs of a test, so a test clears it where it wants one
 * run's alone and leaves it where it counts over several.
 */
#include "support/release_test.h"

namespace tests {
namespace {

class Release_22_6_0 : public ReleaseTest {
 protected:
  // Keeps the notices that start with the given text, in the order they came. Callers pass the
  // colon too, so that a longer table name with the same beginning does not match.
  Rows noticesOf(std::string_view table) const {
    Rows of;
    std::ranges::copy_if(notices, std::back_inserter(of),
                         [&](const std::string& text) { return text.starts_with(table); });
    return of;
  }
};
ON_BOTH_SERVERS(Release_22_6_0);

TEST_P(Release_22_6_0, TwoOperationsOfAmazonasLaunchAnotherAndThoseThatDidNotAreTold) {
  // 130030 launches another operation already and 130014 has no value, so the two end alike but
  // only 130014 is named.
  execute("update OPERACAOFIS set LANCAOUTRAOPE = '1' where CODIGOOPERACAOFIS = 130030");
  execute("update OPERACAOFIS set LANCAOUTRAOPE = null where CODIGOOPERACAOFIS = 130014");

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, LANCAOUTRAOPE from OPERACAOFIS where CODIGOOPERACAOFIS in (130014, 130030) "
                 "order by 1"),
            (Rows{"130014|1", "130030|1"}));
  EXPECT_THAT(notices, Contains("A(s) Operação(ões) Fiscal(is) 130014 (OPERACAOFIS) passou(aram) a lançar outra "
                                "operação (LANCAOUTRAOPE), como o ajuste pede; antes não lançava(m)."));

  // The flags are set by now, so a notice from this run would report a change that did not happen.
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("(OPERACAOFIS) passou"))));
}

// 22.5.0 kept a customer's operation under 130030, with neither the text nor the classification of the release's: it
// keeps its flag, told, on every run.
TEST_P(Release_22_6_0, ACustomersOperationUnder130030KeepsItsFlagAndIsTold) {
  execute(
      "update OPERACAOFIS set DESCROPERACAOFIS = 'Minha dedução', CLASSIFOPERACAOFIS = 'Minha', LANCAOUTRAOPE = "
      "'0' where CODIGOOPERACAOFIS = 130030");

  // The second run starts from what the first left: it must neither take the operation for the
  // release's own nor fall silent about it. 130014 changes as usual beside it.
  for (int run : {1, 2}) {
    notices.clear();
    upgrade();

    EXPECT_EQ(rows("select CODIGOOPERACAOFIS, LANCAOUTRAOPE from OPERACAOFIS where CODIGOOPERACAOFIS in (130014, "
                   "130030) order by 1"),
              (Rows{"130014|1", "130030|0"}))
        << "run " << run;
    EXPECT_THAT(notices, Contains("OPERACAOFIS: a operação fiscal 130030, com outra descrição, "
                                  "é do cliente e foi mantida como estava, sem passar a lançar outra operação "
                                  "(LANCAOUTRAOPE)."))
        << "run " << run;
  }
}

TEST_P(Release_22_6_0, EveryHealthPlanExpenseFindsItsMonthEvenWhenSomeMonthsAreThere) {
  constexpr TDate first = 2021y / 1 / 1;
  insert("OUTRAEMPRESA", "CODIGOOUTEMP", {{90}});
  // The second period begins on the very last day of March, so it is the one in force at that
  // month's end although the March expense belongs to the first.
  insert("FUNCPLANOSAUDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, VALOR",
         {{1, 1, 90, first, 300}, {1, 1, 90, 2021y / 3 / 31, 350}});
  // The dependant is in the first period only. Each February expense therefore shows two lines in
  // the view, T with the plan's 300 and D with dependant 1 and 150.
  insert("FUNCPLANOSAUDEDEPEND", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, CODIGODEPEND, VALOR",
         {{1, 1, 90, first, 1, 150}});
  const auto spend = [&](int seq, TDate day) {
    insert("FUNCPLANOSAUDEDESPESA", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, SEQ, DATA",
           {{1, 1, 90, first, seq, day}});
  };
  // The first and the last day of February must end in one month, 2021-02-01, with one master row
  // for both.
  spend(1, 2021y / 2 / 1);
  spend(2, 2021y / 2 / 28);
  // The run is cut off while the expenses still have their DATA column, which spend(3) needs.
  // March is then new to a database already partly converted, and the next run has to add its
  // month without failing on February.
  upgradeUntil("alter table FUNCPLANOSAUDEDESPESA drop");
  spend(3, 2021y / 3 / 10);

  upgrade();

  EXPECT_EQ(rows("select COMPET from FUNCPLANOSAUDEDESPESAMASTER where CODIGOOUTEMP = 90 order by 1"),
            (Rows{"2021-02-01", "2021-03-01"}));
  EXPECT_EQ(rows("select COMPET from FUNCPLANOSAUDEDESPESA where CODIGOOUTEMP = 90 order by SEQ"),
            (Rows{"2021-02-01", "2021-02-01", "2021-03-01"}));
  // By the last day of March another period of the plan is in force.
  EXPECT_EQ(
      rows(
          "select SEQ, TIPO, CODIGODEPEND, VALOR from VWFUNCPLANOSAUDEDESPESADET where CODIGOOUTEMP = 90 order by 1, 2"),
      (Rows{"1|D|1|150", "1|T|NULL|300", "2|D|1|150", "2|T|NULL|300"}));
}

TEST_P(Release_22_6_0, IncentiveFactorsThatFitTheNewLayoutAreKeptAndTheUserIsToldOfTheOthers) {
  constexpr TDate may = 2022y / 5 / 1;
  // Of the seven rows two stay. Four go for want of a factor or of an incentive code that fits,
  // 40000 being too great. Of the three "twice" rows the one with 30 is among those four, so the
  // greatest complement left is 20 and the row with 10 goes as the fifth.
  insert("INCENTIVOFATORAM",
         "CODIGOEMPRESA, CODIGOESTAB, DATA, CODIGOAJUSTE, CODIGOINCENTIVO, VALORCOMPLEMENTAR, FATOR",
         {
             {1, 1, may, "fits", 1, 10.5, 0.9025},
             {1, 1, may, "no factor", 1, 10, Null},
             {1, 1, may, "no incentive", Null, 10, 1},
             {1, 1, may, "too great", 40000, 10, 1},
             {1, 1, may, "twice", 2, 10, 0.55},
             {1, 1, may, "twice", 2, 20, 0.75},
             {1, 1, may, "twice", 2, 30, Null},
         });

  // One run cut off, one that finishes and one that finds all done. The notices are not cleared
  // between them, so the exact list below also proves that each was told once.
  upgradeUntil("FATORAM add constraint");
  upgrade();
  upgrade();

  EXPECT_EQ(
      rows(
          "select COMPETENCIA, CODIGOAJUSTE, CODIGOINCENTIVO, VALORCOMPLEMENTAR, FATOR from INCENTIVOFATORAM order by 2"),
      (Rows{"2022-05-01|fits|1|10.5|0.9025", "2022-05-01|twice|2|20|0.75"}));
  // An empty factor is refused from now on, which is why the rows without one could not stay.
  EXPECT_THROW(execute("update INCENTIVOFATORAM set FATOR = null"), EDatabaseError);
  EXPECT_EQ(noticesOf("INCENTIVOFATORAM:"),
            (Rows{"INCENTIVOFATORAM: 5 fator(es) de incentivo do Amazonas excluído(s) por não caberem no novo "
                  "leiaute (CODIGOEMPRESA, CODIGOESTAB, DATA, CODIGOAJUSTE, VALORCOMPLEMENTAR, CODIGOINCENTIVO, "
                  "FATOR): 4 sem FATOR ou sem um CODIGOINCENTIVO que caiba no novo tipo ((1, 1, 2022-05-01, no "
                  "factor, 10.00, 1, ), (1, 1, 2022-05-01, no incentive, 10.00, , 1.0000), (1, 1, 2022-05-01, too "
                  "great, 10.00, 40000, 1.0000), (1, 1, 2022-05-01, twice, 30.00, 2, )), 1 com VALORCOMPLEMENTAR "
                  "menor que o de outro do mesmo estabelecimento, data, ajuste e incentivo ((1, 1, 2022-05-01, "
                  "twice, 10.00, 2, 0.5500)).",
                  "INCENTIVOFATORAM: a data (DATA) dos fatores de incentivo do Amazonas passa a ser a competência "
                  "(COMPETENCIA), com o mesmo valor, e o valor complementar sai da chave; ficam 2 fator(es) "
                  "(CODIGOEMPRESA, CODIGOESTAB, DATA, CODIGOAJUSTE, VALORCOMPLEMENTAR: (1, 1, 2022-05-01, fits, "
                  "10.50), (1, 1, 2022-05-01, twice, 20.00))."}));
}

// A run killed after the commit would find nothing left to tell.
TEST_P(Release_22_6_0, TheUserIsToldOfTheFactorsBeforeTheyGoForGood) {
  insert("INCENTIVOFATORAM",
         "CODIGOEMPRESA, CODIGOESTAB, DATA, CODIGOAJUSTE, CODIGOINCENTIVO, VALORCOMPLEMENTAR, FATOR",
         {{1, 1, 2022y / 5 / 1, "no factor", 1, 10, Null}});

  const std::vector<std::string> untilNotice = upgradeUntilNotice();

  // The deletion has run already and this connection sees it, though it is not committed yet.
  EXPECT_EQ(count("INCENTIVOFATORAM"), 0);
  const auto deletion = std::ranges::find_if(
      untilNotice, [](const std::string& sql) { return sql.starts_with("delete from INCENTIVOFATORAM"); });
  // Without a deletion in the list the search below would start at the end and find no commit, and
  // so pass without checking anything.
  ASSERT_NE(deletion, untilNotice.end());
  // No commit stands between the deletion and the notice, so a run that dies before telling also
  // loses its deletion and the next one starts over.
  EXPECT_EQ(std::find(deletion, untilNotice.end(), "commit"), untilNotice.end());
  EXPECT_EQ(noticesOf("INCENTIVOFATORAM:").size(), 1);
}

// A log of another layout goes with its table, told; the one made anew keeps what the utilities wrote in it.
TEST_P(Release_22_6_0, TheTransmissionLogOfAnotherLayoutIsToldWhenItGoesAndTheNewOneStays) {
  // Has two columns only, unlike the release's layout, so the table cannot be taken for the new
  // one.
  execute("create table LOGMONITORTRANSMISSAOEVEDET (CODIGOEMPRESA smallint not null, MENSAGEM varchar(100))");
  insert("LOGMONITORTRANSMISSAOEVEDET", "CODIGOEMPRESA, MENSAGEM", {{1, "Lote enviado"}});

  upgrade();

  EXPECT_EQ(noticesOf("LOGMONITORTRANSMISSAOEVEDET:"),
            (Rows{"LOGMONITORTRANSMISSAOEVEDET: 1 registro(s) excluído(s) com a tabela (CODIGOEMPRESA, MENSAGEM: (1, "
                  "Lote enviado)): o log do monitor de transmissão de eventos passa a ter um novo leiaute."}));
  // Names columns that the old table did not have, so it fails unless the table was made anew; the
  // row then shows whether a second run drops it.
  execute(
      "insert into LOGMONITORTRANSMISSAOEVEDET (CODIGOEMPRESA, ESCRITURACAO, CODIGOUTILITARIO, SEQ, DATAHORA, MENSAGEM) "
      "values (1, 1, 1, 1, '2022-06-01 10:00:00', 'Evento transmitido')");
  notices.clear();
  upgrade();
  EXPECT_EQ(row("select MENSAGEM from LOGMONITORTRANSMISSAOEVEDET"), "Evento transmitido");
  EXPECT_EQ(noticesOf("LOGMONITORTRANSMISSAOEVEDET:"), Rows{});
}

TEST_P(Release_22_6_0, TheCrossReferenceGetsAProductKeyOfItsOwn) {
  upgrade();

  EXPECT_THROW(insert("MATRINAC", "CODIGOEMPRESA, CODIGOPRODUTO, CODIGOESTAB", {{1, 987654, 1}}), EDatabaseError);
  // The insert could be refused for another reason, so the key is looked up by its name as well.
  EXPECT_TRUE(dm.CONSTRAINTSExiste("FKPRODUTO"));
}

}  // namespace
}  // namespace tests
