// What a database or the user who upgrades it lacks, named with the statement that gives it before the runner writes
// anything, its own records included; once it is given, the same command goes through.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class StartChecks : public Runner {
 protected:
  /// What a setting makes the upgrade name, and what gives what is missing.
  struct Made {
    std::string named;
    std::function<void()> given;
  };
  struct Case {
    const char* setting;
    std::function<Made()> set;  ///< On the sample, at 21.2.1.
  };

  /// For each case on a database of its own: the upgrade stops naming what is missing and leaves every table as it
  /// was, and once that is given it goes through.
  void stopsNaming(const std::vector<Case>& cases) {
    for (const Case& one : cases) {
      SCOPED_TRACE(one.setting);
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      served.reset();
      const Made made = one.set();
      const auto before = everyRow();

      const std::string refusal = fails("upgrade", "--to 21.3.0 --without-tables");

      EXPECT_THAT(refusal, AllOf(HasSubstr(made.named), HasSubstr("Nothing was changed"))) << refusal;
      EXPECT_EQ(difference(before, everyRow()), "");
      made.given();
      succeeds("upgrade", "--to 21.3.0 --without-tables");
      EXPECT_EQ(release(), "21.3.0");
    }
  }

  /// As PostgreSQL's superuser, whatever role the runner's sessions take.
  std::vector<std::string> everyRow() {
    return GetParam() == TTipoCon::PostgreSQL ? contentsAsSuperuser() : contents();
  }

  /// The sample, made by a role that is no superuser and owns the database; the runner works as that role.
  std::string sampleOfOwner() {
    const std::string role = upgradeAsOwner();
    succeeds("init", "--sample");
    return role;
  }

  /// The sample, then `command` of gfix on its file.
  Made sampleFixed(const std::string& command, const std::string& named, const std::string& undo) {
    succeeds("init", "--sample");
    const std::string file = database->file();
    const auto gfix = [file](const std::string& options) {
      mustRun(Format("gfix -user SYSDBA %s %s", options, shellQuoted(file)));
    };
    gfix(command);
    return {Format("%s %s", named, file), [gfix, undo] { gfix(undo); }};
  }
};
INSTANTIATE_TEST_SUITE_P(, StartChecks, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

TEST_P(StartChecks, WhatTheDatabaseOrItsUserLacksIsNamedBeforeAnythingIsWritten) {
  const auto superuserRuns = [this](const std::string& sql) { return [this, sql] { asSuperuser(sql); }; };
  if (GetParam() == TTipoCon::PostgreSQL) {
    stopsNaming({
        // From version 15 on only the database's owner creates in the schema public by default.
        {"a database owned by another role",
         [&] {
           const std::string role = sampleOfOwner();
           asSuperuser(
               "do $$ begin if not exists (select 1 from pg_roles where rolname = 'dba_alheio') then create role "
               "dba_alheio; end if; end $$");
           asSuperuser(Format("alter database \"%s\" owner to dba_alheio", database->params().database));
           const std::string grant = "grant create on schema public to " + role;
           return Made{grant, superuserRuns(grant)};
         }},
        {"the role's sessions take another role, which has no rights there",
         [&] {
           const std::string role = sampleOfOwner();
           asSuperuser(
               "do $$ begin if not exists (select 1 from pg_roles where rolname = 'consulta') then create role "
               "consulta; end if; end $$");
           asSuperuser(Format("grant consulta to %s", role));
           asSuperuser(
               Format("alter role %s in database \"%s\" set role = 'consulta'", role, database->params().database));
           const std::string undo =
               Format("alter role %s in database %s reset role", role, database->params().database);
           return Made{undo, superuserRuns(undo)};
         }},
        // The runner works in the schema public; the database's search_path gave the application's sessions another.
        {"the application's tables in another schema",
         [&] {
           succeeds("init", "--sample");
           const std::string name = database->params().database;
           asSuperuser(
               Format("alter schema public rename to contab; create schema public; alter database \"%s\" set "
                      "search_path = contab",
                      name));
           return Made{"recorded in the schema contab",
                       superuserRuns(Format("drop schema public; alter schema contab rename to public; "
                                            "alter database \"%s\" reset search_path",
                                            name))};
         }},
    });
    return;
  }
  stopsNaming({
      {"a database of SQL dialect 1",
       [&] { return sampleFixed("-sql_dialect 1", "gfix -sql_dialect 3", "-sql_dialect 3"); }},
      {"a read-only database",
       [&] { return sampleFixed("-mode read_only", "gfix -mode read_write", "-mode read_write"); }},
      // Every right on the application's objects, and none to make, change or drop them.
      {"a user without the rights to change the schema",
       [&] {
         succeeds("init", "--sample");
         overServer();
         const std::string user = Format("OPERADOR%d", static_cast<int>(getpid()));
         execute(Format("create or alter user %s password 'segredo'", user));
         execute(
             Format("execute block as declare n varchar(63); begin\n"
                    "for select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 into n do\n"
                    "  execute statement 'grant all on \"' || n || '\" to %0:s';\n"
                    "for select trim(rdb$generator_name) from rdb$generators where rdb$system_flag = 0 into n do\n"
                    "  execute statement 'grant usage on generator \"' || n || '\" to %0:s';\n"
                    "end",
                    user));
         const TnConnectionParams administrator = *served;
         served->user = user;
         password = served->password = "segredo";
         return Made{Format("grant create table to user \"%s\"", user), [administrator, user] {
                       CurrentConnection connection(host::serverOf(TTipoCon::Firebird), administrator);
                       for (const char* kind : {"table", "view", "generator", "exception"}) {
                         for (const char* right : {"create", "alter any", "drop any"})
                           connection.ExecuteDirect(Format("grant %s %s to %s", right, kind, user));
                       }
                     }};
       }},
  });
}

}  // namespace
}  // namespace tests
