// PostgreSQL: a role that upgrades without being a superuser, where the application's objects belong to another
// role. What it may not drop, change, refer to, read, write or draw from stops a release before its first change; what
// a release makes, trigger functions too, belongs to the owner of the application's tables; the release's trigger code
// reaches its own sequences and tables whatever the session's search path. Firebird: a user who may not use a
// generator that a release sets.

#include <regex>
#include <tuple>

#include "runner/runner_fixture.h"
#include "support/chain.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

/// How the whole chain is walked, release by release, by a user that is not the administrator.
struct ChainWalk {
  std::function<void(const std::string& release)> prepare;  ///< What the administrator gives before each release.
  std::function<CommandResult(const std::string& release)> upgrade;  ///< As the user.
  std::function<std::vector<std::string>()> contents;                ///< As the administrator sees them.
  std::regex given;                                                  ///< A statement that a stop gives.
  std::function<void(const std::string& statement)> run;             ///< As the administrator.
  std::function<void(const std::string& release, const std::string& output)> check;  ///< Of each stop.
  std::function<void(const std::string& release)> byTheAdministrator;  ///< A release that the user could not run.
  std::function<std::string()> release;                                ///< The database's.
};

/// Each release runs as the user, or stops before its first change with statements that the administrator runs in
/// the order given and the user upgrades again; one that fails midway, or whose stop gives no statement, the
/// administrator runs. Prints each stop's statements, and ends at the last release with none midway.
void walkTheChain(const std::vector<host::Plugin>& chain, const ChainWalk& walk) {
  std::vector<std::string> midway;
  std::vector<std::string> stops;
  int stopsGiven = 0;
  for (const host::Plugin& plugin : chain) {
    const std::string next = host::releaseText(plugin.release());
    walk.prepare(next);
    for (int tries = 0; tries < 30; ++tries) {
      const auto before = walk.contents();
      const auto [exitCode, output] = walk.upgrade(next);
      if (exitCode == 0) break;
      if (output.find("stopped before its first change") == std::string::npos &&
          output.find("Nothing was changed") == std::string::npos) {
        midway.push_back(next + ": " + output.substr(output.size() > 800 ? output.size() - 800 : 0));
        break;
      }
      // The runner's own tables, which its first run makes, are no change of the release's.
      std::vector<std::string> changed = Split(difference(before, walk.contents()), '\n');
      std::erase_if(changed,
                    [](const std::string& line) { return line.empty() || line.find(" DBMIG_") != std::string::npos; });
      EXPECT_THAT(changed, testing::IsEmpty()) << next;
      walk.check(next, output);
      std::vector<std::string> statements;
      for (auto at = std::sregex_iterator(output.begin(), output.end(), walk.given); at != std::sregex_iterator(); ++at)
        statements.push_back(at->str());
      for (const std::string& statement : statements) walk.run(statement);
      if (!statements.empty()) {
        std::cout << "GIVEN " << next << ": " << Join(statements, "; ") << "\n";
        ++stopsGiven;
        continue;
      }
      stops.push_back(next + ": " + output.substr(0, 900));
      break;
    }
    if (walk.release() != next) walk.byTheAdministrator(next);
  }
  std::cout << stopsGiven << " stops before the first change gave what they named\n";
  for (const std::string& stop : stops) std::cout << "STOP " << stop << "\n";
  EXPECT_THAT(midway, testing::IsEmpty()) << Join(midway, "\n\n");
  EXPECT_EQ(walk.release(), host::releaseText(chain.back().release()));
}

