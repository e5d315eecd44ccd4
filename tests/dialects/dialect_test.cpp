/*
 * Checks the SQL written for Oracle and SQL Server without either server. The fixtures create
 * three small tables through a recording connection, and schemaChangesOf runs a piece of work and
 * returns the schema changes it sent. The schema carries over from step to step within a test, so
 * the order of the calls matters. The last tests call the escape translation and the error
 * classification directly.
 */
#include <gmock/gmock.h>

#include "data/escapes.h"
#include "dialects/recording_connection.h"
#include "host/sql.h"
#include "host/text.h"
#include "servers/oracle/oracle.h"
#include "servers/sqlserver/sqlserver.h"

namespace tests {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

class RecordedSchema : public testing::Test {
 protected:
  explicit RecordedSchema(TTipoCon kind) : connection(kind) {
    // The tables are alike: ID is the key, PAI takes nulls and NOME does not. The tests on unique
    // keys depend on that difference.
    for (const char* table : {"A", "B", "C"}) {
      dm.CTIniciar(table);
      dm.CTCampo("ID", Integer, NotNull);
      dm.CTCampo("PAI", Integer);
      dm.CTCampo("NOME", Char(10), NotNull);
      dm.CTFinalizar("ID");
    }
  }

  host::Statements schemaChangesOf(const std::function<void()>& work) {
    // Discards what was sent earlier, such as the fixture's own create table statements.
    connection.takeSent();
    work();
    host::Statements sent = connection.takeSent();
    std::erase_if(sent, [](const std::string& sql) {
      return !SchemaModel::changesSchema(skeletonOf(sql)) || sql.starts_with("create table DBMIG_");
    });
    return sent;
  }

