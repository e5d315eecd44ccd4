#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class IndexEntryTrials : public DatabaseTest {};
INSTANTIATE_TEST_SUITE_P(, IndexEntryTrials, testing::Values(TTipoCon::Firebird), tests::serverName);

/// A column made wider under an index: the columns of the table before and after, the index's fields, the column and
/// its new type, and whether the answer is sure without making a table and an index on the server.
struct Widened {
  const char* before;
  const char* after;
  const char* fields;
  const char* column;
  TipoCampo type;
  bool sureAtOnce;
};

// Whether an index still fits once a column is wider is the server's word: the dialect's answer is what the server does
// with the wider table, near the server's limit, with entries in groups (several columns) and in a collation of its
// own. Only an entry that fits by far goes unasked: asking makes and drops a table and an index, dozens of pages
// written.
TEST_P(IndexEntryTrials, TheAnswerIsTheServersAndOnlyASureFitGoesUnasked) {
  constexpr std::array cases{
      Widened{"A integer, B integer, C varchar(30) character set utf8",
              "A integer, B integer, C varchar(60) character "
              "set utf8",
              "A, B, C", "C", Varchar(60), true},
      Widened{"A varchar(100) character set utf8", "A varchar(490) character set utf8", "A", "A", Varchar(490), true},
      Widened{"A integer, B varchar(100) character set octets", "A integer, B varchar(1500) character set octets",
              "A, B", "B", Varchar(1500), true},
      Widened{"A varchar(100) character set utf8", "A varchar(505) character set utf8", "A", "A", Varchar(505), false},
      Widened{"A varchar(100) character set utf8", "A varchar(520) character set utf8", "A", "A", Varchar(520), false},
      // 1920 bytes of text, but in groups of four with a byte each.
      Widened{"A varchar(240) character set utf8, B varchar(100) character set utf8",
              "A varchar(240) character set utf8, B varchar(240) character set utf8", "A, B", "B", Varchar(240), false},
      // 1600 bytes of text, whose entry the collation makes longer.
      Widened{"A varchar(100) character set utf8 collate unicode_ci_ai",
              "A varchar(400) character set utf8 collate unicode_ci_ai", "A", "A", Varchar(400), false},
  };
  TnSQLConnection& connection = nDMConexao.Conexao();
  for (const Widened& widened : cases) {
    SCOPED_TRACE(widened.after);
    execute(Format("create table CLIENTE (%s)", widened.before));
    host::Names fields;
    for (const std::string& field : Split(widened.fields, ',')) fields.emplace_back(Trim(field));
    std::vector<std::string> told;
    connection.OnStatement = [&](std::string_view sql) { told.emplace_back(sql); };
    const bool fits =
        connection.Dialect().indexFitsAfterRetype(connection, "CLIENTE", fields, widened.column, widened.type);
    connection.OnStatement = {};

    execute(Format("create table LARGO (%s)", widened.after));
    bool made = true;
    try {
      execute(Format("create index LARGO_IX on LARGO (%s)", widened.fields));
    } catch (const EDatabaseError& error) {
      EXPECT_THAT(error.what(), HasSubstr("key size"));
      made = false;
    }
    EXPECT_EQ(fits, made);
    EXPECT_EQ(std::ranges::none_of(told, [](const std::string& sql) { return sql.starts_with("create table"); }),
              widened.sureAtOnce);
    EXPECT_EQ(count("RDB$RELATIONS", "RDB$RELATION_NAME = 'DBMIG_PROVA_INDICE'"), 0);
    execute("drop table LARGO");
    execute("drop table CLIENTE");
  }
}

}  // namespace
}  // namespace tests