class UpgradingRole : public Runner {
 protected:
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), database->params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  std::string newRole(const std::string& kind) const {
    static int made = 0;
    const std::string role = Format("%s%d_%d", kind, static_cast<int>(getpid()), ++made);
    asSuperuser(Format("create role %s", role));
    return role;
  }

  /// Every table, view, sequence and function of public, the runner's own too unless `runnersToo` is false, given to
  /// `owner`. A sequence that a column owns goes with its table.
  void giveEverythingTo(const std::string& owner, bool runnersToo = true) const {
    asSuperuser(
        Format("do $$ declare r record; begin for r in select c.relname, c.relkind from pg_class c where "
               "c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'v', 'S') and (%1:s or c.relname not "
               "like 'dbmig\\_%%') and not exists (select 1 from pg_depend d where d.classid = 'pg_class'::regclass "
               "and d.objid = c.oid and d.deptype in ('a', 'i')) loop execute format('alter %%s %%I owner to %0:s', "
               "case r.relkind when 'v' then 'view' when 'S' then 'sequence' else 'table' end, r.relname); end loop; "
               "for r in select p.oid::regprocedure as f from pg_proc p where p.pronamespace = "
               "'public'::regnamespace loop execute format('alter function %%s owner to %0:s', r.f); end loop; end $$",
               owner, runnersToo ? "true" : "false"));
  }

  /// A role that may log in and create in public, and owns nothing of the application's.
  TnConnectionParams roleThatOwnsNothing() const {
    TnConnectionParams runner = database->params();
    runner.user = newRole("sem_dono");
    runner.password = "segredo";
    asSuperuser(Format("alter role %0:s login password 'segredo'; grant create on schema public to %0:s", runner.user));
    return runner;
  }

  /// An upgrade to `release` as `runner`: its exit code and output.
  CommandResult upgradeAs(const TnConnectionParams& runner, const std::string& release) {
    const auto kept = served;
    const std::string keptPassword = password;
    served = runner;
    password = runner.password;
    auto run = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
    served = kept;
    password = keptPassword;
    return run;
  }

  /// Gives `role` every right on each table of public that it does not own.
  void grantAllOnTablesTo(const std::string& role) const {
    asSuperuser(
        Format("do $$ declare t record; begin for t in select relname from pg_class where relnamespace = "
               "'public'::regnamespace and relkind in ('r', 'p') and relowner <> '%0:s'::regrole loop execute "
               "format('grant select, insert, update, delete on %%I to %0:s', t.relname); end loop; end $$",
               role));
  }

  /// The owner of each object of public named, "name:owner" in their order.
  std::string ownersOf(const std::string& names, const std::string& catalogue = "pg_class",
                       const std::string& name = "relname", const std::string& owner = "relowner") const {
    return queried(
        Format("select coalesce(string_agg(%s || ':' || pg_get_userbyid(%s), ',' order by %s), '') from %s "
               "where %s in (%s)",
               name, owner, name, catalogue, name, names));
  }
};
INSTANTIATE_TEST_SUITE_P(, UpgradingRole, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.3.2 drops the view FUNCIONARIO and makes it again, adds columns to FUNCPESSOA, and inserts, updates and deletes
// rows of ESOCIALEVENTO. Where another role owns them and the upgrading role has only the rights that it was given,
// the server would refuse the drop of the view midway; the release stops before its first change, naming each with
// what gives the upgrading role what it lacks, and runs once it has it.
TEST_P(UpgradingRole, WhatTheRoleMayNotDropChangeOrWriteStopsTheReleaseBeforeItsFirstChange) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  const std::string other = newRole("outro_dono");
  asSuperuser(
      Format("alter view FUNCIONARIO owner to %0:s; alter table FUNCPESSOA owner to %0:s; alter table "
             "ESOCIALEVENTO owner to %0:s; grant all on FUNCPESSOA to %1:s; grant select on "
             "ESOCIALEVENTO to %1:s",
             other, role));
  const auto before = contentsAsSuperuser();

  const std::string refusal = fails("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_THAT(
      refusal,
      AllOf(HasSubstr("release 21.3.2 stopped before its first change, and changed nothing"),
            HasSubstr("this release drops or changes the view(s) FUNCIONARIO, which it drops and makes again, "
                      "and the table(s) FUNCPESSOA, which the role " +
                      other + " owns, and the role " + role + " that upgrades may not"),
            HasSubstr(Format("grant %s to %s", other, role)), HasSubstr("INSERT, UPDATE on ESOCIALEVENTO"),
            HasSubstr(Format("grant insert, update on esocialevento to %s", role)), Not(HasSubstr("must be owner"))));
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");
  EXPECT_EQ(release(), "21.3.1");

  asSuperuser(Format("grant %0:s to %1:s; grant create on schema public to %0:s; grant all on ESOCIALEVENTO to %1:s",
                     other, role));
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_EQ(ownersOf("'funcionario', 'funcpessoa', 'esocialevento'"),
            Format("esocialevento:%0:s,funcionario:%0:s,funcpessoa:%0:s", other));
}

// A view that a superuser owns: the upgrading role is not to be made a member of the superuser's role, and the stop
// gives the view to the role that owns the application's tables, whose rights it has, instead.
TEST_P(UpgradingRole, AViewThatASuperuserOwnsIsToGoToTheApplicationsOwner) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  const std::string superuser = database->params().user;
  asSuperuser(Format("alter view FUNCIONARIO owner to %s", superuser));

  const std::string give = Format("alter view funcionario owner to %s", role);
  EXPECT_THAT(
      fails("upgrade", "--to 21.3.2 --without-tables"),
      AllOf(HasSubstr("the view(s) FUNCIONARIO, which it drops and makes again, which the role " + superuser + " owns"),
            HasSubstr(Format("give them, as %s, to a role whose rights %s has (%s)", superuser, role, give)),
            Not(HasSubstr(Format("grant %s to", superuser)))));
  EXPECT_EQ(release(), "21.3.1");

  asSuperuser(give);
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_EQ(ownersOf("'funcionario'"), "funcionario:" + role);
}

