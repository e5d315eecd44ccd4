#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_23_3_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_23_3_0);

TEST_P(Release_23_3_0, ARunAfterOneThatWasCutOffKeepsTheImportedRows) {
  execute("create table IMPXMLSITUACAORELAC (CODIGOEMPRESA smallint not null, CODMOTAFAST varchar(2) not null)");
  insert("IMPXMLSITUACAORELAC", "CODIGOEMPRESA, CODMOTAFAST", {{1, "01"}, {1, "03"}});
  notices.clear();

  upgradeUntil("DESCANOADMISSAO");
  EXPECT_THAT(std::exchange(notices, {}),
              testing::Contains(testing::StartsWith("IMPXMLSITUACAORELAC: 2 registro(s) excluído(s)")));
  insert("IMPXMLAFASTAMENTORELAC", "CODIGOEMPRESA, IDEVENTO", {{1, "ID1"}});
  insert("IMPXMLALTCADASTRAL", "CODIGOEMPRESA, CPFTRAB, DTALTERACAO", {{1, "Ana", 2023y / 3 / 1}});
  insert("IMPXMLALTCADASTRALDEP", "CODIGOEMPRESA, CPFTRAB, DTALTERACAO, TPDEP, NMDEP, DTNASCTO",
         {{1, "Ana", 2023y / 3 / 1, "01", "Caio", 2015y / 2 / 1}});
  insert("IMPXMLSITUACAORELAC", "CODIGOEMPRESA, CODMOTAFAST, CODSITUACAO", {{1, "01", 7}});
  upgrade();

  for (const char* table :
       {"IMPXMLAFASTAMENTORELAC", "IMPXMLALTCADASTRAL", "IMPXMLALTCADASTRALDEP", "IMPXMLSITUACAORELAC"}) {
    EXPECT_EQ(count(table), 1) << table;
  }
  EXPECT_EQ(row("select CODMOTAFAST, CODSITUACAO from IMPXMLSITUACAORELAC"), "01|7");
}

TEST_P(Release_23_3_0, GivesEachIpmCodeToItsState) {
  insert("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO, CODITEMIPM",
         {{1, 901, "RS01"},
          {1, 902, "1001"},
          {1, 903, "IPM 3.1"},
          {1, 904, "Mudanca_de_Municipio"},
          {1, 905, "1054"},
          {1, 906, "01001"},
          {1, 907, "Mudanca de Municipio"},
          {1, 908, Null}});

  upgrade();
  upgrade();

  EXPECT_EQ(
      rows("select CODIGOPRODUTO, SIGLAESTADO, CODIGOIPM from PRODUTOCODITEMIPM where CODIGOPRODUTO > 900 order by 1"),
      (Rows{"901|RS|RS01", "902|AL|1001", "903|RN|IPM 3.1", "904|MG|Mudanca_de_Municipio"}));
}

TEST_P(Release_23_3_0, TheLastCorrectionHoldsOnEveryRun) {
  for (int run = 1; run <= 2; ++run) {
    upgrade();

    EXPECT_EQ(rows("select EVENTO, ORDEM from ESOCIALPRECED where ESCRITURACAO = 2 and (ORDEM in (1, 2) or ORDEM > 12) "
                   "and EVENTO <> 'R-5001' order by 2"),
              (Rows{"R-1050|1", "R-1070|2", "R-3010|13", "R-4010|14", "R-4020|15", "R-4040|16", "R-4080|17",
                    "R-4099|18", "R-9000|20"}));
    EXPECT_EQ(rows("select O.CODIGOOPERACAOFIS, O.CLASSIFOPERACAOFIS, A.CODIGOAJUSTE, A.TIPOAJUSTE, A.DATAINICIAL "
                   "from OPERACAOFIS O join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
                   "where O.CODIGOOPERACAOFIS in (1528, 74825, 74832, 74895, 75027) order by 1"),
              (Rows{"74825|Registro 1200|090005|5|2021-05-03", "74832|Registro 1200|090126|5|2012-01-01",
                    "74895|Registro 1210|14|10|2021-05-01", "75027|ANEXO 501 173|051173|7|2022-04-08"}));
  }
}

