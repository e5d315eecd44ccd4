// What the customer gave an index or a key beyond its fields: switched off, or a comment. Where a change drops the
// index to make it again it comes back with them; where it could not be made again as the customer had it, or where
// the table goes, the release stops before its first change naming it, and goes through once the customer has done
// what the stop says.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class KeptIndices : public CustomerObjectsFixture {
 protected:
  /// A descending index of the customer's over the column, switched off, with a comment.
  void switchedOff(const std::string& index, const std::string& table, const std::string& column) const {
    execute(Format("create descending index %s on %s (%s)", index, table, column));
    execute(Format("alter index %s inactive", index));
    execute(Format("comment on index %s is 'do cliente: %s'", index, index));
  }

  /// The index as Firebird keeps it: switched off or on, ascending or descending, its fields and its comment.
  std::string given(const std::string& index) const {
    return query(Format(
        "select trim(iif(coalesce(i.RDB$INDEX_INACTIVE, 0) = 1, 'off', 'on')) || ' ' || "
        "trim(iif(coalesce(i.RDB$INDEX_TYPE, 0) = 1, 'desc', 'asc')) || trim(trailing from "
        "iif(coalesce(i.RDB$UNIQUE_FLAG, 0) = 1, ' unique', '')) || ' (' || (select "
        "list(trim(s.RDB$FIELD_NAME)) from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME) || ') ' "
        "|| coalesce(cast(i.RDB$DESCRIPTION as varchar(200)), '-') from RDB$INDICES i where i.RDB$INDEX_NAME = '%s'",
        index));
  }
};

ON_BOTH_SERVERS(KeptIndices);

// Firebird drops the indices over a column that it retypes or renames, and makes them again. 21.9.0 retypes
// SOCIO.QUANTCOTAS by a copy: a unique index that the customer switched off over rows that repeat could not be made
// again, and the release stops before its first change naming it with the values; once the rows differ it goes
// through. 22.1.1 changes the precision of CFGESCRITORIO.ALIQISS, and 22.4.0 renames
// JOBCONFIGURACAO.LOGDESATIVACAO to LOGUSUARIO. Each index comes back switched off where it was, with its comment.
TEST_P(KeptIndices, AnIndexMadeAgainOverAChangedColumnComesBackAsTheCustomerHadIt) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL retypes and renames a column under its indices, and keeps them";
  at("21.8.3");
  switchedOff("CLI_IX_COTAS", "SOCIO", "QUANTCOTAS");
  execute("create index CLI_IX_SOCIO on SOCIO (NOMESOCIO, QUANTCOTAS)");
  execute("comment on index CLI_IX_SOCIO is 'ligado'");
  execute("create unique index CLI_UX_COTAS on SOCIO (QUANTCOTAS)");
  execute("alter index CLI_UX_COTAS inactive");
  execute("insert into SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO, QUANTCOTAS) values (1, 902, 'Cli Socio', 77)");
  execute("insert into SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO, QUANTCOTAS) values (1, 903, 'Cli Socio', 77)");

  const std::string output = fails("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(release(), "21.8.3") << ending(output);
  EXPECT_THAT(output, HasSubstr("the unique index CLI_UX_COTAS over QUANTCOTAS")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(QUANTCOTAS = 77) in 2 rows")) << ending(output);
  EXPECT_EQ(given("CLI_UX_COTAS"), "off asc unique (QUANTCOTAS) -");
  execute("update SOCIO set QUANTCOTAS = 78 where CODIGOSOCIO = 903");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(typeOf("SOCIO", "QUANTCOTAS").scale, 3);
  EXPECT_EQ(given("CLI_IX_COTAS"), "off desc (QUANTCOTAS) do cliente: CLI_IX_COTAS");
  EXPECT_EQ(given("CLI_IX_SOCIO"), "on asc (NOMESOCIO,QUANTCOTAS) ligado");
  EXPECT_EQ(given("CLI_UX_COTAS"), "off asc unique (QUANTCOTAS) -");
  EXPECT_EQ(query("select count(*) from SOCIO where CODIGOSOCIO in (902, 903) and QUANTCOTAS in (77, 78)"), "2");

  succeeds("upgrade", "--to 22.1.0 --without-tables");
  switchedOff("CLI_IX_ALIQ", "CFGESCRITORIO", "ALIQISS");
  switchedOff("CLI_IX_LOG", "JOBCONFIGURACAO", "LOGDESATIVACAO");
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(given("CLI_IX_ALIQ"), "off desc (ALIQISS) do cliente: CLI_IX_ALIQ");
  EXPECT_EQ(given("CLI_IX_LOG"), "off desc (LOGUSUARIO) do cliente: CLI_IX_LOG");
}

// 21.4.0 retypes CFGEMPRESAFIS.CODIGOCNES and 21.6.2 FUNCCONTRATO.NUMEROCONTA by the same copy, which drops the
// indices over the column and makes them again: each comes back switched off, descending and with its comment.
TEST_P(KeptIndices, AnIndexOverAColumnThatAnEarlierReleaseRetypesComesBackAsTheCustomerHadIt) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL retypes a column under its indices, and keeps them";
  struct Retype {
    const char* release;
    const char* index;
    const char* table;
    const char* column;
    int width;
  };
  at("21.3.3");
  for (const Retype& retype : {Retype{"21.4.0", "CLI_IX_CNES", "CFGEMPRESAFIS", "CODIGOCNES", 11},
                               Retype{"21.6.2", "CLI_IX_CONTA", "FUNCCONTRATO", "NUMEROCONTA", 30}}) {
    SCOPED_TRACE(retype.release);
    switchedOff(retype.index, retype.table, retype.column);
    succeeds("upgrade", Format("--to %s --without-tables", retype.release));
    EXPECT_EQ(typeOf(retype.table, retype.column).size, retype.width);
    EXPECT_EQ(given(retype.index), Format("off desc (%s) do cliente: %s", retype.column, retype.index));
  }
}

