#include "data/catalog.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_10_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_10_1);

TEST_P(Release_22_10_1, DeletesOnlyTheHistoryOrderOfThePayItemHistory) {
  const auto tables = {"ORDEMHISTORICO", "ORDEMHISTORICOPREDADOS"};
  for (const char* table : tables)
    insert(table, "TABELAHISTORICO, ORDEM", {{"EVENTOHISTORICOHS", 901}, {"FUNCLOCALHS", 902}});

  upgrade();

  for (const char* table : tables) {
    EXPECT_EQ(row(Format("select ORDEM from %s where ORDEM > 900", table)), "902");
    EXPECT_THAT(notices, Contains(HasSubstr(Format("%s: 1 linha(s) da ordem do histórico EVENTOHISTORICOHS", table))));
  }
}

TEST_P(Release_22_10_1, RecordsEachChangedIncidenceOnceInTheHistory) {
  constexpr const char* structure = "04.02.99.01";
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, TETOREMUN",
         {
             {30001, structure, 11, "0"},
             {30002, structure, 11, "0"},
             {30003, structure, 11, "0"},
             {30004, structure, Null, "0"},
             {30005, "04.02.99.02", 11, "0"},
         });
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, INCIDESOCIALIRRF, TETOREMUN",
         {{30001, 2020y / 1 / 1, 3, 11, "0"}, {30002, 2020y / 1 / 1, 1, 9, "0"}});

  upgrade();
  upgrade();

  const std::string month = Variant(DataAtual().year() / DataAtual().month() / 1).AsString();
  EXPECT_EQ(rows("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO > 30000 order by CODIGOEVENTO"),
            (Rows{"9", "9", "9", "NULL", "11"}));
  EXPECT_EQ(rows("select CODIGOEVENTO, SEQUENCIA, INCIDESOCIALIRRF, DATAINICIAL from EVENTOHISTORICO "
                 "where CODIGOEVENTO > 30000 order by 1, 2"),
            (Rows{"30001|3|11|2020-01-01", "30001|4|9|" + month, "30002|1|9|2020-01-01", "30003|1|9|" + month}));
}

// The pay items whose incidence changes are named with what they had; so are one that gets no new version because its
// history held incidence 9 once, and a version dated ahead that keeps another incidence, which takes over on its day.
TEST_P(Release_22_10_1, TellsEachChangedIncidenceAndTheVersionsAheadThatKeepAnother) {
  constexpr const char* structure = "04.02.99.01";
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, TETOREMUN",
         {{30001, structure, 11, "0"}, {30002, structure, 11, "0"}, {30003, structure, 12, "0"}});
  const TDate ahead = (DataAtual().year() + std::chrono::years(1)) / 1 / 1;
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, INCIDESOCIALIRRF, TETOREMUN",
         {{30002, 2020y / 1 / 1, 1, 9, "0"},
          {30002, 2021y / 1 / 1, 2, 11, "0"},
          {30003, 2020y / 1 / 1, 1, 12, "0"},
          {30003, ahead, 2, 12, "0"}});

  upgrade();

  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("EVENTO: 3 evento(s) da estrutura 04.02.99.01 passaram à incidência 9"),
                             HasSubstr("30001 (incidência 11); 30002 (incidência 11); 30003 (incidência 12)"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOHISTORICO: 1 evento(s)"), HasSubstr("sem nova versão"),
                                      HasSubstr(": 30002."))));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("EVENTOHISTORICO: 1 versão(ões)"),
                             HasSubstr(Format("evento 30003, sequência 2, de %s (incidência 12)", DateToStr(ahead))))));
  EXPECT_EQ(rows("select CODIGOEVENTO, SEQUENCIA, INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO > 30000 "
                 "order by 1, 2"),
            (Rows{"30001|1|9", "30002|1|9", "30002|2|11", "30003|1|12", "30003|2|12", "30003|3|9"}));

  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("incidência 9"))));
}

// The new history row is the pay item as it stands: each value in its own column, also among the many of one type.
TEST_P(Release_22_10_1, TheHistoryRowHoldsEachValueOfThePayItemInItsOwnColumn) {
  insert("EVENTO",
         "CODIGOEVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, "
         "INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, CODIGOEVENTOESOCIALDOMESTMEI, CODIGOUSUARIO, TETOREMUN",
         {{30001, "04.02.99.01", 11, "Gratificação de função", 2, 1201, 21, 22, 23, 1202, 24, "1"}});

  upgrade();

  // What marks the change is the history's own.
  const host::Names ofTheChange{"DATAINICIAL",           "SEQUENCIA",       "INCIDESOCIALIRRF", "TIPOALTERACAOESOCIAL",
                                "EVENTOMOTIVOALTERACAO", "ALTERACAOESOCIAL"};
  const host::Catalog catalog(nDMConexao.Conexao());
  host::Names shared;
  for (const host::Column& column : catalog.columns("EVENTOHISTORICO")) {
    if (host::findNamed(catalog.columns("EVENTO"), column.name) && !host::contains(ofTheChange, column.name))
      shared.push_back(column.name);
  }
  ASSERT_THAT(shared, testing::Contains("INCIDESOCIALFGTS"));
  const std::string columns = Join(shared, ", ");
  EXPECT_EQ(row(Format("select %s from EVENTOHISTORICO where CODIGOEVENTO = 30001", columns)),
            row(Format("select %s from EVENTO where CODIGOEVENTO = 30001", columns)))
      << columns;
}

// A pay item whose last version already holds the highest number that the column takes cannot get one after it: the
// step stops before it changes anything, naming that version, and goes on once it is renumbered. A version of an item
// that gets none (another structure) may hold that number.
TEST_P(Release_22_10_1, AVersionAtTheLimitOfItsNumberStopsTheStepNamingIt) {
  constexpr const char* structure = "04.02.99.01";
  const bool small = dm.TipoDoCampo("EVENTOHISTORICO", "SEQUENCIA")->type == TFieldType::Smallint;
  const std::int64_t limit = small ? 32767 : 2147483647;
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, TETOREMUN",
         {{30001, structure, 11, "0"}, {30002, structure, 11, "0"}, {30005, "04.02.99.02", 11, "0"}});
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, INCIDESOCIALIRRF, TETOREMUN",
         {{30001, 2020y / 1 / 1, limit, 11, "0"},
          {30002, 2020y / 1 / 1, 1, 11, "0"},
          {30005, 2020y / 1 / 1, limit, 11, "0"}});
  insert("ORDEMHISTORICO", "TABELAHISTORICO, ORDEM", {{"EVENTOHISTORICOHS", 901}});

  EXPECT_THAT([&] { upgrade(); },
              testing::ThrowsMessage<Exception>(testing::AllOf(
                  HasSubstr("EVENTOHISTORICO: 1 versão(ões) de evento"), HasSubstr("1 registro(s) já chegam lá"),
                  HasSubstr(Format("(30001, 2020-01-01, %d)", limit)), testing::Not(HasSubstr("30005")))));
  EXPECT_EQ(count("ORDEMHISTORICO", "ORDEM = 901"), 1);
  EXPECT_EQ(count("EVENTOHISTORICO", "CODIGOEVENTO = 30002"), 1);

  execute("update EVENTOHISTORICO set SEQUENCIA = 7 where CODIGOEVENTO = 30001");
  upgrade();

  EXPECT_EQ(rows("select CODIGOEVENTO, SEQUENCIA from EVENTOHISTORICO where CODIGOEVENTO in (30001, 30002) "
                 "order by 1, 2"),
            (Rows{"30001|7", "30001|8", "30002|1", "30002|2"}));
}

}  // namespace
}  // namespace tests
