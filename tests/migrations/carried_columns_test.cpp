// A release that makes a column and carries into it the values of one that goes finds a column of the customer's of
// that name: the customer's values stay, the rows it left empty get the carried ones, and where a value differs the
// step stops before its first change, naming the rows, until the customer gives the column another name.

#include "support/release_test.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

/// What a stop gives the customer to run: the statement in "another name (...)".
std::string advised(const std::string& stop) {
  const auto from = stop.find("another name (");
  // A stop without the marker yields an empty string, so a message that gives no advice leaves
  // nothing to run.
  if (from == std::string::npos) return {};
  const auto begin = from + std::string_view("another name (").size();
  // The statement ends at the first closing parenthesis, so it can be read whole only while it
  // holds none itself.
  return stop.substr(begin, stop.find(')', begin) - begin);
}

// Here the column moves between two tables, so a row of the origin may have no counterpart in the
// destination, and the step has to insert it there.
class CarriedColumn_21_11_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CarriedColumn_21_11_0);

TEST_P(CarriedColumn_21_11_0, TheCustomersColumnKeepsItsDatesAndTakesTheOnesItLacked) {
  execute("alter table DADOSOBRIGATORIOSADMISSAO add EXPEDCTPS date");
  // 901 holds the same date on both sides, 902 has a row without a date, and 903 is left out so
  // that it exists only in the origin.
  insert("DADOSOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS",
         {{1, 901, 2005y / 4 / 18}, {1, 902, Null}});
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS",
         {{1, 901, 2005y / 4 / 18}, {1, 902, 2011y / 9 / 2}, {1, 903, 2016y / 1 / 7}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOFUNCCONTR, EXPEDCTPS from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 "
                 "order by CODIGOFUNCCONTR"),
            (Rows{"901|2005-04-18", "902|2011-09-02", "903|2016-01-07"}));
  // The origin's column goes once its dates are carried, which shows that the step ran to its end.
  EXPECT_FALSE(dm.TabelaCampoExiste("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS"));
}

TEST_P(CarriedColumn_21_11_0, ADateOfTheCustomersThatDiffersStopsTheStepUntilTheColumnIsRenamed) {
  execute("alter table DADOSOBRIGATORIOSADMISSAO add EXPEDCTPS date");
  insert("DADOSOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS", {{1, 901, 2005y / 4 / 18}});
  // 901 differs by more than a year from the customer's date. 902 has no row in the destination,
  // so it would appear there if the step wrote anything before it stopped.
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS",
         {{1, 901, 2006y / 5 / 19}, {1, 902, 2011y / 9 / 2}});

  const std::string stop = failureOf([&] { upgrade(); });

  // A row is told by its key, then the customer's value, then the one that would be carried:
  // 2005-04-18 before 2006-05-19.
  EXPECT_THAT(stop, AllOf(HasSubstr("DADOSOBRIGATORIOSADMISSAO.EXPEDCTPS"),
                          HasSubstr("DADOSNAOOBRIGATORIOSADMISSAO.EXPEDCTPS"), HasSubstr("(1, 901, 2005-04-18, "),
                          HasSubstr("2006-05-19)"), HasSubstr("This step changed nothing")));
  EXPECT_EQ(rows("select CODIGOFUNCCONTR, EXPEDCTPS from DADOSNAOOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 "
                 "order by CODIGOFUNCCONTR"),
            (Rows{"901|2006-05-19", "902|2011-09-02"}));
  EXPECT_EQ(count("DADOSOBRIGATORIOSADMISSAO", "CODIGOFUNCCONTR = 902"), 0);

  // The advice is run just as the message words it, so the test fails if that statement does not
  // work on either server. With the name free, the same upgrade can then go through.
  execute(advised(stop));
  upgrade();

  // The release's column takes the origin's date and the customer's stays under the new name. 902
  // was inserted by the step, so it has no customer's value.
  EXPECT_EQ(rows("select CODIGOFUNCCONTR, EXPEDCTPS, EXPEDCTPS_CLIENTE from DADOSOBRIGATORIOSADMISSAO "
                 "where CODIGOFUNCCONTR > 900 order by CODIGOFUNCCONTR"),
            (Rows{"901|2006-05-19|2005-04-18", "902|2011-09-02|NULL"}));
}

// Here the carried value comes from the rows of a detail table, the equipment of each report, and
// goes up to the report itself.
class CarriedColumn_21_9_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CarriedColumn_21_9_1);