// Operation 1528 loses its line 2 of kind 5 to operation 74832: one of the customer's own code goes, told.
TEST_P(Release_23_3_0, ACustomersLine2Of1528GoesTold) {
  if (count("OPERACAOFIS", "CODIGOOPERACAOFIS = 1528") == 0)
    insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{1528, "RS", 20}});
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 1528 and SEQ = 2");
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{1528, 2, 5, 2019y / 1 / 1, 2100y / 12 / 31, "090999", "RS"}});

  upgrade();
  const std::vector<std::string> told = notices;
  upgrade();

  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 1528 and SEQ = 2"), 0);
  EXPECT_THAT(told, Contains(HasSubstr("OPERACAOFISAJUSTE: a linha 2 (tipo 5) da operação fiscal 1528, com o código "
                                       "de ajuste \"090999\", foi excluída.")));
  EXPECT_EQ(std::ranges::count_if(notices,
                                  [](const std::string& notice) { return notice.find("1528") != std::string::npos; }),
            1);
}

// The dates that the release gives lines of the customer's under the codes whose lines it closes or starts anew:
// - only the line of that code, state and sequence is closed (1870 and 18144);
// - a close neither ends a line before it starts (18327: 052128 ends on 2021-03-31) nor after the customer ended it
//   (18356: 052421 ends on 2022-09-30);
// - a new start goes only to a line still open after it (75022: 001519 starts on 2022-05-01).
// A line left as it was is named. 75022 is the release's own operation, under its text.
// The texts of two operations that the release creates.
constexpr std::string_view debito75022 =
    "Outros Débitos - valores informados no código 19 do anexo XV da GIA, por contribuinte submetido ao REF, para "
    "lançamento de débito cujo estorno tenha sido lançado por meio do código RS031413 na EFD da competência "
    "imediatamente anterior";
constexpr std::string_view transferencia74900 =
    "RS15 - Transferência do crédito controlado extra-apuração para a apuração com base na IN DRP n° 045/98, Título I, "
    "subitem 19.5.4.3.1, \"b\"";

TEST_P(Release_23_3_0, DatesOnlyTheLinesItMeansAndNeverEndsOneBeforeItStarts) {
  struct Line {
    std::int64_t operation;
    int seq;
    int kind;
    TDate start;
    TDate end;
    const char* code;
    const char* state;
    const char* after;  ///< Its start and end after the release.
  };
  constexpr TDate start = 2018y / 1 / 1;
  constexpr TDate end = 2030y / 1 / 1;
  constexpr Line lines[]{
      {1870, 1, 2, start, end, "029999", "SC", "2018-01-01|2022-12-31"},
      {1870, 2, 1, start, end, "10000043", "SC", "2018-01-01|2100-12-31"},
      {1870, 3, 2, start, end, "029999", "SC", "2018-01-01|2030-01-01"},
      {18144, 1, 7, start, end, "051408", "RS", "2018-01-01|2024-04-30"},
      {18144, 2, 7, start, end, "051408", "PR", "2018-01-01|2030-01-01"},
      {18144, 3, 7, start, end, "051409", "RS", "2018-01-01|2030-01-01"},
      {18327, 1, 7, 2021y / 6 / 1, 2100y / 12 / 31, "052128", "RS", "2021-06-01|2100-12-31"},
      // A trailing blank is no part of the code, on any server.
      {18327, 2, 7, 2020y / 1 / 1, 2100y / 12 / 31, "052128 ", "RS", "2020-01-01|2021-03-31"},
      {1862, 1, 2, start, end, "029999  ", "SC", "2018-01-01|2022-12-31"},
      {18356, 1, 7, 2020y / 1 / 1, 2021y / 12 / 31, "052421", "RS", "2020-01-01|2021-12-31"},
      {75022, 1, 2, 2021y / 5 / 1, 2021y / 12 / 31, "001519", "RS", "2021-05-01|2021-12-31"},
      {75022, 2, 2, 2021y / 5 / 1, 2100y / 12 / 31, "001519", "RS", "2022-05-01|2100-12-31"},
  };
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{1870, "SC", 16},
          {1862, "SC", 16},
          {18144, "RS", 20},
          {18327, "RS", 20},
          {18356, "RS", 20},
          {75022, debito75022, 20}});
  for (const Line& line : lines) {
    insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
           {{line.operation, line.seq, line.kind, line.start, line.end, line.code, line.state}});
  }

  upgrade();

  for (const Line& line : lines) {
    EXPECT_EQ(row(FormatSQL("select DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s and "
                            "SEQ = %s",
                            line.operation, line.seq)),
              line.after)
        << line.operation << " " << line.seq;
  }
  EXPECT_THAT(notices, Contains(HasSubstr("18327")));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFISAJUSTE: 1 linha(s) de ajuste do RS terminam antes"),
                                      HasSubstr("operação 75022, sequência 1"))));
}

