#include "platform/notices.h"
#include "support/release_test.h"

namespace tests {
namespace {

class Release_21_9_0 : public ReleaseTest {
 protected:
  /// One report. Risk factor A stands in three rows, of which only the later two have a complement or a responsible.
  static void insertReport() {
    const TDate day = 2021y / 6 / 1;
    const std::string key = "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, ";
    insert("CARGO", "CODIGOCARGO", {{901}, {902}});
    insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB",
           {{1, 91, "Forno"}, {1, 92, "Estoque"}, {1, 93, "Loja"}});
    insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{"A", "Calor"}, {"B", "Ruído"}});
    insert("CADASTROEPI", "CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI",
           {{1, 71, "Luva"}, {1, 72, "Avental"}, {1, 73, "Bota"}});
    insert("ATIVTRABALHO", "CODIGOATIVTRAB", {{901}});
    insert("LAUDOMEDICOSST", key + "CODIGOFATORRISCO, SEQ, OBSREGAMB, TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC",
           {{1, day, 1, 91, 901, "A", 1, "primeira", 1, 1, 1},
            {1, day, 1, 91, 902, "A", 1, "segunda", 1, 1, 1},
            {1, day, 1, 92, 901, "A", 2, "terceira", 1, 1, 1},
            {1, day, 1, 91, 902, "B", 3, "única", 1, 1, 1}});
    insert("LAUDOMEDICOSSTEPI", key + "CODIGOFATORRISCO, SEQ, SEQEPI, CODIGOEPI, EPIEFICAZ",
           {{1, day, 1, 91, 901, "A", 1, 1, 71, "1"},
            {1, day, 1, 91, 902, "A", 1, 1, 72, "1"},
            {1, day, 1, 91, 902, "A", 1, 2, 71, "1"},
            {1, day, 1, 92, 901, "A", 2, 1, 73, "0"},
            {1, day, 1, 91, 902, "B", 3, 5, 71, "1"}});
    insert("LAUDOMEDICOSSTEPICOMPL", key + "CODIGOFATORRISCO, SEQ, HIGIENIZACAO",
           {{1, day, 1, 91, 902, "A", 1, "1"}, {1, day, 1, 92, 901, "A", 2, "0"}});
    insert("LAUDOMEDICOSSTRESPONSAVEL", key + "CODIGOFATORRISCO, SEQ, SEQRESPONSAVEL, RESPONSAVEL, CODIGOFUNCCONTR",
           {{1, day, 1, 91, 902, "A", 1, 1, 1, 1}, {1, day, 1, 92, 901, "A", 2, 1, 1, 2}});
    insert("LAUDOMEDICOSSTATIV", key + "CODIGOATIVTRAB", {{1, day, 1, 93, 901, 901}, {1, day, 1, 93, 902, 901}});
  }

  void expectRestructuredReport() {
    EXPECT_EQ(rows("select CODIGOAMBIENTETRAB from LAUDOMEDICOSSTAMBIENTE order by 1"), (Rows{"91", "92", "93"}));
    EXPECT_EQ(rows("select CODIGOAMBIENTETRAB, CODIGOCARGO from LAUDOMEDICOSSTAMBCARGO order by 1, 2"),
              (Rows{"91|901", "91|902", "92|901"}));
    EXPECT_EQ(rows("select CODIGOAMBIENTETRAB, CODIGOFATORRISCO from LAUDOMEDICOSSTAMBFATRISCO order by 1, 2"),
              (Rows{"91|A", "91|B", "92|A"}));
    EXPECT_EQ(rows("select CODIGOFATORRISCO, SEQ, OBSREGAMB from LAUDOMEDICOSST order by 1"),
              (Rows{"A|1|primeira", "B|3|única"}));
    EXPECT_EQ(rows("select CODIGOFATORRISCO, SEQ, SEQEPI, CODIGOEPI from LAUDOMEDICOSSTEPI order by 1, 3"),
              (Rows{"A|1|1|71", "A|1|2|72", "A|1|3|73", "B|3|5|71"}));
    EXPECT_EQ(row("select SEQ, HIGIENIZACAO from LAUDOMEDICOSSTEPICOMPL"), "1|1");
    EXPECT_EQ(rows("select SEQ, SEQRESPONSAVEL, CODIGOFUNCCONTR from LAUDOMEDICOSSTRESPONSAVEL order by 2"),
              (Rows{"1|1|1", "1|2|2"}));

    execute("delete from LAUDOMEDICOSST");
    EXPECT_EQ(count("LAUDOMEDICOSSTEPI") + count("LAUDOMEDICOSSTEPICOMPL") + count("LAUDOMEDICOSSTRESPONSAVEL"), 0);
  }
};
ON_BOTH_SERVERS(Release_21_9_0);