// The trigger functions that 21.3.2 makes on JOBAGENDA and JOBCONFIGURACAO stay the upgrading role's where the
// tables' owner, of which it is a member, may not own them in public: a notice gives the statement that gives each.
// Once the owner may, the statement gives one, and the next upgrade gives the other, telling it.
TEST_P(UpgradingRole, ATriggerFunctionThatTheTablesOwnerMayNotOwnIsToldWithTheStatementThatGivesIt) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  const std::string group = newRole("aplicacao");
  asSuperuser(
      Format("grant %0:s to %1:s; alter table JOBAGENDA owner to %0:s; alter table JOBCONFIGURACAO owner to %0:s",
             group, role));

  const std::string output = succeeds("upgrade", "--to 21.3.2 --without-tables");
  const std::string functions = "'jobagendabi_jobagenda', 'jobconfiguracaobi_jobconfiguracao'";
  EXPECT_EQ(ownersOf(functions, "pg_proc", "proname", "proowner"),
            Format("jobagendabi_jobagenda:%0:s,jobconfiguracaobi_jobconfiguracao:%0:s", role));
  for (const auto& [table, function] : {std::pair{"JOBAGENDA", "jobagendabi_jobagenda"},
                                        std::pair{"JOBCONFIGURACAO", "jobconfiguracaobi_jobconfiguracao"}}) {
    EXPECT_THAT(output, AllOf(HasSubstr(Format("%s: a função %s() do gatilho", table, function)),
                              HasSubstr(Format("alter function public.%s() owner to %s.", function, group))));
  }

  asSuperuser(Format("grant create on schema public to %s", group));
  execute(Format("alter function public.jobagendabi_jobagenda() owner to %s", group));
  const std::string next = succeeds("upgrade", "--to 21.3.3 --without-tables");
  EXPECT_EQ(ownersOf(functions, "pg_proc", "proname", "proowner"),
            Format("jobagendabi_jobagenda:%0:s,jobconfiguracaobi_jobconfiguracao:%0:s", group));
  EXPECT_THAT(next, AllOf(HasSubstr("JOBCONFIGURACAO: a função jobconfiguracaobi_jobconfiguracao() do gatilho "
                                    "JOBCONFIGURACAOBI, que uma atualização anterior deixou"),
                          Not(HasSubstr("a função jobagendabi_jobagenda()"))));
}

// Where the application's objects belong to a group of which the upgrading role is a member, the four trigger
// functions that the chain makes (21.3.2's two, 21.4.1's and 23.2.0's made anew on ECFLCTOPARTEBSEMREFLEXO) are the
// group's, as the functions of the baseline are.
TEST_P(UpgradingRole, TheTriggerFunctionsThatTheChainMakesBelongToTheApplicationsOwner) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  const std::string group = newRole("aplicacao");
  asSuperuser(Format("grant %0:s to %1:s; grant create on schema public to %0:s", group, role));
  giveEverythingTo(group);

  succeeds("upgrade", "--without-tables");

  EXPECT_EQ(ownersOf("'jobagendabi_jobagenda', 'jobconfiguracaobi_jobconfiguracao', 'jobparametrobi_jobparametro', "
                     "'ecflctopartebsemreflexoai_ecflctopartebsemreflexo'",
                     "pg_proc", "proname", "proowner"),
            Format("ecflctopartebsemreflexoai_ecflctopartebsemreflexo:%0:s,jobagendabi_jobagenda:%0:s,"
                   "jobconfiguracaobi_jobconfiguracao:%0:s,jobparametrobi_jobparametro:%0:s",
                   group));
  EXPECT_EQ(queried(Format("select coalesce(string_agg(proname, ',' order by proname), '') from pg_proc where "
                           "pronamespace = 'public'::regnamespace and proowner <> '%s'::regrole",
                           group)),
            "");
}

// A session of the customer's with a schema of its own first on the search path, holding a sequence named as the
// application's, inserts a job without its key: the key comes from the application's sequence, and the customer's
// is not drawn.
TEST_P(UpgradingRole, TheReleasesTriggersDrawFromTheApplicationsSequenceWhateverTheSearchPath) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  execute(
      "create schema cliente; create sequence cliente.GENJOBAGENDA start 5000; create sequence "
      "cliente.GENJOBPARAMETRO start 7000");
  CurrentConnection session(host::serverOf(GetParam()), database->params());
  session.ExecuteDirect("set search_path = cliente, public");
  session.ExecuteDirect("insert into JOBCADASTRO (CODIGOJOB, NOMEJOB) values (901, 'do cliente')");
  session.ExecuteDirect("insert into JOBAGENDA (CODIGOJOB) values (901)");
  session.ExecuteDirect("insert into JOBPARAMETRO (PARAMETRO) values ('do cliente')");

  EXPECT_EQ(queried("select CODIGOJOBAGENDA = (select last_value from public.genjobagenda) from JOBAGENDA where "
                    "CODIGOJOB = 901"),
            "t");
  EXPECT_EQ(queried("select CODIGOJOBPARAMETRO = (select last_value from public.genjobparametro) from JOBPARAMETRO "
                    "where PARAMETRO = 'do cliente'"),
            "t");
  EXPECT_EQ(queried("select last_value || ' ' || is_called from cliente.genjobagenda"), "5000 false");
  EXPECT_EQ(queried("select last_value || ' ' || is_called from cliente.genjobparametro"), "7000 false");
}

