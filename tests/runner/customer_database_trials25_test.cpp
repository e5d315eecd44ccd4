// A customer's database met by a reader who did not build what it meets, where a release copies or sets values under
// the customer's own rules: foreign keys of the customer's over several columns, cascading, deferred, to a table in
// a schema of its own, not validated or matching NULLs in full, and columns that the server works out from the row's
// others. Each release goes through with the rows as the customer holds them and the values it writes, or stops
// before its first change naming what stopped it; mended as the stop says, it goes through.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials25 : public CustomersTriggersFixture {
 protected:
  /// The Bradesco agency's contracts as 21.6.2 leaves them: its payslip contract copied from the agency's.
  static constexpr const char* agencies =
      "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1";

  /// The customer's list of contracts, CLI_CONTRATOS, which holds the other agency's 4410 alone, and then `key`.
  static std::vector<std::string> withContracts(const std::string& key) {
    return {"create table CLI_CONTRATOS (NUMERO varchar(20) not null primary key)",
            "insert into CLI_CONTRATOS values ('4410')", key};
  }

  /// At 21.6.1 with `made`: 21.6.2 stops before its first change naming `named` and the Bradesco agency, not the
  /// other; once `mend` is run, it goes through with the contract copied.
  void contractCopiedStopsThenGoesThrough(const std::vector<std::string>& made, const std::string& named,
                                          const std::string& mend) {
    startAt("21.6.1");
    for (const std::string& sql : made) execute(sql);
    stopsThenGoesThroughMended({"21.6.2",
                                {named, "ESTABAGENCIA.NUMCONTRHOLERIT", "CODIGOBANCO = 237"},
                                {"CODIGOBANCO = 1,"},
                                {mend},
                                agencies,
                                {"1|4410|NULL", "237|5520|5520"}});
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials25);

// 21.6.2 copies the Bradesco agency's contract, 5520, into its payslip contract, NULL until then. The customer's
// foreign key over the payslip contract finds no 5520 in the customer's list of contracts, written in other ways
// than one column of a plain key: over the payslip contract with the agency's contract beside it, cascading the
// contracts' changes, added without validating the rows there (PostgreSQL), or matching in full a column of the
// customer's that is left NULL (PostgreSQL). Each stops the release before its first change naming the key and the
// rows; with the contract put in the list, or the key dropped, the release goes through with the contract copied.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderTheCustomersForeignKeyWrittenOtherwiseStopsTheRelease) {
  struct Key {
    const char* name;
    std::vector<std::string> made;
    const char* named;
    const char* mend;
    bool postgresqlOnly = false;
  };
  const std::vector<Key> keys{
      {"over the payslip contract and the agency's",
       {"create table CLI_CONTRATOS (HOLERITE varchar(20) not null, NUMERO varchar(20) not null, primary key "
        "(HOLERITE, NUMERO))",
        "insert into CLI_CONTRATOS values ('4410', '4410')",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT, NUMEROCONTRATO) "
        "references CLI_CONTRATOS (HOLERITE, NUMERO)"},
       "CLI_FKCONTRATO",
       "insert into CLI_CONTRATOS values ('5520', '5520')"},
      {"cascading the contracts' changes",
       withContracts("alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) "
                     "references CLI_CONTRATOS (NUMERO) on update cascade on delete set null"),
       "CLI_FKCONTRATO", "insert into CLI_CONTRATOS values ('5520')"},
      {"added without validating the rows there",
       {"create table CLI_CONTRATOS (NUMERO varchar(20) not null primary key)",
        "insert into CLI_CONTRATOS values ('1')",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMEROCONTRATO) references "
        "CLI_CONTRATOS (NUMERO) not valid",
        "alter table ESTABAGENCIA add constraint CLI_FKHOLERITE foreign key (NUMCONTRHOLERIT) references "
        "CLI_CONTRATOS (NUMERO) not valid"},
       "CLI_FKHOLERITE",
       "insert into CLI_CONTRATOS values ('5520')",
       true},
      {"matching in full a column of the customer's left NULL",
       {"create table CLI_CONTRATOS (HOLERITE varchar(20) not null, GRUPO integer not null, primary key "
        "(HOLERITE, GRUPO))",
        "alter table ESTABAGENCIA add CLI_GRUPO integer",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT, CLI_GRUPO) "
        "references CLI_CONTRATOS (HOLERITE, GRUPO) match full"},
       "CLI_FKCONTRATO",
       "alter table ESTABAGENCIA drop constraint CLI_FKCONTRATO",
       true},
  };
  for (const Key& key : keys) {
    if (key.postgresqlOnly && onFirebird()) continue;
    SCOPED_TRACE(key.name);
    contractCopiedStopsThenGoesThrough(key.made, key.named, key.mend);
  }
}