// The sample's service 1 has incidence 0 as well.
TEST_P(Release_21_9_0, ServicesOfTheRetiredIncomeTaxIncidenceTakeItsSuccessorAndAreTold) {
  insert("SERVICOTERC", "CODIGOSERVICO, INCIDESOCIALIRRF", {{901, 0}, {902, 11}, {903, Null}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOSERVICO, INCIDESOCIALIRRF from SERVICOTERC where CODIGOSERVICO in (1, 901, 902, 903) "
                 "order by 1"),
            (Rows{"1|9", "901|9", "902|11", "903|NULL"}));
  EXPECT_THAT(notices, Contains("SERVICOTERC: 2 serviço(s) tinham a incidência 0 do IRRF no eSocial, que deixou de "
                                "existir, e passaram à incidência 9 (CODIGOSERVICO: 1, 901)."));

  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("SERVICOTERC:"))));
}

TEST_P(Release_21_9_0, AReportKeepsItsEnvironmentsPositionsAndLines) {
  insertReport();

  upgrade();

  // The glove of the second row of factor A is the first row's already: it goes, told. The lines that move to the
  // first row are named with the row they came from; those that were the first row's are not.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("LAUDOMEDICOSSTEPI: 1 linha(s) de um laudo reunido a outro"),
                                      HasSubstr("(1, 2021-06-01, 1, A, 1, 91, 902, 2)"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("LAUDOMEDICOSSTEPI: 2 linha(s) de um laudo reunido a outro passaram "
                                                "à linha que fica"),
                                      HasSubstr("(1, 2021-06-01, 1, A, 1, 91, 902, 1) para SEQ 1, ambiente 91, cargo "
                                                "901, SEQEPI 2; (1, 2021-06-01, 1, A, 2, 92, 901, 1) para SEQ 1, "
                                                "ambiente 91, cargo 901, SEQEPI 3"))));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("LAUDOMEDICOSSTEPICOMPL: 1 linha(s) de um laudo reunido a outro "
                                       "passaram"),
                             HasSubstr("(1, 2021-06-01, 1, A, 1, 91, 902) para SEQ 1, ambiente 91, cargo 901"))));
  // The third row's complement says otherwise than the one that the first row now has: it goes, named with what it
  // held.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("LAUDOMEDICOSSTEPICOMPL: 1 linha(s) de um laudo reunido a outro foram "
                                                "excluídas, e diziam outra coisa que a linha que fica"),
                                      HasSubstr("(1, 2021-06-01, 1, A, 2, 92, 901) com EPIINVIABTEC vazio"),
                                      HasSubstr("HIGIENIZACAO 0"))));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("LAUDOMEDICOSSTEPICOMPL: 1 linha(s) de um laudo reunido a outro "
                                                       "foram excluídas por repetir"))));
  EXPECT_THAT(notices,
              Contains(HasSubstr("LAUDOMEDICOSSTRESPONSAVEL: 2 linha(s) de um laudo reunido a outro passaram")));
  expectRestructuredReport();
}

TEST_P(Release_21_9_0, AReportEndsTheSameWhenTheReleaseIsCutOffOnTheWay) {
  insertReport();

  for (const char* statement :
       {"LAUDOMEDICOSSTEPICOMPL drop", "LAUDOMEDICOSSTRESPONSAVEL drop", "delete from LAUDOMEDICOSST where",
        "add constraint PKLAUDOMEDICOSST ", "add constraint FKLAUDOMEDICOSSTEPISST"}) {
    upgradeUntil(statement);
  }
  upgrade();
  upgrade();

  expectRestructuredReport();
}