// 23.2.0's triggers on ECFLCTOPARTEBSEMREFLEXO keep the totals of ECFMOVCONTAPARTEB, which their code names bare.
// A session whose search path puts a schema of the customer's with a table of that name first writes the totals of
// public, and so does one whose search path leaves public out.
TEST_P(UpgradingRole, TheReleasesTriggersWriteTheApplicationsTablesWhateverTheSearchPath) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 23.2.0 --without-tables");
  execute("create schema cliente; create table cliente.ECFMOVCONTAPARTEB (like public.ECFMOVCONTAPARTEB)");
  for (const auto& [path, seq, kind, value] :
       {std::tuple{"cliente, public", 1, "CR", "100.00"}, std::tuple{"cliente", 2, "DB", "30.00"}}) {
    CurrentConnection session(host::serverOf(GetParam()), database->params());
    session.ExecuteDirect(Format("set search_path = %s", path));
    session.ExecuteDirect(
        Format("insert into public.ECFLCTOPARTEBSEMREFLEXO (CODIGOEMPRESA, TIPOIMPOSTO, "
               "CODIGOCONTAB, DATALCTOFIS, SEQ, INDVALORLCTO, VALORLCTO) values (1, 'R', 7, "
               "'2023-01-31', %d, '%s', %s)",
               seq, kind, value));
  }

  EXPECT_EQ(queried("select string_agg(VLRCREDPARTEB || ' ' || VLRDEBPARTEB, ',') from public.ECFMOVCONTAPARTEB "
                    "where CODIGOEMPRESA = 1 and CODIGOCONTAB = 7"),
            "100.00 30.00");
  EXPECT_EQ(queried("select count(*) from cliente.ECFMOVCONTAPARTEB"), "0");
}

// A policy of the customer's that the table forces on its owner: 21.4.0 reads and inserts rows of ESOCIALPRECED,
// which the policy would hide or refuse. The stop names the policy and the table and says how to lift it, before any
// of the release's checks meets it in the server's words.
TEST_P(UpgradingRole, AForcedPolicyOnATableThatTheReleaseWritesIsNamedWithWhatLiftsIt) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  execute(
      "alter table ESOCIALPRECED enable row level security; alter table ESOCIALPRECED force row level security; "
      "create policy cli_escrituracao on ESOCIALPRECED using (ESCRITURACAO = 2)");
  const auto before = contentsAsSuperuser();

  const std::string refusal = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(refusal, AllOf(HasSubstr("release 21.4.0 stopped before its first change"),
                             HasSubstr("the table ESOCIALPRECED, whose rows this release reads or changes, has "
                                       "row-level security that applies to the role " +
                                       role + ", under its policy cli_escrituracao"),
                             HasSubstr("alter table esocialpreced no force row level security"),
                             Not(HasSubstr("query would be affected"))));
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  execute("alter table ESOCIALPRECED no force row level security");
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(release(), "21.4.0");
}

// What a release changes or refers to that another role owns, each where a model of the chain built on Firebird says
// nothing of it or says it in another way: a NOT NULL let go (23.1.1), triggers switched off or made anew and a
// function replaced on PostgreSQL alone (22.7.1, 22.8.0, 23.2.0), a foreign key made to a table of another's (21.3.1),
// a sequence of another's that it sets and draws from (23.1.0), one that a column of the customer's draws from in
// a table into which it inserts (22.9.0), one that a trigger of the customer's sets as the release updates rows
// (22.6.1), one that a function that a trigger calls draws from as the release fills a column that it adds (21.3.2),
// and a function that a trigger calls, which the role may not run (21.4.0).
// Each release stops before its first change in the runner's words, naming the object and what gives it, and runs
// once that is done.
TEST_P(UpgradingRole, WhatTheReleaseAltersOrRefersToOfAnothersStopsItBeforeItsFirstChange) {
  struct Case {
    const char* release;
    const char* given;     ///< Statements, with the other role as %0:s and the upgrading role as %1:s.
    const char* stopSays;  ///< With the same.
    const char* remedy;
  };
  const Case cases[]{
      {"21.3.1", "alter table CFGESTABFIS owner to %0:s; grant select, insert, update, delete on CFGESTABFIS to %1:s",
       "REFERENCES on CFGESTABFIS", "grant references on cfgestabfis to %1:s"},
      {"21.3.2",
       "create sequence CLI_TRANSACOES; create function cli_proxima() returns bigint language sql as $$ select "
       "nextval('cli_transacoes') $$; create function cli_transacao() returns trigger language plpgsql as $$ begin "
       "perform cli_proxima(); return new; end $$; create trigger cli_transacao after update on ESOCIALTRANSACAO "
       "for each row execute function cli_transacao()",
       "USAGE on CLI_TRANSACOES", "grant usage on sequence cli_transacoes to %1:s"},
      {"21.4.0",
       "create function cli_registra() returns integer language sql as $$ select 1 $$; revoke execute on function "
       "cli_registra() from public; create function cli_precedente() returns trigger language plpgsql as $$ begin "
       "perform cli_registra(); return new; end $$; create trigger cli_precedente after insert on ESOCIALPRECED for "
       "each row execute function cli_precedente()",
       "the function(s) public.cli_registra(), which the role %1:s that upgrades may not run",
       "grant execute on function public.cli_registra() to %1:s"},
      {"22.6.1",
       "create sequence CLI_CONTADOR; create function cli_conta() returns trigger language plpgsql as $$ begin "
       "perform setval('cli_contador', 1); return new; end $$; create trigger cli_conta before update on BANCO for "
       "each row execute function cli_conta(); create sequence CLI_LOTE; create function cli_lote() returns trigger "
       "language plpgsql as $$ begin execute 'select nextval(''cli_lote'')'; return new; end $$; create trigger "
       "cli_lote before update on BANCO for each row execute function cli_lote()",
       "UPDATE on CLI_CONTADOR; USAGE on CLI_LOTE",
       "grant update on sequence cli_contador to %1:s; grant usage on sequence cli_lote to %1:s"},
      {"22.7.1", "alter table RECIBOFERIAS owner to %0:s; grant all on RECIBOFERIAS to %1:s",
       "the table(s) RECIBOFERIAS, which the role %0:s owns", "grant %0:s to %1:s"},
      {"22.8.0", "alter table FUNCPERCALCULO owner to %0:s; grant all on FUNCPERCALCULO to %1:s",
       "the table(s) FUNCPERCALCULO, which the role %0:s owns", "grant %0:s to %1:s"},
      {"22.9.0",
       "create sequence CLI_NUMERACAO; alter table OPERACAOFIS add column CLI_NUMERO integer default "
       "nextval('cli_numeracao')",
       "USAGE on CLI_NUMERACAO", "grant usage on sequence cli_numeracao to %1:s"},
      {"23.1.0", "alter sequence GEN_CAMPOVALORESISS owner to %0:s", "SELECT, UPDATE, USAGE on GEN_CAMPOVALORESISS",
       "grant select, update, usage on sequence gen_campovaloresiss to %1:s"},
      {"23.1.1", "alter table RENDIMENTOPAGORESIDEXT owner to %0:s; grant all on RENDIMENTOPAGORESIDEXT to %1:s",
       "the table(s) RENDIMENTOPAGORESIDEXT, which the role %0:s owns", "grant %0:s to %1:s"},
      {"23.2.0",
       "alter table ECFLCTOPARTEBSEMREFLEXO owner to %0:s; grant all on ECFLCTOPARTEBSEMREFLEXO to %1:s; alter "
       "function public.ecflctopartebsemreflexoau_ecflctopartebsemreflexo() owner to %0:s",
       "the table(s) ECFLCTOPARTEBSEMREFLEXO, and the trigger function(s) "
       "ecflctopartebsemreflexoau_ecflctopartebsemreflexo(), which it makes anew or drops, which the role %0:s owns",
       "grant %0:s to %1:s"},
  };
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  for (const Case& one : cases) {
    succeeds("upgrade", "--to " + host::releaseText(pluginOf(one.release).previous()) + " --without-tables");
    const std::string other = newRole("outro_dono");
    asSuperuser(Format(one.given, other, role));
    const auto before = contentsAsSuperuser();

    EXPECT_THAT(fails("upgrade", Format("--to %s --without-tables", one.release)),
                AllOf(HasSubstr(Format("release %s stopped before its first change", one.release)),
                      HasSubstr(Format(one.stopSays, other, role)), HasSubstr(Format(one.remedy, other, role)),
                      Not(HasSubstr("must be owner")), Not(HasSubstr("permission denied"))))
        << one.release;
    EXPECT_EQ(difference(before, contentsAsSuperuser()), "") << one.release;

    asSuperuser(Format(one.remedy, other, role));
    succeeds("upgrade", Format("--to %s --without-tables", one.release));
  }
}

