#include "support/release_test.h"

#include "platform/notices.h"
#include "support/chain.h"

namespace tests {
namespace {

const host::Plugin& pluginOfSuite() {
  const std::string suite = testing::UnitTest::GetInstance()->current_test_suite()->name();
  return pluginOf(StringReplace(suite.substr(suite.find('_') + 1), "_", "."));
}

}  // namespace

// What the releases before gave while the database was made is not the release's.
void ReleaseTest::SetUp() {
  use(databaseBefore(GetParam(), Sample::With, pluginOfSuite()));
  host::notices::take();
}

void ReleaseTest::startWithoutSample() {
  use(databaseBefore(GetParam(), Sample::Without, pluginOfSuite()));
  host::notices::take();
}

void ReleaseTest::upgrade() {
  struct Gather {
    std::vector<std::string>& notices;
    ~Gather() {
      const std::vector<std::string> given = host::notices::take();
      notices.insert(notices.end(), given.begin(), given.end());
    }
  } gather{notices};
  convert(pluginOfSuite(), dm);
}

void ReleaseTest::upgradeUntil(std::string_view fragment) {
  // The host's own notes of what it is about to do quote the statements, but are not them.
  const bool reached = cutOff([&] { upgrade(); },
                              [&](std::string_view sql) {
                                return !sql.starts_with("insert into DBMIG_") &&
                                       UpperCase(sql).find(UpperCase(fragment)) != std::string::npos;
                              });
  if (!reached) ADD_FAILURE() << "no statement contains " << fragment;
}

std::vector<std::string> ReleaseTest::upgradeUntilNotice() {
  std::vector<std::string> statements;
  bool told = false;
  TnSQLConnection& connection = nDMConexao.Conexao();
  struct Watch {
    TnSQLConnection& connection;
    std::function<void(std::string_view)> previous;
    ~Watch() {
      connection.OnStatement = previous;
      host::notices::onNotice({});
    }
  } watch{connection, connection.OnStatement};
  connection.OnStatement = [&](std::string_view sql) {
    if (!told) statements.emplace_back(sql);
    if (watch.previous) watch.previous(sql);
  };
  host::notices::onNotice([&](std::string_view) { told = true; });
  upgrade();
  return statements;
}

}  // namespace tests