TEST_P(Release_21_9_0, TheLinesOfManyReportsGoToTheRowThatStays) {
  // Each report names factor A for two positions, under a number of its own. The row that stays is that of 901, or,
  // on odd reports, that of 902, whose number is the lower there. It lacks a line on every third report, and the
  // other row, which gives it its line, on every fifth.
  insert("CARGO", "CODIGOCARGO", {{901}, {902}});
  insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB", {{1, 91, "Forno"}});
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{"A", "Calor"}});
  insert("CADASTROEPI", "CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI", {{1, 71, "Luva"}, {1, 72, "Avental"}});
  std::vector<std::vector<Variant>> reports;
  std::vector<std::vector<Variant>> lines;
  Rows moved;
  for (int n = 0; n < 600; ++n) {
    const TDate day{std::chrono::sys_days{2000y / 1 / 1} + std::chrono::days{n}};
    const int seq = n % 4 + 1;
    const int stays = n % 2 == 0 ? 901 : 902;
    const int goes = 1803 - stays;
    const bool kept = n % 3 != 0;
    const bool given = n % 5 != 0;
    reports.push_back({1, day, 1, 91, stays, "A", seq, 1, 1, 1});
    reports.push_back({1, day, 1, 91, goes, "A", seq + n % 2, 1, 1, 1});
    if (kept) lines.push_back({1, day, 1, 91, stays, "A", seq, 1, 71, "1"});
    if (given) lines.push_back({1, day, 1, 91, goes, "A", seq + n % 2, 1, 72, "1"});
    const std::string report = Format("%s|%d", Variant(day).AsString(), seq);
    if (kept) moved.push_back(report + "|1|71");
    if (given) moved.push_back(Format("%s|%d|72", report, kept ? 2 : 1));
  }
  const std::string key =
      "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, CODIGOFATORRISCO, SEQ";
  insert("LAUDOMEDICOSST", key + ", TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC", reports);
  insert("LAUDOMEDICOSSTEPI", key + ", SEQEPI, CODIGOEPI, EPIEFICAZ", lines);

  upgrade();

  EXPECT_EQ(count("LAUDOMEDICOSST"), 600);
  EXPECT_EQ(rows("select DATALAUDO, SEQ, SEQEPI, CODIGOEPI from LAUDOMEDICOSSTEPI order by DATALAUDO, SEQEPI"), moved);
  // Only the lines of the rows that went are counted as moved.
  EXPECT_THAT(notices, Contains(HasSubstr("LAUDOMEDICOSSTEPI: 480 linha(s) de um laudo reunido a outro passaram")));
}

