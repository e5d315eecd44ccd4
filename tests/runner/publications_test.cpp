// A publication of the customer's sends the updates and deletes of its tables on to other databases, and the server
// refuses them on a table that has nothing to tell its rows apart by. A release that would meet one of the customer's
// tables stops before its first change, naming the publication and the tables, with statements that let it through
// and that undo them after; a table that the release makes without a key is told apart by all its columns.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class Publications : public CustomerObjectsFixture {
 protected:
  /// The statements of the stop's `output` that come between `opening` and `closing`, each ending at a semicolon.
  static std::vector<std::string> statementsBetween(const std::string& output, const std::string& opening,
                                                    const std::string& closing) {
    std::vector<std::string> statements;
    for (auto from = output.find(opening); from != std::string::npos; from = output.find(opening, from)) {
      from += opening.size();
      const auto to = output.find(closing, from);
      if (to == std::string::npos) break;
      for (std::string statement : Split(output.substr(from, to - from), ';')) {
        if (statement.starts_with(' ')) statement.erase(0, 1);
        statements.push_back(statement);
      }
    }
    return statements;
  }

  void executeEach(const std::vector<std::string>& statements) const {
    for (const std::string& statement : statements) EXPECT_NO_THROW(execute(statement)) << statement;
  }
};

INSTANTIATE_TEST_SUITE_P(, Publications, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.4.0 keeps the old job parameters in a table of its own without a key, JOBPARAMETROANTIGO, and empties it before it
// fills it: a publication of every table publishes it from the moment it is made. The table is told apart by all its
// columns from then on, and the release goes through, telling the customer so.
TEST_P(Publications, OneOfEveryTableGetsATableThatAReleaseMakesWithoutAKeyToldApartByAllItsColumns) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  execute("create publication CLI_TUDO for all tables");
  const std::string parameters = query("select count(*) from JOBCONFIGURACAODETPARAM");

  const std::string output = succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(release(), "21.4.0");
  EXPECT_THAT(output, AllOf(HasSubstr("JOBPARAMETROANTIGO: a tabela"), HasSubstr("replica identity full"),
                            HasSubstr("cli_tudo")))
      << ending(output);
  EXPECT_EQ(query("select count(*) from JOBCONFIGURACAODETPARAM"), parameters);
  EXPECT_EQ(query("select concat(puballtables, pubinsert, pubupdate, pubdelete, pubtruncate) from pg_publication "
                  "where pubname = 'cli_tudo'"),
            "ttttt");
}

// 21.5.0 updates OPCAOSISTEMA, whose update reaches the rows of a table that inherits from it, and deletes from
// ESOCIALDADOS, which has no primary key. Both are in two of the customer's publications, and the inheriting table is
// named by the stop for inheriting tables as well: all come as one list, each table once.
TEST_P(Publications, TablesWithoutIdentityThatAReleaseUpdatesOrDeletesFromStopItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  execute("create table CLI_HE () inherits (OPCAOSISTEMA)");
  execute("insert into CLI_HE select * from only OPCAOSISTEMA");
  execute("create publication CLI_PUB for table OPCAOSISTEMA, ESOCIALDADOS");
  execute("create publication CLI_TUDO for all tables");
  const std::string theirs = query("select count(*) from CLI_HE");
  ASSERT_NE(theirs, "0");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.5.0 --without-tables");

  EXPECT_THAT(
      UpperCase(output),
      AllOf(
          HasSubstr("CLI_HE, WHICH INHERITS FROM OPCAOSISTEMA, WHOSE ROWS IT UPDATES (PUBLISHED BY CLI_PUB, CLI_TUDO)"),
          HasSubstr("ESOCIALDADOS, WHOSE ROWS IT DELETES (PUBLISHED BY CLI_PUB, CLI_TUDO)"),
          HasSubstr("THE TABLE CLI_HE OF THE CUSTOMER'S INHERITS FROM OPCAOSISTEMA")))
      << ending(output);
  EXPECT_EQ(output.find("Nothing was changed"), output.rfind("Nothing was changed")) << "two stops, not one list";
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  const auto given = statementsBetween(output, "for the upgrade (", "); after it");
  ASSERT_GE(given.size(), 2U) << ending(output);
  executeEach(given);
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_EQ(release(), "21.5.0");
  EXPECT_EQ(query("select count(*) from CLI_HE"), theirs);
  executeEach(statementsBetween(output, "take it away again (", ")."));
  EXPECT_EQ(query("select count(*) from pg_class where relname in ('cli_he', 'esocialdados') and relreplident = 'd'"),
            "2");
}

// 22.4.0 drops SINDDISSIDIOEMPRESA's primary key, fills a new column of the table, and only then makes the new key:
// the fill is an update of a table without identity, which the publication of the table refuses, even where no row
// is there.
TEST_P(Publications, ATableWhosePrimaryKeyTheReleaseDropsStopsItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.3.1 --without-tables");
  execute("create publication CLI_PUB for table SINDDISSIDIOEMPRESA");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 22.4.0 --without-tables");

  EXPECT_THAT(output, HasSubstr("SINDDISSIDIOEMPRESA, whose primary key this release drops, whose rows it may update "
                                "or delete while it has none (published by cli_pub)"))
      << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  executeEach(statementsBetween(output, "for the upgrade (", "); after it"));
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(release(), "22.4.0");
  executeEach(statementsBetween(output, "take it away again (", ")."));
  EXPECT_EQ(query("select relreplident from pg_class where relname = 'sinddissidioempresa'"), "d");
  EXPECT_EQ(query("select count(*) from pg_publication_tables where pubname = 'cli_pub'"), "1");
}

}  // namespace
}  // namespace tests
