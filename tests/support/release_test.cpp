#include "support/release_test.h"

#include "support/chain.h"

namespace tests {
namespace {

const host::Plugin& pluginOfSuite() {
  const std::string suite = testing::UnitTest::GetInstance()->current_test_suite()->name();
  return pluginOf(StringReplace(suite.substr(suite.find('_') + 1), "_", "."));
}

}  // namespace

void ReleaseTest::SetUp() { use(databaseBefore(GetParam(), Sample::With, pluginOfSuite())); }

void ReleaseTest::startWithoutSample() { use(databaseBefore(GetParam(), Sample::Without, pluginOfSuite())); }

void ReleaseTest::upgrade() { convert(pluginOfSuite(), dm); }

void ReleaseTest::upgradeUntil(std::string_view fragment) {
  // The host's own notes of what it is about to do quote the statements, but are not them.
  const bool reached = cutOff([&] { upgrade(); },
                              [&](std::string_view sql) {
                                return !sql.starts_with("insert into DBMIG_") &&
                                       UpperCase(sql).find(UpperCase(fragment)) != std::string::npos;
                              });
  if (!reached) ADD_FAILURE() << "no statement contains " << fragment;
}

}  // namespace tests