TEST_P(Release_21_9_0, TheUserIsToldOfTheRepeatedRowsThatMeasuredOtherwise) {
  // The row that stays for a factor is the first by SEQ, environment and position. Of A, the row of 92 measured the
  // same and that of 93 otherwise; of B, the row of position 902 describes what the first leaves empty; of C, the row
  // of 92 describes a factor that the first leaves empty, and the row of 93 leaves it empty too.
  const TDate day = 2021y / 6 / 1;
  insert("CARGO", "CODIGOCARGO", {{901}, {902}});
  insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB",
         {{1, 91, "Forno"}, {1, 92, "Estoque"}, {1, 93, "Loja"}});
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{"A", "Ruído"}, {"B", "Calor"}, {"C", "Poeira"}});
  insert("LAUDOMEDICOSST",
         "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, CODIGOFATORRISCO, SEQ, "
         "TIPOAVALIACAO, INTENSCONCENT, OBSREGAMB, DESCRICAOFATORRISCO, UTILIZAEPI, MEDIDAPROTECAOEPC",
         {{1, day, 1, 91, 901, "A", 1, 1, 85, Null, Null, 1, 1},
          {1, day, 1, 92, 901, "A", 1, 1, 85, Null, Null, 1, 1},
          {1, day, 1, 93, 901, "A", 2, 1, 70.5, Null, Null, 1, 1},
          {1, day, 1, 91, 902, "B", 1, 1, Null, "forno aberto", Null, 1, 1},
          {1, day, 1, 91, 901, "B", 1, 1, Null, Null, Null, 1, 1},
          {1, day, 1, 92, 901, "C", 1, 1, Null, Null, "sílica", 1, 1},
          {1, day, 1, 91, 901, "C", 1, 1, Null, Null, Null, 1, 1},
          {1, day, 1, 93, 901, "C", 1, 1, Null, Null, Null, 1, 1}});

  // The sample's service of the retired income-tax incidence would be told first, and its PPP settings of 1990 after.
  execute("update SERVICOTERC set INCIDESOCIALIRRF = 9 where INCIDESOCIALIRRF = 0");
  execute("delete from CFGPPPSST");

  // The statements until the notice of the rows that go; the lines' environments are told before it.
  std::vector<std::string> untilNotice;
  bool told = false;
  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto previous = connection.OnStatement;
  connection.OnStatement = [&](std::string_view sql) {
    if (!told) untilNotice.emplace_back(sql);
    if (previous) previous(sql);
  };
  host::notices::onNotice(
      [&](std::string_view notice) { told = told || notice.starts_with("LAUDOMEDICOSST: o laudo"); });
  upgrade();
  connection.OnStatement = previous;
  host::notices::onNotice({});

  EXPECT_EQ(rows("select CODIGOFATORRISCO, SEQ, INTENSCONCENT, OBSREGAMB, DESCRICAOFATORRISCO from LAUDOMEDICOSST "
                 "order by 1"),
            (Rows{"A|1|85|NULL|NULL", "B|1|NULL|NULL|NULL", "C|1|NULL|NULL|NULL"}));
  // Told before the rows go for good: a run killed after the commit would find nothing left to tell.
  const auto deletion = std::ranges::find_if(
      untilNotice, [](const std::string& sql) { return sql.starts_with("delete from LAUDOMEDICOSST"); });
  ASSERT_NE(deletion, untilNotice.end());
  EXPECT_EQ(std::find(deletion, untilNotice.end(), "commit"), untilNotice.end());
  constexpr std::string_view key =
      "(CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, CODIGOFATORRISCO, SEQ: ";
  EXPECT_EQ(
      notices,
      (Rows{Format("LAUDOMEDICOSST: as linhas de LAUDOMEDICOSST deixam o ambiente (CODIGOAMBIENTETRAB) e o cargo "
                   "(CODIGOCARGO), que ficam nos ambientes e cargos do laudo (LAUDOMEDICOSSTAMBIENTE, "
                   "LAUDOMEDICOSSTAMBCARGO); 8 linha(s) %s(1, 2021-06-01, 1, 91, 901, A, 1), (1, 2021-06-01, 1, "
                   "91, 901, B, 1), (1, 2021-06-01, 1, 91, 901, C, 1), (1, 2021-06-01, 1, 91, 902, B, 1), (1, "
                   "2021-06-01, 1, 92, 901, A, 1), (1, 2021-06-01, 1, 92, 901, C, 1), (1, 2021-06-01, 1, 93, 901, "
                   "A, 2), (1, 2021-06-01, 1, 93, 901, C, 1)).",
                   key),
            Format("LAUDOMEDICOSST: o laudo passa a ter uma linha por fator de risco, a primeira por SEQ, "
                   "ambiente e cargo; excluídas 5 linha(s) repetida(s) %s(1, 2021-06-01, 1, 91, 902, B, 1), (1, "
                   "2021-06-01, 1, 92, 901, A, 1), (1, 2021-06-01, 1, 92, 901, C, 1), (1, 2021-06-01, 1, 93, 901, "
                   "A, 2), (1, 2021-06-01, 1, 93, 901, C, 1)), 3 delas com outros valores: empresa 1, "
                   "estabelecimento 1, laudo 2021-06-01, fator A, SEQ 2, ambiente 93, cargo 901; empresa 1, "
                   "estabelecimento 1, laudo 2021-06-01, fator B, SEQ 1, ambiente 91, cargo 902; empresa 1, "
                   "estabelecimento 1, laudo 2021-06-01, fator C, SEQ 1, ambiente 92, cargo 901.",
                   key),
            "JOBCONFIGSERVICO.EHXMLANTIGO: o campo foi excluído com o valor de 1 registro(s) "
            "(CODIGOJOBCONFIGSERVICO: 1)."}));
}