// On PostgreSQL a line of the release's operation may hold an endless start or end: one that ends at '-infinity'
// ended before the new start and keeps its own, one that never ends ('infinity') takes the new start; each is named
// with the day as the database holds it.
TEST_P(Release_23_3_0, AnEndlessStartOrEndOfALineIsReadAsTheCustomerMeantIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{75022, debito75022, 20}});
  const std::string line =
      "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, "
      "SIGLAESTADO) values (75022, %d, 2, %s, %s, '001519', 'RS')";
  execute(Format(line, 1, "'-infinity'", "date '2021-12-31'"));
  execute(Format(line, 2, "'-infinity'", "'infinity'"));
  execute(Format(line, 3, "date '2021-05-01'", "'-infinity'"));

  upgrade();

  EXPECT_EQ(rows("select SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 75022 and SEQ "
                 "<= 3 order by 1"),
            (Rows{"1|-infinity|2021-12-31", "2|2022-05-01|infinity", "3|2021-05-01|-infinity"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("terminam antes do novo início"),
                                      HasSubstr("sequência 1 (de -infinity a 31/12/2021"),
                                      HasSubstr("sequência 3 (de 01/05/2021 a -infinity"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("tinham outro início"), HasSubstr("sequência 2 (início -infinity"))));
}

// The release gives the lines of some of its operations a new start. An operation of the customer's under one of the
// codes, kept as it was, keeps its lines as they are; a line of the release's operation that the customer started on
// another day takes the new start, and a notice names it with the start it had.
TEST_P(Release_23_3_0, TheNewStartsGoOnlyToTheReleasesOperationsAndTellAStartOfTheCustomers) {
  insert("OPERACAOFIS",
         "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, LANCAOPECOMPL, LANCAOUTRAOPE",
         {{74825, "Créditos extra-apuração 090005 do cliente", 20, "0", "0", "0"},
          {75022, "Minha operação 75022 de créditos", 20, "0", "0", "1"},
          {74900, transferencia74900, 20, "0", "0", "0"}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{74825, 1, 5, 2020y / 2 / 2, SemDataFinal, "090005", "RS"},
          {75022, 1, 1, 2019y / 1 / 1, SemDataFinal, "001519", "RS"},
          {74900, 1, 5, 2015y / 1 / 1, SemDataFinal, "15", "RS"}});

  // A second run finds the new start there, and tells nothing again.
  for (int run : {1, 2}) {
    notices.clear();
    upgrade();

    EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, DATAINICIAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in "
                   "(74825, 75022, 74900) order by 1, 2"),
              (Rows{"74825|1|2020-02-02", "74900|1|2021-06-01", "75022|1|2019-01-01"}))
        << "run " << run;
    EXPECT_THAT(notices, testing::Not(Contains(testing::AnyOf(HasSubstr("operação 74825, sequência"),
                                                              HasSubstr("operação 75022, sequência")))))
        << "run " << run;
    const auto told = Contains(
        "OPERACAOFISAJUSTE: 1 linha(s) de ajuste do RS tinham outro início, do cliente, e "
        "passaram ao novo: operação 74900, sequência 1 (início 01/01/2015; novo início "
        "01/06/2021).");
    if (run == 1) {
      EXPECT_THAT(notices, told);
    } else {
      EXPECT_THAT(notices, testing::Not(told));
    }
  }
}

