#include "support/chain.h"

#include "chain/planted_rows.h"
#include "data/catalog.h"
#include "platform/notices.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/system.h"

namespace tests {
namespace {

/// An error that a release runs into on the baseline by design, and the start of the statement that causes it.
struct Foreseen {
  std::string_view release;
  std::string_view statement;
};

// Any other tolerated error means that rows went missing, most likely for want of their parent.
const std::vector<Foreseen> foreseen{
    {"21.9.1", "insert into CAMPOVERSAOISS"},  // One layout lists a field twice.
    {"21.9.1", "insert into JOB"},             // The sample has job 13 early.
    {"21.10.1", "insert into JOBCADASTRO"},    // One more object for the job of 21.10.0.
    {"22.1.0", "insert into SIND"},            // An earlier release made the internal union and agreement.
};

class Chain : public DatabaseTest {
 protected:
  void expectOnlyForeseenErrors(const std::string& release) {
    for (const EDatabaseError& error : std::exchange(tolerated, {})) {
      const bool known = std::ranges::any_of(foreseen, [&](const Foreseen& entry) {
        return entry.release == release && UpperCase(Trim(error.Sql())).starts_with(UpperCase(entry.statement));
      });
      EXPECT_TRUE(known) << release << " tolerated: " << error.what() << '\n' << error.Sql();
    }
  }
};
ON_BOTH_SERVERS(Chain);

TEST_P(Chain, UpgradesADatabaseWithoutCompanies) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  for (const host::Plugin& plugin : plugins()) {
    convert(plugin, dm);
    expectOnlyForeseenErrors(host::releaseText(plugin.release()));
  }
}

TEST_P(Chain, UpgradesTheSampleAndASecondRunOfEachReleaseChangesNothing) {
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  std::vector<std::string> statements;
  nDMConexao.Conexao().OnStatement = [&](std::string_view sql) { statements.emplace_back(sql); };
  for (const host::Plugin& plugin : plugins()) {
    const std::string release = host::releaseText(plugin.release());
    statements.clear();
    tolerated.clear();
    convert(plugin, dm);
    expectOnlyForeseenErrors(release);

    const host::Names tables = tablesNamedIn(std::vector(statements));
    const auto once = dump(tables);
    EXPECT_NO_THROW(convert(plugin, dm)) << "in the second run of " << release;
    const std::string changes = difference(once, dump(tables));
    EXPECT_TRUE(changes.empty()) << "the second run of " << release << " changed:\n" << changes;
  }
  nDMConexao.Conexao().OnStatement = {};
}

// The catalogue cache foresees what each change of the schema makes it forget. The whole chain run with the cache off,
// every question after a statement read from the catalogue, leaves the same schema and rows as with it on.
TEST_P(Chain, TheCatalogueCacheChangesNothingThatTheChainLeaves) {
  const auto upgraded = [&](bool cached) {
    {
      const EnvironmentSetting cache("DBMIG_CATALOGUE_CACHE",
                                     cached ? std::nullopt : std::optional<std::string>("off"));
      use(databaseBefore(GetParam(), Sample::With, plugins().front()));
      for (const host::Plugin& plugin : plugins()) convert(plugin, dm);
    }
    // The schema is read afresh: a cache that went wrong would describe what it believes, not what is there.
    nDMConexao.Conexao().Close();
    nDMConexao.Conexao().Open();
    return dump(host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Table));
  };
  const auto uncached = upgraded(false);
  const auto cached = upgraded(true);
  EXPECT_EQ(difference(uncached, cached), "");
}

TEST_P(Chain, ConvertsTheRowsEnteredAfterEachReleaseAndKeepsThemInASecondRun) {
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  std::size_t plantings = 0;
  std::size_t checks = 0;
  for (const host::Plugin& plugin : plugins()) {
    const std::string release = host::releaseText(plugin.release());
    const auto check = [&](std::string_view when) {
      for (const ExpectedRows& expected : expectedRows) {
        if (expected.release != release) continue;
        ++checks;
        EXPECT_EQ(rows(expected.query), expected.rows) << when << release << ": " << expected.query;
      }
    };
    convert(plugin, dm);
    expectOnlyForeseenErrors(release);
    check("after ");
    if (std::ranges::find(expectedRows, release, &ExpectedRows::release) != expectedRows.end()) {
      EXPECT_NO_THROW(convert(plugin, dm)) << "in the second run of " << release;
      tolerated.clear();
      check("after the second run of ");
    }
    for (const PlantedRows& planted : plantedRows) {
      if (planted.release != release) continue;
      ++plantings;
      insert(planted.table, planted.fields, planted.rows);
    }
  }
  // A release named wrongly would leave its rows unplanted or its rows unchecked.
  EXPECT_EQ(plantings, plantedRows.size());
  EXPECT_EQ(checks, 2 * expectedRows.size());
}

// On the sample, which holds none of the customer's operations or adjustment lines, no release tells of the
// application's own as of the customer's: it takes none of its own or of an earlier release's for a customer's (by its
// text) and leaves it without lines, and it tells of no line of the application's that it ends.
TEST_P(Chain, OnTheSampleNoReleaseTellsOfTheApplicationsOwnOperationsAsTheCustomers) {
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  host::notices::take();
  for (const host::Plugin& plugin : plugins()) {
    convert(plugin, dm);
    tolerated.clear();
    for (const std::string& notice : host::notices::take()) {
      EXPECT_THAT(notice, testing::Not(HasSubstr("já existia com outra descrição")))
          << "in " << host::releaseText(plugin.release());
      EXPECT_THAT(notice, testing::Not(AllOf(testing::StartsWith("OPERACAOFISAJUSTE:"), HasSubstr("encerrado(s) em"))))
          << "in " << host::releaseText(plugin.release());
    }
  }
}

}  // namespace
}  // namespace tests
