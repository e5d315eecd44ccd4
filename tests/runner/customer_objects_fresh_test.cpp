// A customer's database met as the customer changed it: widths made wider than the application's, and objects named
// as the customer's tools write them. Each keeps what the customer made, or the release stops before its first change
// naming it as the server writes it.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class FreshCustomerObjects : public Runner {
 protected:
  static std::string ending(const std::string& output) {
    return output.size() > 1500 ? output.substr(output.size() - 1500) : output;
  }

  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }

  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  std::string widthOf(const std::string& table, const std::string& column) const {
    return query(onFirebird() ? Format("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                                       "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = '%s' and "
                                       "R.RDB$FIELD_NAME = '%s'",
                                       table, column)
                              : Format("select character_maximum_length from information_schema.columns where "
                                       "table_name = lower('%s') and column_name = lower('%s')",
                                       table, column));
  }
};
ON_BOTH_SERVERS(FreshCustomerObjects);

// A release that widens a column which a later release than the first made keeps the customer's wider text (21.9.1
// NFSELAYOUT.ATIVO, of 21.6.2's table; 21.10.0 CALCAUTOARQEDOC.NOMERELATORIO, which 21.8.3 added; 23.1.0
// PROCTRABOBSERVACOES.OBSERVACAO, of 22.12.0's table), also where a value is longer than the release's width. The
// customer's width is wider than each release's.
TEST_P(FreshCustomerObjects, AWideningOfAColumnThatALaterReleaseMadeKeepsTheCustomersWidth) {
  struct Case {
    const char* before;
    const char* release;
    const char* table;
    const char* column;
    const char* row;  ///< Where a row of the sample is given a value longer than the release's width.
  };
  const std::vector<Case> cases{
      {"21.9.0", "21.9.1", "NFSELAYOUT", "ATIVO", nullptr},
      {"21.9.1", "21.10.0", "CALCAUTOARQEDOC", "NOMERELATORIO", "ETAPA = (select min(ETAPA) from CALCAUTOARQEDOC)"},
      {"22.12.1", "23.1.0", "PROCTRABOBSERVACOES", "OBSERVACAO", nullptr},
  };
  succeeds("init", "--sample");
  overServer();
  const std::string value(120, 'r');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    execute(Format("alter table %s alter %s type varchar(300)", c.table, c.column));
    if (c.row) execute(Format("update %s set %s = '%s' where %s", c.table, c.column, value, c.row));
    const std::string rows = query(Format("select count(*) from %s", c.table));

    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    EXPECT_EQ(exitCode, 0) << ending(output);
    if (exitCode != 0) return;
    EXPECT_EQ(widthOf(c.table, c.column), "300");
    EXPECT_EQ(query(Format("select count(*) from %s", c.table)), rows);
    if (c.row) {
      EXPECT_EQ(query(Format("select count(*) from %s where %s = '%s'", c.table, c.column, value)), "1");
    }
  }
}

// On PostgreSQL a stop names what quotes named as the catalogue holds it, not folded to capitals ("RELATóRIOS.VISãO
// PROC"), a name that no tool of the customer's shows.
TEST_P(FreshCustomerObjects, AStopNamesWhatQuotesNamedAsTheServerWritesIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's catalogue keeps the names as they are written";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB add \"Responsável Cliente\" varchar(40)");
  execute("create schema \"Relatórios\"");
  execute("create view \"Relatórios\".\"Visão Proc\" as select NRPROCTRAB, OBS from FUNCPROCESSOTRABTRIB");

  const std::string output = fails("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(output, testing::HasSubstr("the view Relatórios.Visão Proc, which reads it"));
  EXPECT_THAT(output, testing::HasSubstr("the column FUNCPROCESSOTRABTRIB.Responsável Cliente (0 rows with a value)"));
}

// A table of the customer's whose name has a space, as quotes make it, is taken in with its columns.
TEST_P(FreshCustomerObjects, ADatabaseWithATableNamedWithASpaceIsTakenIn) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("drop table DBMIG_VERSAO");
  execute("create table \"Notas do Cliente\" (\"Código\" integer not null primary key, \"Situação\" varchar(10))");
  execute("insert into \"Notas do Cliente\" values (1, 'aberta')");

  EXPECT_THAT(succeeds("init", "--existing 22.1.1"),
              testing::HasSubstr("Recorded the database as being at release 22.1.1."));
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select \"Situação\" from \"Notas do Cliente\" where \"Código\" = 1"), "aberta");
}

// On PostgreSQL the statistics that a customer made over columns of FUNCPROCESSOTRABTRIB, which 22.12.0 makes anew,
// do not go with the table without a word.
TEST_P(FreshCustomerObjects, StatisticsOverATableThatAReleaseMakesAnewStopItByName) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create statistics \"Estatística Cli\" on CODIGOEMPRESA, SEQ from FUNCPROCESSOTRABTRIB");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select count(*) from pg_statistic_ext where stxname = 'Estatística Cli'"), "1")
        << "the statistics went without a word";
  } else {
    EXPECT_NE(output.find("Estatística Cli"), std::string::npos) << ending(output);
  }
}

}  // namespace
}  // namespace tests