// 22.6.1 updates BANCO, where a trigger of the customer's draws from a sequence through a statement that it builds as
// it runs, which no check can read before the release. While the role that upgrades lacks the use of CLI_MONTADA, the
// upgrade warns, naming the function and the sequence, and stops nothing of its own on that guess (the code that
// cannot be read stops the release by the check of the customer's triggers); given the use, the warning goes.
TEST_P(UpgradingRole, ASequenceDrawnThroughABuiltStatementIsWarnedOfWhileTheRoleLacksItsUse) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.6.0 --without-tables");
  asSuperuser(
      "create sequence CLI_MONTADA; create function cli_montada() returns trigger language plpgsql as $$ begin "
      "execute format('select nextval(%L)', 'cli_' || 'montada'); return new; end $$; create trigger cli_montada "
      "before update on BANCO for each row execute function cli_montada()");
  const std::string warning =
      "Warning: the trigger function(s) cli_montada, which this release's writes fire, run a "
      "statement that they build";

  const std::string output = fails("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr(warning),
                            HasSubstr(Format("the role %s lacks the use of the sequence(s) CLI_MONTADA", role)),
                            Not(HasSubstr("which the role"))));

  asSuperuser(Format("grant usage on sequence cli_montada to %s", role));
  EXPECT_THAT(fails("upgrade", "--to 22.6.1 --without-tables"), Not(HasSubstr(warning)));
}

// 22.5.0 drops ESTAB's history triggers on PostgreSQL, and their functions with them. The owner of the schema public,
// here the owner of the database, may drop a function of another's there: the release runs.
TEST_P(UpgradingRole, AFunctionThatTheReleaseOnlyDropsIsTheSchemaOwnersToDrop) {
  upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.4.2 --without-tables");
  asSuperuser(Format("alter function public.estabaihs_estab() owner to %s", newRole("outro_dono")));

  succeeds("upgrade", "--to 22.5.0 --without-tables");
  EXPECT_EQ(ownersOf("'estabaihs_estab'", "pg_proc", "proname", "proowner"), "");
}