TEST_P(Release_21_9_0, ExposureDataKeepsOneRowForEachNewKey) {
  const TDate day = 2021y / 6 / 1;
  insert("ESOCIALDADOSS2240",
         "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOFUNCCONTR, CODIGOCARGO, CODIGOAMBIENTETRAB, "
         "DATALAUDO, CODIGOFATORRISCO, SEQ",
         {{1, 1, 1, 1, 1, 1, day, "A", 2},
          {1, 1, 1, 1, 1, 1, day, "B", 1},
          {1, 1, 1, 1, 1, 1, day, "C", 1},
          {1, 1, 1, 2, 1, 1, day, "C", 3}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOFUNCCONTR from ESOCIALDADOSS2240 order by 1"), (Rows{"1", "2"}));
}

// A setting whose start moves is told; one that keeps it, beside one of the new date, is not.
TEST_P(Release_21_9_0, ACompanyWithBothPppDatesDoesNotHoldBackTheOthers) {
  insert("EMPRESA", "CODIGOEMPRESA", {{901}, {902}});
  insert("CFGPPPSST",
         "CODIGOEMPRESA, DATAINICIOPPPSST, UTILIZAPPPSST, TIPOINTEGRACAOSST, SOFTWARETERCEIROSST, POSSUIPCMSO",
         {{901, 1900y / 1 / 1, 0, 0, 0, 1}, {901, 1990y / 1 / 1, 1, 0, 0, 1}, {902, 1990y / 1 / 1, 1, 0, 0, 1}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEMPRESA, DATAINICIOPPPSST from CFGPPPSST where CODIGOEMPRESA > 900 order by 1, 2"),
            (Rows{"901|1900-01-01", "901|1990-01-01", "902|1900-01-01"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("CFGPPPSST:"), HasSubstr("(902, 1990-01-01)"), Not(HasSubstr("(901,")))));
}

TEST_P(Release_21_9_0, QuotasSurviveTheirNewTypeAndOnlyTheThirdAdjustmentRowCloses) {
  insert("SOCIO", "CODIGOEMPRESA, CODIGOSOCIO, QUANTCOTAS", {{1, 901, 2000000000}});
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{18144, "Crédito", 16}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
         {{18144, 1, 1, 2018y / 1 / 1, 2100y / 12 / 31}, {18144, 3, 6, 2018y / 1 / 1, 2100y / 12 / 31}});

  upgrade();

  EXPECT_EQ(row("select QUANTCOTAS from SOCIO where CODIGOSOCIO = 901"), "2000000000");
  EXPECT_EQ(rows("select SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18144 order by 1"),
            (Rows{"1|2100-12-31", "3|2021-12-31"}));
}

// The official name goes over the one that the customer wrote, and the notice keeps the old; the name as the
// application shipped it goes without a word, and one that reads right already is not touched.
TEST_P(Release_21_9_0, EmbuDasArtesTakesItsOfficialNameAndTheNoticeKeepsTheCustomersOwn) {
  const std::string embu = "select NOMEMUNIC from MUNICIPIO where CODIGORAIS = 3515004";
  const auto municipios = Contains(HasSubstr("MUNICIPIO"));

  upgrade();
  EXPECT_EQ(row(embu), "Embu das Artes");
  EXPECT_THAT(notices, testing::Not(municipios));

  execute("update MUNICIPIO set NOMEMUNIC = 'Embu - filial Ação' where CODIGORAIS = 3515004");
  notices.clear();
  upgrade();
  EXPECT_EQ(row(embu), "Embu das Artes");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("MUNICIPIO"), HasSubstr("3515004"), HasSubstr("Embu - filial Ação"))));

  notices.clear();
  upgrade();
  EXPECT_THAT(notices, testing::Not(municipios));
}

}  // namespace
}  // namespace tests
