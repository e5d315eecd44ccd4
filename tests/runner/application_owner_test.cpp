// The application's tables belong to a group role of which the login roles that upgrade are members: what a release
// makes belongs to that role as well, and a stop before a release's first change leaves nothing of the runner's.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class ApplicationOwner : public Runner {
 protected:
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), database->params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  /// Makes a group role of which `member` is a member, and gives it every table, view and sequence of public.
  std::string groupOwning(const std::string& member) const {
    static int made = 0;
    const std::string group = Format("grupo%d_%d", static_cast<int>(getpid()), ++made);
    asSuperuser(Format("create role %s; grant %s to %s", group, group, member));
    asSuperuser(
        Format("do $$ declare r record; begin for r in select relname, relkind from pg_class where relnamespace = "
               "'public'::regnamespace and relkind in ('r', 'v', 'S') loop execute format('alter %%s %%I owner to %s', "
               "case r.relkind when 'v' then 'view' when 'S' then 'sequence' else 'table' end, r.relname); end loop; "
               "end $$",
               group));
    return group;
  }

  /// The tables and sequences of public, but the runner's, that `role` owns.
  std::string ownedBy(const std::string& role) const {
    return queried(Format(
        "select coalesce(string_agg(relname, ',' order by relname), '') from pg_class where relnamespace = "
        "'public'::regnamespace and relkind in ('r', 'S') and relowner = '%s'::regrole and relname not like 'dbmig%%'",
        role));
  }
};
INSTANTIATE_TEST_SUITE_P(, ApplicationOwner, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.4.0 makes JOBCONFIGURACAODETPARAM anew, which the group may not own in public until it may create there: the
// release stops before its first change, with every row as it was, the runner's own too. Once the group may, the
// tables that 21.4.0 makes new (JOBPARAMETRO, LCTOFISENTFUNRURAL among them) are the group's, as the one made anew is.
TEST_P(ApplicationOwner, WhatAReleaseMakesBelongsToTheRoleThatOwnsTheApplicationsTables) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  const std::string group = groupOwning(role);
  const auto before = contentsAsSuperuser();

  EXPECT_THAT(fails("upgrade", "--to 21.4.0 --without-tables"),
              HasSubstr("release 21.4.0 stopped before its first change, and changed nothing"));
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  asSuperuser(Format("grant create on schema public to %s", group));
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(queried("select string_agg(distinct pg_get_userbyid(relowner), ',') from pg_class where relname in "
                    "('jobparametro', 'lctofisentfunrural', 'jobconfiguracaodetparam')"),
            group);
  EXPECT_EQ(ownedBy(role), "");
}

// Where the group may not own tables in public, the tables that 21.3.1 makes new stay the upgrading role's, and a
// notice gives the statement that gives each to the group; those statements then do.
TEST_P(ApplicationOwner, ATableThatTheGroupMayNotOwnIsToldWithTheStatementThatGivesIt) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  const std::string group = groupOwning(role);

  const std::string output = succeeds("upgrade", "--to 21.3.1 --without-tables");
  EXPECT_EQ(ownedBy(role), "webservicescconsumo,webservicescxml");

  for (const char* table : {"webservicescconsumo", "webservicescxml"}) {
    const std::string give = Format("alter table %s owner to %s", table, group);
    EXPECT_THAT(output, AllOf(HasSubstr(UpperCase(table) +
                                        ": a tabela, que esta versão cria, fica do papel que faz a "
                                        "atualização (" +
                                        role + ")"),
                              HasSubstr(give)));
    asSuperuser(give);
  }
  EXPECT_EQ(ownedBy(role), "");
}

// Through the whole chain every table, view and sequence that a release makes is the group's: also a table that a
// release makes, drops while empty and makes again (22.9.0's ICMSSCFUMDESFUNDOSOCIAL), and a view of the application's
// that a release drops and makes again (FUNCIONARIO from 21.3.2 on, DEBITOFEDERALDARF in 22.6.0).
TEST_P(ApplicationOwner, EverythingThatTheChainMakesBelongsToTheGroup) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  const std::string group = groupOwning(role);
  asSuperuser(Format("grant create on schema public to %s", group));

  succeeds("upgrade", "--without-tables");

  EXPECT_EQ(queried(Format("select coalesce(string_agg(relname, ',' order by relname), '') from pg_class where "
                           "relnamespace = 'public'::regnamespace and relkind in ('r', 'S', 'v') and relowner <> "
                           "'%s'::regrole and relname not like 'dbmig%%'",
                           group)),
            "");
}

// A report of the application's comes as 21.6.2 has made the view FUNCIONARIO again, reads it and keeps its
// transaction open, where the database gives a lock timeout of 5 seconds: the view cannot be given back to the group
// then. 21.6.2 is recorded all the same, with a notice that names the view and gives the statement, which does once
// the report has ended.
// (It once failed after all of 21.6.2's changes, exit 1, at the runner's own "alter view funcionario owner to …":
// "canceling statement due to lock timeout".)
// The runner's output runs up to a page ahead of what the test has read, more than 21.6.2 writes between the view and
// its giving back: where the runner has the view, or has given it back, by the time the report comes, the report did
// not come in time, and all is done again on a database of its own.
TEST_P(ApplicationOwner, AViewThatAReportHoldsAsTheReleaseGivesItBackIsToldAndTheReleaseRecorded) {
  for (int attempt = 1;; ++attempt) {
    if (attempt > 1) {
      served.reset();
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
    }
    const std::string role = upgradeAsOwner();
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 21.6.1 --without-tables");
    const std::string group = groupOwning(role);
    asSuperuser(Format("grant create on schema public to %s", group));
    asSuperuser(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
    bool late = false;
    MetASession met = upgradeMeetingASession("--to 21.6.2 --without-tables", "21.6.2: Criando PK da Tabela CHEQUE",
                                             [&](TnSQLConnection& report) {
                                               report.StartTransaction();
                                               try {
                                                 report.ExecuteDirect("set local lock_timeout = '1s'");
                                                 report.Query("select count(*) from FUNCIONARIO");
                                                 late = report
                                                            .Query(
                                                                "select pg_get_userbyid(relowner) from pg_class "
                                                                "where relname = 'funcionario'")
                                                            .First()
                                                            .Fields()
                                                            .front()
                                                            .AsString() != role;
                                               } catch (const std::exception&) {
                                                 late = true;
                                               }
                                             });
    ASSERT_TRUE(met.other);
    ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
    EXPECT_EQ(WEXITSTATUS(met.status), 0) << met.output;
    EXPECT_EQ(release(), "21.6.2") << met.output;
    met.other->RollBack();
    met.other.reset();
    if (late && attempt < 3) continue;
    ASSERT_FALSE(late) << "the report never came before the runner gave the view back:\n" << met.output;
    const std::string give = Format("alter view funcionario owner to %s", group);
    EXPECT_THAT(met.output, AllOf(HasSubstr("FUNCIONARIO: a visão, que esta versão faz de novo, fica do papel que faz "
                                            "a atualização (" +
                                            role + ")"),
                                  HasSubstr(give)))
        << met.output;
    asSuperuser(give);
    EXPECT_EQ(queried("select pg_get_userbyid(relowner) from pg_class where relname = 'funcionario'"), group);
    return;
  }
}

}  // namespace
}  // namespace tests