// The upgrading role is a member of the role that owns everything, the runner's own tables too, but does not inherit
// its rights. The check at the start names the runner's tables that it may not write, with the grant; then the release
// stops before its first change with what lets the membership count, not with the membership that it has.
TEST_P(UpgradingRole, AMemberThatDoesNotInheritTheOwnersRightsIsToldWhatLetsItThrough) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  const std::string group = newRole("aplicacao");
  giveEverythingTo(group);
  asSuperuser(
      Format("grant %0:s to %1:s; alter role %1:s noinherit; grant create on schema public to %0:s", group, role));
  const auto before = contentsAsSuperuser();

  // What the check at the start names, given in turn: the runner's own tables, and creating in public, which the
  // owner of the database has only through a role that it does not inherit.
  const std::regex grant("grant [a-z, ]+ on (schema )?[a-z_, ]+ to " + role);
  std::string output = fails("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr("the runner's own tables DBMIG_AVISO"), Not(HasSubstr("permission denied"))));
  for (int tries = 0; tries < 3 && output.find("stopped before its first change") == std::string::npos; ++tries) {
    for (auto at = std::sregex_iterator(output.begin(), output.end(), grant); at != std::sregex_iterator(); ++at)
      asSuperuser(at->str());
    output = fails("upgrade", "--to 21.3.2 --without-tables");
  }
  EXPECT_THAT(output, AllOf(HasSubstr("release 21.3.2 stopped before its first change"),
                            HasSubstr(Format("which the role %s owns", group)),
                            HasSubstr(Format("alter role %s inherit", role)),
                            Not(HasSubstr(Format("grant %s to %s", group, role)))));
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  asSuperuser(Format("alter role %s inherit", role));
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_EQ(release(), "21.3.2");
}

// A role that owns nothing of the application's and may only read and write its tables upgrades, release by release,
// a database that a superuser made and owns: each release either runs, or stops before its first change in the
// runner's words, with the statements that give the role what it lacks. Once the superuser has run those, the role
// runs the release, or meets the next of what it lacks; a stop that gives none is run by the superuser. Before each
// release the superuser takes back all that earlier stops gave, so that every release, what it sends on PostgreSQL
// alone too, meets objects that the role does not own.
TEST_P(UpgradingRole, ARoleThatOwnsNothingRunsEachReleaseOnceGivenWhatItsStopNames) {
  succeeds("init", "--sample");
  const TnConnectionParams runner = roleThatOwnsNothing();
  const std::string role = runner.user;
  const auto onTables = [&](const std::string& what) {
    return Format(
        "do $$ declare t record; begin for t in select relname from pg_class where relnamespace = "
        "'public'::regnamespace and relkind in ('r', 'p') and relowner <> %s::regrole loop execute format(%s, "
        "t.relname); end loop; end $$",
        "'" + role + "'", "'" + StringReplace(Format(what, role), "'", "''") + "'");
  };
  walkTheChain(plugins(),
               {.prepare =
                    [&](const std::string&) {
                      giveEverythingTo(database->params().user, false);
                      asSuperuser(onTables("grant select, insert, update, delete on %%I to %s"));
                    },
                .upgrade = [&](const std::string& release) { return upgradeAs(runner, release); },
                .contents = [&] { return contentsAsSuperuser(); },
                // What a stop gives: the owner's place and rights. The role's own rights are never taken away.
                .given = std::regex("alter (table|view|materialized view|sequence|function) [^ ,;]+ owner to " + role +
                                    "|grant [a-z, ]+ on (sequence |function )?[^ ,;]+ to " + role),
                .run = [&](const std::string& statement) { asSuperuser(statement); },
                .check =
                    [&](const std::string& release, const std::string& output) {
                      EXPECT_THAT(output, AllOf(Not(HasSubstr("must be owner")), Not(HasSubstr("permission denied")),
                                                Not(HasSubstr("from " + role))))
                          << release;
                    },
                // What the role may not do, the superuser does.
                .byTheAdministrator =
                    [&](const std::string& release) {
                      asSuperuser(onTables("revoke all on %%I from %s"));
                      succeeds("upgrade", "--to " + release + " --without-tables");
                    },
                .release = [&] { return release(); }});
}

// 21.4.0 drops JOBCONFIGURACAODETPARAM, which a superuser owns, and on which the role that
// upgrades was given every right on rows. The stop gives the tables to the role; the role's own rights on them are no
// loss of the customer's, and no statement takes them away: run after the owner's change, it would leave the new
// owner unable to read the rows that the release moves. Its statements, run in the order given, let the rerun through.
TEST_P(UpgradingRole, TheRightsOfTheRoleThatUpgradesOnATableThatTheReleaseDropsAreNotTakenAway) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  const TnConnectionParams runner = roleThatOwnsNothing();
  grantAllOnTablesTo(runner.user);

  const auto [exitCode, output] = upgradeAs(runner, "21.4.0");
  ASSERT_NE(exitCode, 0) << output;
  EXPECT_THAT(output, AllOf(HasSubstr("release 21.4.0 stopped before its first change"),
                            HasSubstr("alter table jobconfiguracaodetparam owner to " + runner.user),
                            Not(HasSubstr("from " + runner.user))));
  const std::regex given("alter (table|view|sequence|function) [^ ,;]+ owner to " + runner.user +
                         "|grant [a-z, ]+ on (sequence |function )?[^ ,;]+ to " + runner.user +
                         "|revoke all on [^ ]+ from [^ ,;.)]+");
  for (auto at = std::sregex_iterator(output.begin(), output.end(), given); at != std::sregex_iterator(); ++at)
    asSuperuser(at->str());
  const auto [rerun, said] = upgradeAs(runner, "21.4.0");
  EXPECT_EQ(rerun, 0) << said;
  EXPECT_EQ(release(), "21.4.0");
}

