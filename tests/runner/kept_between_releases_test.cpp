// What the runner read of the database before one release it keeps for the next where nobody else can have changed
// it: what another session makes while a release runs is read by the next release's checks all the same.

#include "runner/made_midway_fixture.h"

namespace tests {
namespace {

class KeptBetweenReleases : public MadeMidwayFixture {};
ON_BOTH_SERVERS(KeptBetweenReleases);

// 21.7.1 makes tables. An event trigger at the start of each change of the schema whose code sets the session's path,
// made while 21.7.0 runs (which asked for such triggers and found none), stops 21.7.1 before its first change. It sets
// the path as it was, so that 21.7.0's own changes that it meets go as they would.
TEST_P(KeptBetweenReleases, AnEventTriggerMadeWhileTheReleaseBeforeRunsStopsTheNext) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no event triggers";
  madeMidwayStopsTheNext("21.6.2", "21.7.0", "21.7.1",
                         {"create function cli_ddl() returns event_trigger language plpgsql as $$ begin perform "
                          "set_config('search_path', current_setting('search_path'), false); end $$",
                          "create event trigger cli_ddl on ddl_command_start execute function cli_ddl()"},
                         "the event trigger cli_ddl");
}

// 21.7.1 updates ESOCIALEVENTO. A trigger there whose code uses an operator of the customer's, whose routine counts in
// ESOCIALCFG, made while 21.7.0 runs (which asked for the customer's operators and found none), stops 21.7.1 before
// its first change naming the operator.
TEST_P(KeptBetweenReleases, AnOperatorMadeWhileTheReleaseBeforeRunsStopsTheNext) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no operators of its users";
  madeMidwayStopsTheNext(
      "21.6.2", "21.7.0", "21.7.1",
      {"create function cli_soma(a integer, b integer) returns integer language plpgsql as $$ begin update ESOCIALCFG "
       "set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return a + b; end $$",
       "create operator #@# (leftarg = integer, rightarg = integer, function = cli_soma)",
       "create function cli_conta() returns trigger language plpgsql as $$ begin perform 1 #@# 2; return null; end $$",
       "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
      "the operator #@#");
}

}  // namespace
}  // namespace tests
