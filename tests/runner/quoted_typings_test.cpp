// Names of the customer's that only quotes reach, on what a release gives back or makes again. A domain on a column of
// a table that a release drops and makes anew (22.12.0 FUNCPROCESSOTRABTRIB.OBS): the table made anew gets it back by
// that name, with its check. A collation on a column of an index of the customer's over a column that a release widens
// (22.2.0 LCTOFISSAI.COMPLHIST): Firebird's check of whether the index can be made again at the new width writes it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class QuotedTypings : public CustomerObjectsFixture {
 protected:
  /// At 22.11.1, after `first`, FUNCPROCESSOTRABTRIB.OBS of a domain of the customer's, which refuses 'proibido', with
  /// a row; then 22.12.0, which makes the table anew. What the upgrade said.
  std::string throughTheTableMadeAnew(const std::string& domain, const std::string& first = {}) const {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 22.11.1 --without-tables");
    if (!first.empty()) execute(first);
    execute(Format("create domain %s as varchar(999) check (value is null or value <> 'proibido')", domain));
    execute(Format("alter table FUNCPROCESSOTRABTRIB alter OBS type %s", domain));
    execute(
        "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, 'P1', "
        "'111', 1, '2022-11-10', 'pago em juízo')");
    return succeeds("upgrade", "--to 22.12.0 --without-tables");
  }

  /// The row is there with its value, and the domain's check refuses what it refused.
  void keepsTheRowUnderTheDomainsCheck() const {
    EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'P1' and OBS = 'pago em juízo'"),
              "1");
    EXPECT_ANY_THROW(execute("update FUNCPROCESSOTRABTRIB set OBS = 'proibido'"));
  }
};

ON_BOTH_SERVERS(QuotedTypings);

TEST_P(QuotedTypings, ATableMadeAnewGetsBackADomainThatOnlyQuotesReach) {
  const std::string output = throughTheTableMadeAnew("\"Cli Dobs\"");
  EXPECT_THAT(output, HasSubstr("Cli Dobs")) << ending(output);
  EXPECT_EQ(query(onFirebird() ? "select trim(RDB$FIELD_SOURCE) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                 "'FUNCPROCESSOTRABTRIB' and RDB$FIELD_NAME = 'OBS'"
                               : "select domain_name from information_schema.columns where table_name = "
                                 "'funcprocessotrabtrib' and column_name = 'obs'"),
            "Cli Dobs");
  keepsTheRowUnderTheDomainsCheck();
}

// A domain of the customer's in a schema of theirs, which the search path does not reach: the table made anew gets it
// back by its schema.
TEST_P(QuotedTypings, ATableMadeAnewGetsBackADomainInASchemaOfTheCustomers) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  const std::string output = throughTheTableMadeAnew("cli.dobs", "create schema cli");
  EXPECT_EQ(query("select domain_schema || '.' || domain_name from information_schema.columns where table_name = "
                  "'funcprocessotrabtrib' and column_name = 'obs'"),
            "cli.dobs")
      << ending(output);
  keepsTheRowUnderTheDomainsCheck();
}

// On PostgreSQL a table of the customer's whose name only quotes make, and that differs only by case from one that a
// release makes, is another table: the release makes its own beside it, and the customer's keeps its rows. Taken as
// it is, the database is no later release's for it.
TEST_P(QuotedTypings, ATableOfTheCustomersUnderTheNameOfAReleasesInOtherCaseStandsBesideTheReleases) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds a quoted name of capitals as the bare name";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.12.0 --without-tables");
  execute("create table \"ArquivoJyxGrupo001\" (\"Id\" integer primary key, \"Nota\" varchar(20))");
  execute("insert into \"ArquivoJyxGrupo001\" values (1, 'nota do cliente')");

  const std::string output = succeeds("upgrade", "--to 21.12.1 --without-tables");

  EXPECT_THAT(output, Not(HasSubstr("ArquivoJyxGrupo001"))) << ending(output);
  EXPECT_EQ(query("select \"Nota\" from \"ArquivoJyxGrupo001\" where \"Id\" = 1"), "nota do cliente");
  EXPECT_EQ(query("select count(*) from pg_class where relname = 'arquivojyxgrupo001'"), "1");
  execute("drop table DBMIG_VERSAO");
  succeeds("init", "--existing 21.12.1");
  EXPECT_EQ(release(), "21.12.1");
}

TEST_P(QuotedTypings, AnIndexOverAColumnOfACollationThatOnlyQuotesReachIsCheckedBeforeAWidening) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL limits an index by what the rows hold, not by the widths";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create collation \"Cli Col\" for UTF8 from UNICODE case insensitive");
  execute("alter table LCTOFISSAI add CLI_SIGLA varchar(10) character set UTF8 collate \"Cli Col\"");
  execute("create index CLI_IXHIST on LCTOFISSAI (CLI_SIGLA, COMPLHIST)");
  execute("update LCTOFISSAI set CLI_SIGLA = 'abc'");
  const std::string entries = query("select count(*) from LCTOFISSAI");
  ASSERT_NE(entries, "0");

  stopsNamingEachThenGoesThrough("22.2.0", {"CLI_IXHIST"});
  EXPECT_EQ(query("select count(*) from LCTOFISSAI where CLI_SIGLA = 'ABC'"), entries);
}

}  // namespace
}  // namespace tests