// 21.10.0 writes the history of the pay items again, a line of each from 01/01/1900, copied from the pay items: a
// unique index of the customer's over the start and the sequence would refuse those rows. The release stops before its
// first change naming the index as the customer's, the values that repeat and the drop, and once the index is gone
// the release finishes.
TEST_P(KeptIndices, AUniqueIndexOfTheCustomersThatTheReleasesOwnRowsBreakStopsItNamingIt) {
  at("21.9.1");
  const std::string lines = query("select count(*) from EVENTOHISTORICO");
  execute("create unique index CLI_UX_EVH on EVENTOHISTORICO (SEQUENCIA, DATAINICIAL)");

  const std::string output = UpperCase(fails("upgrade", "--to 21.10.0 --without-tables"));
  EXPECT_EQ(release(), "21.9.1");
  for (const char* said : {"RELEASE 21.10.0 STOPPED BEFORE ITS FIRST CHANGE",
                           "THE UNIQUE INDEX CLI_UX_EVH OF EVENTOHISTORICO (SEQUENCIA, DATAINICIAL) IS THE CUSTOMER'S",
                           "1900-01-01", "DROP INDEX CLI_UX_EVH"}) {
    EXPECT_THAT(output, HasSubstr(said)) << ending(output);
  }
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), lines);
  execute("drop index CLI_UX_EVH");
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), query("select count(*) from EVENTO"));
}

// 22.12.0 drops FUNCPROCESSOTRABTRIB and makes it anew with its key. The key would come back without the comment that
// the customer gave it (on PostgreSQL, and the other on its index): the release stops before its first change naming
// each, and goes through once they are taken away.
TEST_P(KeptIndices, ACommentOnTheKeyOfATableMadeAnewStopsTheReleaseNamingIt) {
  at("22.11.1");
  execute("comment on index PKFUNCPROCESSOTRABTRIB is 'chave do cliente'");
  std::vector<std::string> named{onFirebird() ? "the comment on its key PKFUNCPROCESSOTRABTRIB"
                                              : "the comment on its index PKFUNCPROCESSOTRABTRIB"};
  if (!onFirebird()) {
    execute("comment on constraint PKFUNCPROCESSOTRABTRIB on FUNCPROCESSOTRABTRIB is 'restricao comentada'");
    named.emplace_back("the comment on its key PKFUNCPROCESSOTRABTRIB");
  }
  stopsNamingEachThenGoesThrough("22.12.0", named);
}

}  // namespace
}  // namespace tests