TEST_P(CarriedColumn_21_9_1, AReportsOwnFlagThatItsEquipmentContradictsStopsTheStep) {
  const TDate day = 2021y / 6 / 1;
  // The five key columns are common to the report and its equipment; the trailing comma lets each
  // insert append its own columns.
  const std::string key = "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ, ";
  execute("alter table LAUDOMEDICOSST add EPIEFICAZ char(1)");
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{"A", "Calor"}});
  insert("CADASTROEPI", "CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI", {{1, 71, "Luva"}});
  for (const auto& [seq, own] : {std::pair{1, Variant("1")}, {2, Variant("S")}, {3, Variant(Null)}}) {
    insert("LAUDOMEDICOSST", key + "TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC, EPIEFICAZ",
           {{1, day, 1, "A", seq, 1, 1, 1, own}});
  }
  // Each report has one piece of equipment, so that row alone decides its flag: 1, 1 and 0 for
  // reports 1 to 3, against the reports' own 1, S and none.
  insert("LAUDOMEDICOSSTEPI", key + "SEQEPI, CODIGOEPI, EPIEFICAZ",
         {{1, day, 1, "A", 1, 1, 71, "1"}, {1, day, 1, "A", 2, 1, 71, "1"}, {1, day, 1, "A", 3, 1, 71, "0"}});

  const std::string stop = failureOf([&] { upgrade(); });

  // Report 1 agrees with its equipment, and report 3 has no flag of its own: only report 2 is named.
  EXPECT_THAT(stop, AllOf(HasSubstr("LAUDOMEDICOSST.EPIEFICAZ"), HasSubstr("in 1 rows"),
                          HasSubstr("(1, 2021-06-01, 1, A, 2, S, 1)")));
  // The origin's column is still there, so the flags are not lost when the step stops.
  EXPECT_TRUE(dm.TabelaCampoExiste("LAUDOMEDICOSSTEPI", "EPIEFICAZ"));

  execute(advised(stop));
  upgrade();

  // Report 2 now has the 1 of its equipment beside the customer's S, and report 3 gets the 0 that
  // it lacked.
  EXPECT_EQ(rows("select EPIEFICAZ, EPIEFICAZ_CLIENTE from LAUDOMEDICOSST order by SEQ"),
            (Rows{"1|1", "1|S", "0|NULL"}));
}

// Here both columns are in one table, so each row is compared with itself.
class CarriedColumn_22_9_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CarriedColumn_22_9_0);

TEST_P(CarriedColumn_22_9_0, AnOriginOfTheCustomersThatTheFlagContradictsStopsTheStep) {
  constexpr TDate day = 2022y / 9 / 1;
  execute("alter table OUTRAOPERACAOICMSAM add ORIGEMDADO smallint");
  // The flags are 1, 2 and none, against origins of 1, 0 and 2. A missing flag is carried as 0, so
  // the third row differs too, and 2 rows are named.
  insert("OUTRAOPERACAOICMSAM",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS, GERADOAPURACAO, "
         "ORIGEMDADO",
         {{1, 1, 140004, day, 1, 10, 1, 1}, {1, 1, 140004, day, 2, 10, 2, 0}, {1, 1, 140004, day, 3, 10, Null, 2}});

  const std::string stop = failureOf([&] { upgrade(); });

  // After the sequence come the customer's origin and the carried one: 0 then 2 for row 2, and 2
  // then 0 for row 3.
  EXPECT_THAT(
      stop, AllOf(HasSubstr("OUTRAOPERACAOICMSAM.ORIGEMDADO"), HasSubstr("in 2 rows"),
                  HasSubstr("(1, 1, 140004, 2022-09-01, 2, 0, 2)"), HasSubstr("(1, 1, 140004, 2022-09-01, 3, 2, 0)")));
  EXPECT_EQ(rows("select GERADOAPURACAO, ORIGEMDADO from OUTRAOPERACAOICMSAM order by SEQ"),
            (Rows{"1|1", "2|0", "NULL|2"}));

  execute(advised(stop));
  upgrade();

  EXPECT_EQ(rows("select ORIGEMDADO, ORIGEMDADO_CLIENTE from OUTRAOPERACAOICMSAM order by SEQ"),
            (Rows{"1|1", "2|0", "0|2"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("OUTRAOPERACAOICMSAM", "GERADOAPURACAO"));
}

// Here the carried value is worked out from a text: "Darf" gives 2, "GPS" gives 1, and an unknown
// or blank guide gives 0.
class CarriedColumn_21_10_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CarriedColumn_21_10_0);

TEST_P(CarriedColumn_21_10_0, AFilesOwnKindOfGuideThatItsTextContradictsStopsTheStep) {
  execute("alter table CALCAUTOARQEDOC add TIPOGUIA smallint");
  int stage = 0;
  // The first file agrees with its text and the second does not, since GPS gives 1 and not 9. The
  // last two have no kind of their own, so they cannot contradict anything.
  for (const auto& [guide, kind] : {std::pair{Variant("Darf"), Variant(2)},
                                    {Variant("GPS"), Variant(9)},
                                    {Variant("Outra"), Variant(Null)},
                                    {Variant(""), Variant(Null)}}) {
    // The stage counts up from 1 and tells the four files apart, which the update of stage 4 and
    // the order of the final query rely on.
    insert("CALCAUTOARQEDOC",
           "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, NOMERELATORIO, GUIA, TIPOGUIA",
           {{901, 1, 1, 2021y / 5 / 1, ++stage, "Relatório", guide, kind}});
  }
  // A literal, since a blank value is written as none.
  execute("update CALCAUTOARQEDOC set GUIA = '' where CODIGOCONFIG = 901 and ETAPA = 4");

  const std::string stop = failureOf([&] { upgrade(); });

  EXPECT_THAT(stop, AllOf(HasSubstr("CALCAUTOARQEDOC.TIPOGUIA"), HasSubstr("in 1 rows"), HasSubstr(", 9, 1)")));

  execute(advised(stop));
  upgrade();

  // The 0 of the last two rows is written by the step, while their renamed column stays null.
  EXPECT_EQ(rows("select TIPOGUIA, TIPOGUIA_CLIENTE from CALCAUTOARQEDOC where CODIGOCONFIG = 901 order by ETAPA"),
            (Rows{"2|2", "1|9", "0|NULL", "0|NULL"}));
  // The unknown text and the blank one are named by their files.
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("CALCAUTOARQEDOC: 1 arquivo(s) tinham a guia em branco"), HasSubstr(", 4)"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("\"Outra\" (1"), HasSubstr(", 3)"))));
}

}  // namespace
}  // namespace tests
