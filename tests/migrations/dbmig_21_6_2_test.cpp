/*
 * Checks the 21.6.2 upgrade on bank accounts and their payslip contracts, the layout import job,
 * the balance check and the classification of two fiscal operations. Tests seed rows, upgrade, and
 * compare tables and notices; some upgrade twice, after a cut, a changed setting or a stop that
 * the customer resolves in between.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_6_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_6_2);

TEST_P(Release_21_6_2, AccountNumbersWidenWithTheirChequesAndKeysEvenAfterACut) {
  const std::string longNumber(30, '7');

  // Cut where the view FUNCIONARIO is created, so the second run has to finish the work; the last
  // check reads through that view.
  upgradeUntil("create view FUNCIONARIO");
  upgrade();

  EXPECT_EQ(row("select NUMEROCONTA, VALORCHEQUE from CHEQUE where NUMEROCHEQUE = 850001"), "0056789|2100");
  // The delete must fail, which shows that the keys referring to the agencies are in force again
  // after the widening.
  EXPECT_THROW(execute("delete from ESTABAGENCIA"), EDatabaseError);
  execute(FormatSQL("update FUNCCONTRATO set NUMEROCONTA = %s", longNumber));
  EXPECT_EQ(row("select distinct NUMEROCONTA from FUNCIONARIO"), longNumber);
}

TEST_P(Release_21_6_2, OnlyBank237GetsAPayslipContractAndOnlyWhereItHasNone) {
  // Account 1 takes its contract number 10, account 2 keeps the 21 it had, and account 3 belongs
  // to another bank and stays null.
  insert("ESTABAGENCIA",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCONTRATO, NUMCONTRHOLERIT",
         {{1, 1, 237, 900, "1", "10", Null}, {1, 1, 237, 900, "2", "20", "21"}, {1, 1, 1, 900, "3", "30", Null}});

  upgrade();

  EXPECT_EQ(rows("select NUMCONTRHOLERIT from ESTABAGENCIA where NUMEROAGENCIA = 900 order by NUMEROCONTA"),
            (Rows{"10", "21", "NULL"}));
}

TEST_P(Release_21_6_2, TheLayoutImportJoinsTheImportJobOnlyWhereThereIsOne) {
  constexpr std::string_view object = "CODIGOJOB = 3 and CODIGOJOBOBJETO = 3";

  upgrade();
  EXPECT_EQ(count("JOBOBJETO", object), 1);

  // Starts over from a database without the sample data, where there is no import job for the
  // object to join.
  startWithoutSample();
  upgrade();
  EXPECT_EQ(count("JOBOBJETO", object), 0);
}

// A check that the user had on and that goes off is told with the value it held.
TEST_P(Release_21_6_2, TheBalanceCheckStaysOnOnlyWhileAVanIsConfigured) {
  // Neither of these two checks is on: 902 holds 0 and 903 is null. Both end as 0 in the second
  // run, but only a check that was 1 is told, hence the count of 1.
  insert("CFGCONCILIACAOBANCARIA", "CODIGOEMPRESA, SEQ, VALIDARSALDO", {{1, 902, "0"}, {1, 903, Null}});
  execute("update CFGCONCILIACAOBANCARIA set VALIDARSALDO = '1' where SEQ < 900");
  insert("CONFIGURACAOVAN", "CODIGOCONFIGURACAOVAN", {{901}});
  upgrade();
  EXPECT_EQ(rows("select distinct VALIDARSALDO from CFGCONCILIACAOBANCARIA where SEQ < 900"), Rows{"1"});
  EXPECT_THAT(notices, Not(Contains(HasSubstr("VALIDARSALDO"))));

  execute("delete from CONFIGURACAOVAN");
  upgrade();
  EXPECT_EQ(rows("select distinct VALIDARSALDO from CFGCONCILIACAOBANCARIA"), Rows{"0"});
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("VALIDARSALDO: (1, 1, 1))"), HasSubstr("1 configuração(ões)"),
                                      Not(HasSubstr("902")), Not(HasSubstr("903")))));
}

// Operations 2659 and 2679 take the items of the official list; one that held another is told with it.
TEST_P(Release_21_6_2, TheSimplesOperationsTakeTheirClassificationAndTellTheOneTheyHeld) {
  // 2679 had no classification, so it is filled without being told, and the notice counts one code
  // only.
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{2659, "Operação do cliente", 20, "3.03.05"}, {2679, "Operação do cliente", 20, Null}});

  upgrade();

  EXPECT_EQ(rows("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (2659, 2679) "
                 "order by CODIGOOPERACAOFIS"),
            (Rows{"3.03.07", "3.03.08"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("2659 (era \"3.03.05\")"))));
}

// A contract number in a column that the customer widened may not fit the payslip's contract: the release stops before
// its first change, naming the agency, and keeps the payslip contract that the customer then gives it.
TEST_P(Release_21_6_2, AContractNumberLongerThanThePayslipsStopsTheReleaseBeforeItsFirstChange) {
  execute(onFirebird() ? "alter table ESTABAGENCIA alter NUMEROCONTRATO type varchar(40)"
                       : "alter table ESTABAGENCIA alter column NUMEROCONTRATO type varchar(40)");
  const std::string longNumber = "CONTRATO-BRADESCO-2021-000123456";
  // Only account 1 blocks the release: the number of account 2 fits, and account 3 has the long
  // one at a bank whose numbers are not copied.
  insert("ESTABAGENCIA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCONTRATO",
         {{1, 1, 237, 900, "1", longNumber}, {1, 1, 237, 900, "2", "CURTO"}, {1, 1, 1, 900, "3", longNumber}});

  const std::string stop = failureOf([&] { upgrade(); });

  EXPECT_THAT(stop, AllOf(HasSubstr("NUMCONTRHOLERIT"), HasSubstr("1 agência(s)"), HasSubstr("900, 1, " + longNumber)));
  // The stop must be the release's own message, not the server's error for a value that does not
  // fit.
  EXPECT_THAT(stop, testing::Not(HasSubstr("value too long")));
  EXPECT_FALSE(dm.TabelaCampoExiste("LAUDOMEDICOSST"));

  execute("update ESTABAGENCIA set NUMCONTRHOLERIT = 'BRAD-123456' where NUMEROAGENCIA = 900 and NUMEROCONTA = '1'");
  upgrade();

  // Account 1 keeps the shorter contract the customer gave it, so its long number is no longer
  // copied and nothing stops the run.
  EXPECT_EQ(rows("select NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA where NUMEROAGENCIA = 900 "
                 "order by NUMEROCONTA"),
            (Rows{longNumber + "|BRAD-123456", "CURTO|CURTO", longNumber + "|NULL"}));
}

}  // namespace
}  // namespace tests