class UpgradingUser : public Runner {
 protected:
  /// The user CAIO, given every right on each table and view, and the rights to make, alter and drop objects of
  /// every kind: all but the use of the administrator's generators.
  void caioMayWriteAndAlterAll(bool tablesToo = true) const {
    const auto administrator = session();
    administrator->ExecuteDirect("create or alter user CAIO password 'segredo'");
    if (tablesToo) {
      administrator->ExecuteDirect(
          "execute block as declare n varchar(63); begin for select trim(rdb$relation_name) from rdb$relations where "
          "rdb$system_flag = 0 into n do execute statement 'grant all on \"' || n || '\" to CAIO'; end");
    }
    for (const char* kind : {"table", "view", "generator", "exception"}) {
      for (const char* right : {"create", "alter any", "drop any"})
        administrator->ExecuteDirect(Format("grant %s %s to CAIO", right, kind));
    }
  }

  /// `release`, upgraded to as CAIO: its exit code and output.
  CommandResult upgradeAsCaio(const std::string& release) {
    const TnConnectionParams asAdministrator = *served;
    const std::string administratorsPassword = password;
    served->user = "CAIO";
    password = served->password = "segredo";
    auto run = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
    served = asAdministrator;
    password = administratorsPassword;
    return run;
  }
};
INSTANTIATE_TEST_SUITE_P(, UpgradingUser, testing::Values(TTipoCon::Firebird), serverName);

// Firebird: generators of the administrator's that a user who may alter any generator and write every table was not
// given the use of. 21.9.1 sets GEN_CAMPOVALORESISS itself; a trigger of the customer's on BANCO calls a procedure
// that draws from CLI_CONTADOR as 22.6.1 updates the banks' limits, where the update failed midway, and a trigger at
// deletes, which 22.6.1 does not fire, draws from CLI_OUTRO; or the trigger calls a routine of a package whose body
// draws from CLI_OUTRO in another routine, or it draws through the literal text of a statement. Each release stops
// before its first change naming what the user may not use or run with the grants; given them, the release runs.
TEST_P(UpgradingUser, AGeneratorThatTheUserMayNotUseStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* release;
    std::vector<const char*> made;  ///< By the administrator, before.
    const char* generator;
    std::vector<const char*> grants;
  };
  const Case cases[]{
      {"21.9.0",
       "21.9.1",
       {},
       "GEN_CAMPOVALORESISS",
       {"grant usage on generator GEN_CAMPOVALORESISS to user \"CAIO\""}},
      {"22.6.0",
       "22.6.1",
       {"create generator CLI_CONTADOR", "create generator CLI_OUTRO",
        "create procedure CLI_PROXIMO returns (X bigint) as begin X = gen_id(CLI_CONTADOR, 1); end",
        "create trigger CLI_CONTA for BANCO before update as declare x bigint; begin execute procedure CLI_PROXIMO "
        "returning_values :x; end",
        "create trigger CLI_OUTRO for BANCO after delete as declare x bigint; begin x = next value for CLI_OUTRO; end"},
       "CLI_CONTADOR",
       {"grant usage on generator CLI_CONTADOR to user \"CAIO\"",
        "grant execute on procedure CLI_PROXIMO to user \"CAIO\""}},
      // The same through a routine of a package, whose body uses another generator in another routine.
      {"22.6.0",
       "22.6.1",
       {"create generator CLI_CONTADOR", "create generator CLI_OUTRO",
        "create package CLI_NUMEROS as begin procedure OUTRO returns (X bigint); procedure PROXIMO returns (X "
        "bigint); end",
        "create package body CLI_NUMEROS as begin procedure OUTRO returns (X bigint) as begin X = next value for "
        "CLI_OUTRO; end procedure PROXIMO returns (X bigint) as begin X = gen_id(CLI_CONTADOR, 1); end end",
        "create trigger CLI_CONTA for BANCO before update as declare x bigint; begin execute procedure "
        "CLI_NUMEROS.PROXIMO returning_values :x; end"},
       "CLI_CONTADOR",
       {"grant usage on generator CLI_CONTADOR to user \"CAIO\"",
        "grant execute on package CLI_NUMEROS to user \"CAIO\""}},
      // The same through the literal text of an `execute statement`, which the catalogue's dependencies do not see.
      {"22.6.0",
       "22.6.1",
       {"create generator CLI_CONTADOR",
        "create trigger CLI_CONTA for BANCO before update as declare x bigint; begin execute statement 'select "
        "gen_id(CLI_CONTADOR, 1) from rdb$database' into :x; end"},
       "CLI_CONTADOR",
       {"grant usage on generator CLI_CONTADOR to user \"CAIO\""}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.release);
    freshOverServerAt(one.from);
    for (const char* sql : one.made) execute(sql);
    caioMayWriteAndAlterAll();
    const auto before = contents();

    const auto [exitCode, output] = upgradeAsCaio(one.release);
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output, AllOf(HasSubstr(Format("release %s stopped before its first change", one.release)),
                              HasSubstr(Format("the generator(s) %s, which the user CAIO may not use", one.generator)),
                              Not(HasSubstr("CLI_OUTRO")), Not(HasSubstr("no permission"))));
    for (const char* grant : one.grants) EXPECT_THAT(output, HasSubstr(grant));
    EXPECT_EQ(difference(before, contents()), "");

    for (const char* grant : one.grants) execute(grant);
    const auto [rerun, said] = upgradeAsCaio(one.release);
    EXPECT_EQ(rerun, 0) << said;
    EXPECT_EQ(release(), one.release);
  }
}