// The same, where the customer's key is checked only at the end of a transaction: the try before the release, which
// is undone and never commits, checks it all the same, and the release stops before its first change naming the key
// and the row.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderADeferredKeyStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird checks each key at once";
  contractCopiedStopsThenGoesThrough(
      withContracts("alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references "
                    "CLI_CONTRATOS (NUMERO) deferrable initially deferred"),
      "CLI_FKCONTRATO", "insert into CLI_CONTRATOS values ('5520')");
}

// The same, where the customer's list of contracts is a table in a schema of the customer's own, cli.CONTRATOS: the key
// is tried before the release as one to a table of the application's schema is.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderAKeyToATableInASchemaOfTheCustomersStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird database has no schemas of its own";
  contractCopiedStopsThenGoesThrough(
      {"create schema cli", "create table cli.CONTRATOS (NUMERO varchar(20) not null primary key)",
       "insert into cli.CONTRATOS values ('4410')",
       "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references cli.CONTRATOS "
       "(NUMERO)"},
      "CLI_FKCONTRATO", "insert into cli.CONTRATOS values ('5520')");
}

// The same copy, where the customer's key over the payslip contract and a column of the customer's, left NULL in
// every row, is matched simply: the server checks no row with a NULL in the key, and the release goes through with
// the contract copied, without a stop.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderAKeyThatANullLeavesUncheckedGoesThrough) {
  startAt("21.6.1");
  execute(
      "create table CLI_CONTRATOS (HOLERITE varchar(20) not null, GRUPO integer not null, primary key (HOLERITE, "
      "GRUPO))");
  execute("alter table ESTABAGENCIA add CLI_GRUPO integer");
  execute(
      "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT, CLI_GRUPO) references "
      "CLI_CONTRATOS (HOLERITE, GRUPO)");
  const std::string output = succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(release(), "21.6.2");
  EXPECT_EQ(rows(agencies), (std::vector<std::string>{"1|4410|NULL", "237|5520|5520"})) << ending(output);
}

// On PostgreSQL the customer gave the agencies a stored column worked out from the payslip contract, its length:
// 21.6.2 copies the agency's contract into it, and the column is worked out again from the contract copied.
TEST_P(CustomerDatabaseTrials25, AColumnWorkedOutFromThePayslipContractIsWorkedOutAgainFromTheCopy) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird computed column is worked out as it is read, and stores nothing";
  startAt("21.6.1");
  execute("alter table ESTABAGENCIA add CLI_TAMANHO integer generated always as (char_length(NUMCONTRHOLERIT)) stored");
  const std::string output = succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(rows("select CODIGOBANCO, NUMCONTRHOLERIT, CLI_TAMANHO from ESTABAGENCIA order by 1"),
            (std::vector<std::string>{"1|NULL|NULL", "237|5520|4"}))
      << ending(output);
}

// The same, where the column divides by the contract's length less 4, which the server cannot work out for 5520: the
// copy is tried before the release, which stops before its first change naming CLI_PARTE alone, not CLI_TAMANHO beside
// it, and the Bradesco agency's row; without the column it goes through.
TEST_P(CustomerDatabaseTrials25, AColumnThatCannotBeWorkedOutFromThePayslipContractCopiedStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird computed column is worked out as it is read, and stores nothing";
  startAt("21.6.1");
  execute("alter table ESTABAGENCIA add CLI_TAMANHO integer generated always as (char_length(NUMCONTRHOLERIT)) stored");
  execute(
      "alter table ESTABAGENCIA add CLI_PARTE integer generated always as (100 / (char_length(NUMCONTRHOLERIT) - 4)) "
      "stored");
  const std::string output = stopsBeforeItsFirstChange("21.6.2", {"CLI_PARTE", "CODIGOBANCO = 237"});
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_TAMANHO"))) << ending(output);
  execute("alter table ESTABAGENCIA drop column CLI_PARTE");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(rows(agencies), (std::vector<std::string>{"1|4410|NULL", "237|5520|5520"}));
}

}  // namespace
}  // namespace tests
