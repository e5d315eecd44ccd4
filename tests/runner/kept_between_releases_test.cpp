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

// 21.3.2 makes foreign keys, and reads the names of the customer's checks before it; 21.3.3 makes no name that a check
// may hold; 21.4.0 makes the key FKJOBCONFIGPARAM on JOBCONFIGURACAODETPARAM. A check of that name made there while
// 21.3.3 runs stops 21.4.0 before its first change.
TEST_P(KeptBetweenReleases, ACheckMadeWhileAnEarlierReleaseRunsStopsTheReleaseThatMakesItsName) {
  madeMidwayStopsTheNext("21.3.1", "21.3.3", "21.4.0",
                         {"alter table JOBCONFIGURACAODETPARAM add constraint FKJOBCONFIGPARAM check (1 = 1)"},
                         "the check FKJOBCONFIGPARAM on the table");
}

// 21.10.0 adds the third parties' services under their codes. The code made an identity that the server always gives
// while 21.9.1 runs (which read such columns and found none) stops 21.10.0 before its first change.
TEST_P(KeptBetweenReleases, AnIdentityMadeWhileTheReleaseBeforeRunsStopsTheNext) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's identities take the values that an insert gives";
  madeMidwayStopsTheNext(
      "21.9.0", "21.9.1", "21.10.0",
      {"alter table SERVICOTERC alter column CODIGOSERVICO add generated always as identity (start with 10000)"},
      "SERVICOTERC.CODIGOSERVICO (identity given always");
}

}  // namespace
}  // namespace tests