// Firebird: as 22.6.1 updates BANCO, a trigger of the customer's there draws from a generator through a statement that
// it builds as it runs, which no check can read before the release. While the user lacks the use of CLI_MONTADO the
// upgrade warns, naming the trigger and the generator, and stops nothing of its own on that guess; given its use, the
// warning names it no more.
TEST_P(UpgradingUser, AGeneratorDrawnThroughABuiltStatementIsWarnedOfWhileTheUserMayNotUseIt) {
  freshOverServerAt("22.6.0");
  execute("create generator CLI_MONTADO");
  execute(
      "create trigger CLI_MONTA for BANCO before update as declare x bigint; begin execute statement 'select gen_id(' "
      "|| 'CLI_MONTADO' || ', 1) from rdb$database' into :x; end");
  caioMayWriteAndAlterAll();

  const auto [exitCode, output] = upgradeAsCaio("22.6.1");
  EXPECT_THAT(output, AllOf(HasSubstr("Warning: the trigger(s) or routine(s) CLI_MONTA, which this release's writes "
                                      "fire, run a statement that they build"),
                            HasSubstr("the user CAIO may not use the generator(s)"), HasSubstr("CLI_MONTADO")))
      << output;

  execute("grant usage on generator CLI_MONTADO to user \"CAIO\"");
  const auto [again, said] = upgradeAsCaio("22.6.1");
  EXPECT_THAT(said, Not(HasSubstr("CLI_MONTADO"))) << said;
}

// The user CAIO lacks the rights on the rows of a few tables, or of all: the check at the start gives a grant for each
// of a few, and for many one statement that gives them all. Run as given by the administrator, they let the upgrade
// through.
TEST_P(UpgradingUser, TheRightsOnTheTablesOfOthersAreGivenByStatementsThatRunAsGiven) {
  succeeds("init", "--sample");
  overServer();
  caioMayWriteAndAlterAll(false);
  for (const auto& [few, release] : {std::pair{false, "21.3.0"}, std::pair{true, "21.3.1"}}) {
    SCOPED_TRACE(release);
    if (few) execute("revoke all on BANCO from CAIO");
    if (few) execute("revoke delete on MOEDA from CAIO");

    const auto [exitCode, output] = upgradeAsCaio(release);
    EXPECT_NE(exitCode, 0);
    EXPECT_THAT(output, AllOf(HasSubstr("the rights to read and write the"), Not(HasSubstr("grant all on each")),
                              HasSubstr(few ? "table(s) and view(s) of others BANCO, MOEDA:" : "more: execute block")));
    const std::regex given(few ? R"(grant all on "[A-Z]+" to user "CAIO")" : R"(execute block .* end)");
    std::vector<std::string> statements;
    for (auto at = std::sregex_iterator(output.begin(), output.end(), given); at != std::sregex_iterator(); ++at)
      statements.push_back(at->str());
    EXPECT_EQ(statements.size(), few ? 2 : 1) << output;
    for (const std::string& statement : statements) execute(statement);
    const auto [rerun, said] = upgradeAsCaio(release);
    EXPECT_EQ(rerun, 0) << said;
    EXPECT_EQ(this->release(), release);
  }
}

// Firebird, on a server: a user who is neither SYSDBA nor the database's owner, given what a customer would give (every
// right on each table and view), upgrades the whole chain release by release. Each release runs, or stops before its
// first change with statements that the administrator runs as given; what it still may not do, the administrator
// runs. None fails midway.
TEST_P(UpgradingUser, AUserGivenAllOnTheTablesRunsEachReleaseOnceGivenWhatItsStopNames) {
  succeeds("init", "--sample");
  overServer();
  execute("create or alter user CAIO password 'segredo'");
  walkTheChain(
      plugins(),
      {.prepare =
           [&](const std::string&) {
             execute(
                 "execute block as declare n varchar(63); begin for select trim(rdb$relation_name) from "
                 "rdb$relations where rdb$system_flag = 0 and rdb$owner_name <> 'CAIO' into n do execute statement "
                 "'grant all on \"' || replace(n, '\"', '\"\"') || '\" to user CAIO'; end");
           },
       .upgrade = [&](const std::string& release) { return upgradeAsCaio(release); },
       .contents = [&] { return contents(); },
       .given = std::regex(R"(grant [^;.()]+ to user "CAIO")"),
       .run = [&](const std::string& statement) { execute(statement); },
       .check = [&](const std::string& release,
                    const std::string& output) { EXPECT_THAT(output, Not(HasSubstr("no permission"))) << release; },
       .byTheAdministrator =
           [&](const std::string& release) { succeeds("upgrade", "--to " + release + " --without-tables"); },
       .release = [&] { return release(); }});
}

}  // namespace
}  // namespace tests