// 051683 is valid again until 2024-04-30 from the ends that earlier releases gave it. The customer's lines of the code
// that end on another day keep their ends, those left open too, and are named.
TEST_P(Release_23_3_0, ProlongingTheApplicationsEndsLeavesTheCustomersOpenAndEndedLines) {
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{74687, 2, 7, 2021y / 1 / 2, SemDataFinal, "051683", "RS"},
          {74687, 3, 7, 2021y / 1 / 2, 9999y / 12 / 31, "051683", "RS"},
          {74687, 4, 7, 2021y / 1 / 2, 2023y / 6 / 30, "051683", "RS"}});

  upgrade();

  EXPECT_EQ(rows("select SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 74687 and SEQ > 1 order by 1"),
            (Rows{"2|2100-12-31", "3|9999-12-31", "4|2023-06-30"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFISAJUSTE: 3 registro(s) manteve(iveram) a data final"),
                                      HasSubstr("(74687, 2) sem data final, (74687, 3) até 31/12/9999, (74687, 4) até "
                                                "30/06/2023"))));
}

// The transfers take record 1210 over a classification that the customer gave the release's operation, told; an
// operation with a text of the customer's is theirs and keeps its own, named as kept.
TEST_P(Release_23_3_0, TheTransfersTakeRecord1210AndTellTheCustomersOwnClassification) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{74840, "Transferência do cliente", 20, "Transf. própria"}});
  CriarOperacaoFisAjuste(dm, 74840,
                         {.seq = 1, .kind = 5, .start = 2012y / 1 / 2, .adjustmentCode = "02", .state = "RS"});
  const std::string classifications =
      "select CODIGOOPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS "
      "where CODIGOOPERACAOFIS in (74835, 74840, 74845) order by 1";

  upgrade();
  EXPECT_EQ(rows(classifications), (Rows{"74835|Registro 1210", "74840|Transf. própria", "74845|Registro 1210"}));
  EXPECT_THAT(notices, Contains(HasSubstr("a operação fiscal 74840 já existia")));

  execute("update OPERACAOFIS set CLASSIFOPERACAOFIS = 'Transf. própria' where CODIGOOPERACAOFIS = 74835");
  notices.clear();
  upgrade();
  EXPECT_EQ(rows(classifications), (Rows{"74835|Registro 1210", "74840|Transf. própria", "74845|Registro 1210"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("74835 (era \"Transf. própria\")"))));
}

TEST_P(Release_23_3_0, TheTransfersCustomersOwnLinesKeepTheirKind) {
  // The operations as the release describes them: they are the release's, with lines of the customer's.
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{74835,
           "RS01 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. "
           "37, §2°, \"d\", 2, Nota 01, a, 1",
           20},
          {74840,
           "RS02 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. "
           "37, §2°, \"d\", 2, Nota 01, a, 2",
           20}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{74835, 2, 1, 2020y / 1 / 1, 2100y / 12 / 31, "01", "RS"},
          {74835, 3, 10, 2020y / 1 / 1, 2100y / 12 / 31, "01", "RS"},
          {74840, 1, 6, 2020y / 1 / 1, 2100y / 12 / 31, "02", "RS"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (74835, 74840, 74845) order by 1, 2"),
            (Rows{"74835|1|10", "74835|2|1", "74835|3|10", "74840|1|6", "74845|1|10"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFISAJUSTE: 2 linha(s) de transferência do RS"),
                                      HasSubstr("(74835, 2) tipo 1; (74840, 1) tipo 6"))));
}