  // Declared before dm, so it is built first and destroyed last, and is there for as long as dm
  // is.
  RecordingConnection connection;
  TnDMConvBase dm;
};

struct OracleSchema : RecordedSchema {
  OracleSchema() : RecordedSchema(TTipoCon::Oracle) {}
};

struct SQLServerSchema : RecordedSchema {
  SQLServerSchema() : RecordedSchema(TTipoCon::SQLServer) {}
};

TEST_F(OracleSchema, AnIndexThatIsThereUnderAnotherNameIsEnoughUnlessItLacksUniqueness) {
  dm.CriarIndice("IXPAI", "A", Asc, "PAI");
  // The primary key already indexes ID, so nothing is sent, although the order asked for is
  // descending.
  EXPECT_THAT(schemaChangesOf([&] { dm.CriarIndice("IXID", "A", Desc, "ID"); }), IsEmpty());
  // IXPAI covers PAI but allows duplicates, so it cannot pass for the unique index.
  EXPECT_THROW(dm.CriarIndiceUnico("UNPAI", "A", Asc, "PAI"), EDatabaseError);
}

TEST_F(OracleSchema, AChangeThatIsRefusedAtOnceIsNotLeftPending) {
  EXPECT_THROW(dm.CriarCampo("FALTA", "NOVO", Integer, {.notNull = true}), EDatabaseError);
  const host::Statements sent = connection.takeSent();
  // The order matters: a rollback after the delete would bring the pending entry back.
  EXPECT_THAT(host::Statements(sent.end() - 2, sent.end()), ElementsAre("rollback", "delete from DBMIG_PENDENTE"));
}

TEST_F(OracleSchema, ALongTextIsCutBetweenCharacters) {
  // In UTF-8 ç takes two bytes, so 3999 letters and ç make 4001. A cut at Oracle's 4000 bytes
  // would split the ç, so the first piece ends before it.
  const std::string start(3999, 'a');
  EXPECT_EQ(ValorParaSQL(start + "ção"), "to_clob('" + start + "') || to_clob('ção')");
}

TEST_F(SQLServerSchema, AUniqueKeyTakesManyNullsAlsoWhenItsColumnTurnsNullableLater) {
  // SQL Server counts two nulls as equal in a unique key, hence the filtered index. ID takes no
  // nulls, so the filter names PAI alone.
  EXPECT_THAT(schemaChangesOf([&] { dm.CriarCONSTRAINTSUnico("UNPAI", "A", "ID, PAI"); }),
              ElementsAre("create unique index UNPAI on A (ID, PAI) where PAI is not null"));
  EXPECT_EQ(schemaChangesOf([&] { dm.MudarNomeCampo("A", "PAI", "MAE"); }).back(),
            "create unique index UNPAI on A (ID, MAE) where MAE is not null");

  // NOME takes no nulls yet, so the key starts as a plain constraint. It has to go before the
  // column is altered, since it depends on it, and comes back as a filtered index.
  dm.CriarCONSTRAINTSUnico("UNNOME", "B", "NOME");
  EXPECT_THAT(schemaChangesOf([&] { dm.MudarNotNullCampo("B", "NOME", {.allowNull = true}); }),
              ElementsAre("alter table B drop constraint UNNOME", "alter table B alter column NOME char(10) null",
                          "create unique index UNNOME on B (NOME) where NOME is not null"));
}

TEST_F(SQLServerSchema, AnIndexedColumnCanBecomeThePrimaryKey) {
  // PAI takes nulls and a primary key column cannot, so the column must change while IXPAI rests
  // on it; the index has to be there again afterwards.
  dm.CriarIndice("IXPAI", "A", Asc, "PAI");
  dm.DeletarPRIMARYKEY("A");
  dm.CriarPRIMARYKEY("A", "PAI");
  EXPECT_TRUE(dm.PRIMARYKEYExiste("A", "PAI") && dm.INDICEExiste("IXPAI"));
}

TEST_F(SQLServerSchema, ASecondCascadePathRefusesInstead) {
  const auto link = [&](const char* child, const char* parent) {
    const std::string name = Format("FK%s%s", child, parent);
    return schemaChangesOf([&] { dm.CriarCONSTRAINTS(child, name, "PAI", parent, "ID", {.onDelete = Cascade}); });
  };
  EXPECT_THAT(link("C", "A"), ElementsAre(EndsWith("on delete cascade")));
  EXPECT_THAT(link("C", "B"), ElementsAre(EndsWith("on delete cascade")));
  // With C to A and C to B in place, a cascade here would let a delete in A reach C both directly
  // and through B, which SQL Server refuses. The key is therefore made without it.
  EXPECT_THAT(link("B", "A"), ElementsAre(EndsWith("references A (ID)")));
  // Asking again sends nothing, even though the key in place lacks the cascade asked for.
  EXPECT_THAT(link("B", "A"), IsEmpty());
}

TEST_F(SQLServerSchema, ABackslashAtTheEndOfALineStays) {
  // SQL Server drops a backslash and the line break after it from a literal. Both are therefore
  // written twice: the second backslash and the first break vanish, and one of each remains.
  EXPECT_EQ(ValorParaSQL("C:\\\r\nD:\\\n'"), "N'C:\\\\\r\n\r\nD:\\\\\n\n'''");
}

TEST(Dialects, EscapeFunctions) {
  // The parentheses keep an amount whole: for N = 2, 12 * (N + 1) is 36 months, where 12 * N + 1
  // would be 25. Oracle numbers rows before it sorts them, so the limit goes around the ordered
  // query; in SQL Server, top has to follow DISTINCT.
  const struct {
    const char* given;
    const char* oracle;
    const char* sqlServer;
  } cases[]{
      {"{LOCATE('a', NOME)}", "instr(NOME, 'a')", "charindex('a', NOME)"},
      {"{LEFT(NOME, 2)}", "substr(NOME, 1, 2)", "substring(NOME, 1, 2)"},
      {"{TIMESTAMPADD(DAY, 1 - {EXTRACT(DAY, D)}, D)}", "(D + (1 - extract(DAY from D)))",
       "dateadd(DAY, 1 - datepart(DAY, D), D)"},
      {"{TIMESTAMPADD(YEAR, N + 1, D)}", "add_months(D, 12 * (N + 1))", "dateadd(YEAR, N + 1, D)"},
      {"SELECT DISTINCT A from T order by A {LIMIT(1)}",
       "select * from (SELECT DISTINCT A from T order by A) where rownum <= 1",
       "SELECT DISTINCT top 1 A from T order by A"},
  };
  for (const auto& [given, oracle, sqlServer] : cases) {
    EXPECT_EQ(host::translateEscapes(given, host::oracle::dialect()), oracle);
    EXPECT_EQ(host::translateEscapes(given, host::sqlserver::dialect()), sqlServer);
  }
}

TEST(Dialects, AMissingObjectIsToleratedOnlyInADrop) {
  // The classifier is given the statement along with the error, because the same code is harmless
  // when the object was to be dropped anyway and a real failure in a delete.
  const auto oracle = host::oracle::profile().errorKind;
  EXPECT_EQ(oracle({"42S02", 942}, "drop table T"), neCannotDrop);
  EXPECT_EQ(oracle({"42S02", 942}, "delete from T"), std::nullopt);
  const auto sqlServer = host::sqlserver::profile().errorKind;
  // Both statements start with alter table, so the first words do not settle it: dropping the
  // column counts as a drop, altering it does not.
  EXPECT_EQ(sqlServer({"42000", 5074}, "alter table T drop column A"), neCannotDrop);
  EXPECT_EQ(sqlServer({"42000", 5074}, "alter table T alter column A bigint null"), std::nullopt);
}

}  // namespace
}  // namespace tests
