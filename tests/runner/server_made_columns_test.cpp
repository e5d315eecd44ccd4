// Columns of the customer's whose values the server makes: computed from the row (Firebird's computed columns,
// PostgreSQL's generated ones) or drawn (PostgreSQL's identity columns that refuse a value of a statement's own).
// 22.8.2 renumbers fiscal operation 120021 as 120034 by copying its row under the new code: the copy leaves out what
// the server computes and keeps what it drew. 22.1.1 takes a narrower ESOCIALTRANSACAO.NOMEARQIMPORTACAO of the
// customer's and widens it, which PostgreSQL refuses under a generated column: the release stops before its first
// change, naming it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class ServerMadeColumns : public CustomerObjectsFixture {
 protected:
  /// Each row that `sql` reads, its values joined by bars, in order.
  std::vector<std::string> rows(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> read;
    for (const Registro& row : connection.Query(sql)) {
      std::vector<std::string> values;
      for (const Variant& value : row.Fields()) values.push_back(value.IsNull() ? "-" : value.AsString());
      read.push_back(Join(values, "|"));
    }
    std::ranges::sort(read);
    return read;
  }
};

ON_BOTH_SERVERS(ServerMadeColumns);

TEST_P(ServerMadeColumns, ARenumberedOperationKeepsTheCustomersColumnsThatTheServerMakes) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.8.1 --without-tables");
  ASSERT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 120021"), "1");
  execute(onFirebird() ? "alter table OPERACAOFIS add CLI_MAIUSC computed by (upper(DESCROPERACAOFIS))"
                       : "alter table OPERACAOFIS add CLI_MAIUSC text generated always as (upper(DESCROPERACAOFIS)) "
                         "stored");
  // Drawn for each row as the column is made: a draw anew would give the copy another number. Firebird 3 makes no
  // identity column on a table that holds rows.
  if (!onFirebird()) execute("alter table OPERACAOFIS add CLI_SEQ integer generated always as identity");
  execute("alter table OPERACAOFIS add CLI_NOTA varchar(40)");
  execute("update OPERACAOFIS set CLI_NOTA = 'conferir com o contador' where CODIGOOPERACAOFIS = 120021");
  // Every operation's values of the customer's, 120021's under the code that it takes.
  const std::string own = onFirebird() ? "CLI_NOTA" : "CLI_NOTA, CLI_SEQ";
  const auto before =
      rows(Format("select case when CODIGOOPERACAOFIS = 120021 then 120034 else CODIGOOPERACAOFIS end, %s from "
                  "OPERACAOFIS",
                  own));

  succeeds("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 120021"), "0");
  EXPECT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 120034 and CLI_MAIUSC = "
                  "upper(DESCROPERACAOFIS) and CLI_NOTA = 'conferir com o contador'"),
            "1");
  // The release makes operations of its own besides.
  EXPECT_THAT(rows(Format("select CODIGOOPERACAOFIS, %s from OPERACAOFIS", own)), testing::IsSupersetOf(before));
}

TEST_P(ServerMadeColumns, AGeneratedColumnOverATakenColumnThatAReleaseWidensStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird types a computed column again from the widened one";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.0 --without-tables");
  execute("alter table ESOCIALTRANSACAO add NOMEARQIMPORTACAO varchar(10)");
  execute("update ESOCIALTRANSACAO set NOMEARQIMPORTACAO = 'arq.xml'");
  execute("alter table ESOCIALTRANSACAO add CLI_ARQ text generated always as (upper(NOMEARQIMPORTACAO)) stored");
  const std::string transactions = query("select count(*) from ESOCIALTRANSACAO");
  ASSERT_NE(transactions, "0");

  stopsNamingEachThenGoesThrough("22.1.1", {"CLI_ARQ", "NOMEARQIMPORTACAO"}, Spelling::InAnyCase);
  EXPECT_EQ(typeOf("ESOCIALTRANSACAO", "NOMEARQIMPORTACAO"), Varchar(100));
  EXPECT_EQ(query("select count(*) from ESOCIALTRANSACAO where NOMEARQIMPORTACAO = 'arq.xml'"), transactions);
}

}  // namespace
}  // namespace tests