// 27115 and 27110 stop launching another operation on every run; one that launched it before is named, and one whose
// flag is blank launched nothing.
TEST_P(Release_23_3_0, TheOperationsThatStopLaunchingAnotherAreTold) {
  struct Case {
    const char* lanca27115;
    const char* lanca27110;
    const char* told;  ///< The operations named, or none.
  };
  constexpr Case cases[]{
      {"'1'", "'0'", "27115"},
      {"' '", "'1'", "27110"},
      {"'1'", "'1'", "27115, 27110"},
      {"null", "' '", nullptr},
  };
  for (int operacao : {27115, 27110}) {
    if (count("OPERACAOFIS", FormatSQL("CODIGOOPERACAOFIS = %s", operacao)) == 0)
      insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{operacao, "ES", 20}});
  }

  for (const Case& c : cases) {
    execute(Format("update OPERACAOFIS set LANCAOUTRAOPE = %s where CODIGOOPERACAOFIS = 27115", c.lanca27115));
    execute(Format("update OPERACAOFIS set LANCAOUTRAOPE = %s where CODIGOOPERACAOFIS = 27110", c.lanca27110));
    notices.clear();

    upgrade();

    EXPECT_EQ(rows("select LANCAOUTRAOPE from OPERACAOFIS where CODIGOOPERACAOFIS in (27110, 27115)"),
              (Rows{"0", "0"}));
    std::vector<std::string> told;
    std::ranges::copy_if(notices, std::back_inserter(told),
                         [](const std::string& notice) { return notice.find("LANCAOUTRAOPE") != std::string::npos; });
    std::vector<std::string> expected;
    if (c.told != nullptr) {
      expected.push_back(
          Format("OPERACAOFIS: a(s) operação(ões) fiscal(is) %s deixou(aram) de lançar outra operação "
                 "(LANCAOUTRAOPE), como o ajuste pede; antes lançava(m).",
                 c.told));
    }
    EXPECT_EQ(told, expected) << c.lanca27115 << ", " << c.lanca27110;
  }
}

TEST_P(Release_23_3_0, NumbersTheEcfLinesOfEachPart) {
  upgrade();

  EXPECT_EQ(rows("select E.CODIGOOPERACAOFIS, O.ORDEM, E.CODIGOLANCAMENTO, E.TIPOLANCAMENTO "
                 "from ECFOPERACAOFIS E join OPERACAOFISORDEM O on O.CODIGOOPERACAOFIS = E.CODIGOOPERACAOFIS "
                 "where E.CODIGOOPERACAOFIS in (82155, 82160, 85085, 99035) order by 1"),
            (Rows{"82155|2389|91.65|A", "82160|4015|166.45|E", "85085|2391|90.50|A", "99035|3535|137.80|E"}));
}

TEST_P(Release_23_3_0, ARowOfAMissingCompanyStopsTheReleaseAndIsKept) {
  insert("FUNCPLANOSAUDEDESPESAMASTER", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET", {{901, 1, 2023y / 1 / 1}});

  EXPECT_THAT(failureOf([&] { upgrade(); }),
              HasSubstr("these rows have no parent in EMPRESA (CODIGOEMPRESA): (CODIGOEMPRESA = 901, CODIGOOUTEMP = 1, "
                        "COMPET = 2023-01-01)"));

  insert("EMPRESA", "CODIGOEMPRESA", {{901}});
  upgrade();
  EXPECT_EQ(count("FUNCPLANOSAUDEDESPESAMASTER", "CODIGOEMPRESA = 901"), 1);
}

TEST_P(Release_23_3_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{12220, 42}, {75024, 6}, {74832, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// A customer's operation kept under a code of the annexes is not linked to the release's annex; the release's own
// operation beside it is.
TEST_P(Release_23_3_0, ACustomersOperationKeptUnderACodeOfTheAnnexesGetsNoAnnexLink) {
  constexpr CustomersOperation operations[]{{75027, 20}, {75037, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, TIPOANEXO, CODIGOANEXO from ANEXORSOPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (75027, 75028, 75037) order by 1"),
            (Rows{"75028|501|517"}));
}

}  // namespace
}  // namespace tests
