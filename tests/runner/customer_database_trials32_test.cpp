// A customer's database met where the releases write rows in an order of their own or without a column of the
// customer's: keys of the customer's from the ECF orders to their lines, which the releases insert after the orders;
// defaults of the customer's, of the column, of its domain or from a function, under a key or a check, with and without
// a trigger of the customer's on the table; uniques of the customer's, partial, over an expression, descending or in
// another collation, over texts that a release writes one row after another; checks that the server keeps with words
// after their condition; helpers of the customer's called by a trigger with what their parameters take by default;
// and a run killed in the middle of a release, the runner or the server, and run again. Each release goes through
// with the rows of a run without the customer's objects, or stops before its first change naming what stopped it and
// goes through once that is done as the stop says.

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"
#include "support/firebird_server.h"
#include "support/postgresql_server.h"
#include "support/published_tables.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials32 : public CustomersTriggersFixture {
 protected:
  /// At `release`, with every ECF order that has no line and every line that has no order taken away.
  void atTheOrdersAndTheirLines(const std::string& release) {
    startAt(release);
    const std::string same =
        "E.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and E.COMPETENCIA = O.COMPETENCIA and E.VERSAOVALIDADOR = "
        "O.VERSAOVALIDADOR";
    execute("delete from OPERACAOFISORDEM O where not exists (select 1 from ECFOPERACAOFIS E where " + same + ")");
    execute("delete from ECFOPERACAOFIS E where not exists (select 1 from OPERACAOFISORDEM O where " + same + ")");
  }

  /// The ECF orders and lines, every column.
  std::vector<std::string> ordersAndLines() const {
    std::vector<std::string> read =
        rows("select * from OPERACAOFISORDEM order by CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, ORDEM");
    for (std::string& line :
         rows("select * from ECFOPERACAOFIS order by CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR"))
      read.push_back("line " + line);
    return read;
  }

  /// The customer's table CLI_NOTA, empty, whose key to the pay items' history keeps its lines from being deleted for a
  /// try before 21.10.0, which empties the history and writes it again.
  void aNoteOnTheHistory() const {
    execute(
        "create table CLI_NOTA (CODIGOEVENTO integer, DATAINICIAL date, SEQUENCIA integer, foreign key "
        "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA))");
  }

  /// Upgrades copies of the database to `to`: once alone, and then killed at the release's middle line of output, the
  /// runner by SIGKILL or the server, and run again, which must finish with every table of the application's as alone.
  void killedInTheMiddleAndRunAgain(const std::string& to) {
    const std::string options = "--to " + to + " --without-tables";
    std::vector<std::string> alone;
    std::vector<std::string> steps;
    onACopy([&] {
      runWatching("upgrade", options, [&](std::string_view line, pid_t) {
        if (line.starts_with(to + ": ")) steps.emplace_back(line.substr(0, line.find('\n')));
      });
      alone = applicationsContents();
    });
    ASSERT_GT(steps.size(), 2U);
    const std::string middle = steps[steps.size() / 2];
    for (const bool server : {false, true}) {
      SCOPED_TRACE(server ? "the server killed at " + middle : "the runner killed at " + middle);
      onACopy([&] {
        overServer();
        std::string killed;
        runWatching("upgrade", options, [&](std::string_view line, pid_t runner) {
          killed += line;
          if (!line.starts_with(middle)) return;
          if (!server) {
            kill(runner, SIGKILL);
          } else if (onFirebird()) {
            FirebirdServer::instance().kill();
          } else {
            PostgreSQLServer::instance().restart();
          }
        });
        if (server && onFirebird()) {
          FirebirdServer::instance().restart();
          overServer();
        }
        EXPECT_NE(release(), to) << "killed after the release was recorded:\n" << ending(killed);
        const auto [code, again] = runShell(commandLine("upgrade", options));
        ASSERT_EQ(code, 0) << ending(killed) << "\n----\n" << ending(again);
        EXPECT_EQ(release(), to);
        EXPECT_EQ(difference(alone, applicationsContents()), "") << ending(killed) << "\n----\n" << ending(again);
        embeddedAgain();
      });
    }
  }

  /// A default of the customer's as a release meets it: the statements that make it, what a stop must name (none
  /// where the release goes through at once), the statements that mend it, and the value that each row the release
  /// writes then holds.
  struct DefaultMet {
    std::string what;
    std::vector<std::string> made;
    const char* named;
    std::vector<std::string> mend;
    const char* value;
  };

  /// At `from`, with `each.made`: the upgrade to `to` goes through with every row it writes holding `each.value`
  /// (`written` counts those rows, `holding` those of them at the value); or it stops naming `each.named`, with
  /// `others` read alike and none of the rows written, and goes through so once mended.
  void defaultMet(const DefaultMet& each, const std::string& from, const std::string& to, const std::string& written,
                  const std::string& holding, const std::string& others, const std::function<void()>& first = {}) {
    SCOPED_TRACE(each.what);
    startAt(from);
    if (first) first();
    for (const std::string& sql : each.made) execute(sql);
    const std::vector<std::string> before = rows(others);
    const std::string options = "--to " + to + " --without-tables";
    const std::string count = Format(holding.c_str(), each.value);
    if (each.named == nullptr) {
      const std::string through = succeeds("upgrade", options);
      EXPECT_EQ(release(), to) << ending(through);
      EXPECT_NE(query(written), "0");
      EXPECT_EQ(query(count), query(written)) << ending(through);
      return;
    }
    const std::string countBefore = query(written);
    const auto [exitCode, stop] = runShell(commandLine("upgrade", options));
    ASSERT_NE(exitCode, 0) << query(written) << " rows written\n" << ending(stop);
    RecordProperty(each.what, ending(stop));
    EXPECT_THAT(stop, HasSubstr(Format("release %s stopped before its first change", to))) << ending(stop);
    EXPECT_THAT(UpperCase(stop), HasSubstr(each.named)) << ending(stop);
    EXPECT_NE(release(), to);
    EXPECT_EQ(query(written), countBefore) << ending(stop);
    EXPECT_EQ(rows(others), before) << ending(stop);
    for (const std::string& sql : each.mend) execute(sql);
    const std::string through = succeeds("upgrade", options);
    EXPECT_EQ(release(), to) << ending(through);
    EXPECT_NE(query(written), "0");
    EXPECT_EQ(query(count), query(written)) << ending(through);
  }

  /// The customer's column CLI_BANCO on the taxes, its key to the banks, and the bank that the key misses.
  static inline const std::string bankColumn = "alter table IMPOSTO add CLI_BANCO integer";
  static inline const std::string keyToTheBanks =
      "alter table IMPOSTO add constraint CLI_FKBANCO foreign key (CLI_BANCO) references BANCO";
  static inline const std::string bank999 =
      "insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (999, 'Banco do cliente', '0')";

  /// The customer's log, CLI_LOG, and a trigger of the customer's that writes in it after each insert of a tax.
  std::vector<std::string> taxesLogged() const {
    if (onFirebird()) {
      return {"create table CLI_LOG (LINHA varchar(60))",
              "create trigger CLI_REGISTRA for IMPOSTO after insert as begin insert into CLI_LOG values ('imposto ' || "
              "new.CODIGOIMPOSTO); end"};
    }
    return {"create table CLI_LOG (LINHA varchar(60))",
            "create function cli_registra() returns trigger language plpgsql as $$ begin insert into CLI_LOG values "
            "('imposto ' || new.CODIGOIMPOSTO); return null; end $$",
            "create trigger cli_registra after insert on IMPOSTO for each row execute function cli_registra()"};
  }

  /// `first`, then `then`.
  static std::vector<std::string> beside(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  }

  /// On PostgreSQL, the column and its key to the banks, its default 999 given by a function of the customer's of
  /// `volatility`.
  static DefaultMet aDefaultByAFunction(const char* volatility) {
    return {Format("a default given by a function of the customer's, %s", volatility),
            {Format("create function cli_banco_padrao() returns integer language plpgsql %s as $$ begin return 999; "
                    "end $$",
                    volatility),
             bankColumn, "alter table IMPOSTO alter column CLI_BANCO set default cli_banco_padrao()", keyToTheBanks},
            "CLI_FKBANCO",
            {bank999},
            "999"};
  }

  /// 22.6.1's taxes of group 2.23 under `each`.
  void taxesMeetTheDefault(const DefaultMet& each) {
    defaultMet(each, "22.6.0", "22.6.1", "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'",
               "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CLI_BANCO = %s",
               "select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO, CLI_BANCO from IMPOSTO order by 1, 2");
  }

  /// With `made`, the upgrade to `to` must stop before its first change naming `name`, what `read` reads as it was;
  /// with what the stop says dropped, it goes through and `read` reads what it reads after a run without `made`.
  void refusedByACheckFirst(const std::string& name, const std::string& to, const std::vector<std::string>& made,
                            const std::string& read, const std::string& options = "--without-tables") {
    SCOPED_TRACE(name);
    std::vector<std::string> alone;
    onACopy([&] {
      succeeds("upgrade", "--to " + to + " " + options);
      alone = rows(read);
    });
    for (const std::string& sql : made) execute(sql);
    const std::vector<std::string> before = rows(read);
    const Ran ran = throughOrStoppedFirst(to, name, options);
    ASSERT_FALSE(ran.through) << testing::PrintToString(rows(read)) << "\n" << ending(ran.output);
    EXPECT_EQ(rows(read), before);
    const std::vector<std::string> drops = dropsSaid(ran.output);
    ASSERT_FALSE(drops.empty()) << ending(ran.output);
    runEach(drops, ran.output);
    const std::string through = succeeds("upgrade", "--to " + to + " " + options);
    EXPECT_EQ(rows(read), alone) << ending(through);
  }

  /// A unique of the customer's over texts that a release writes one row after another.
  struct UniqueMet {
    const char* what;
    const char* from;
    const char* to;
    std::vector<std::string> made;
    /// The index's name; where a stop names it, it says to drop it.
    const char* index;
    /// Whether the rows written repeat each other in the index.
    bool repeated;
    /// What a stop must name beside the index.
    const char* row;
    const char* read;
    std::vector<std::string> written;
  };

  /// The release stops before its first change naming the index and the row, with the rows as they were, and goes
  /// through with the rows written once the index is dropped; where the index repeats nothing, it goes through at once.
  void uniqueMet(const UniqueMet& each, const std::string& options = "--without-tables") {
    SCOPED_TRACE(each.what);
    const std::vector<std::string> before = rows(each.read);
    const Ran ran = throughOrStoppedFirst(each.to, each.index, options);
    if (ran.through) {
      EXPECT_FALSE(each.repeated) << ending(ran.output);
      EXPECT_EQ(rows(each.read), each.written) << ending(ran.output);
      return;
    }
    EXPECT_TRUE(each.repeated) << "a false stop\n" << ending(ran.output);
    EXPECT_THAT(ran.output, HasSubstr(each.row)) << ending(ran.output);
    EXPECT_THAT(ran.output, HasSubstr(Format("drop index %s", each.index))) << ending(ran.output);
    EXPECT_EQ(rows(each.read), before);
    execute(Format("drop index %s", each.index));
    const std::string through = succeeds("upgrade", Format("--to %s %s", each.to, options));
    EXPECT_EQ(rows(each.read), each.written) << ending(through);
  }

  /// At 21.2.1, operations 43076 and 43932 with texts of the customer's, every other operation's text made its own by
  /// its code, and `made`.
  void operationsOfTheCustomers(const std::vector<std::string>& made) {
    startAt("21.2.1");
    execute("update OPERACAOFIS set DESCROPERACAOFIS = DESCROPERACAOFIS || ' ' || CODIGOOPERACAOFIS");
    execute(
        "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (43076, "
        "'Arrendamento do escritório', 16)");
    execute(anOperation43932);
    for (const std::string& sql : made) execute(sql);
  }

  static inline const char* const operationsRead =
      "select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (43076, 43932) order by 1";
  static inline const std::vector<std::string> operationsWritten{"43076|Arrendamento mercantil - PJ arrendadora",
                                                                 "43932|Arrendamento mercantil - PJ arrendadora"};

  /// At `release`, a daily configuration 908 of the e-CAC job of the customer's with the competence period '1', beside
  /// the sample's at '0', and `made`.
  void competencePeriodsOfTheCustomers(const std::vector<std::string>& made, const std::string& release = "22.12.0") {
    startAt(release);
    for (const char* sql :
         {"insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 908, 0, "
          "'2022-12-01')",
          "insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC) values (13, 908, "
          "908, '2023-01-31 10:00:00')",
          "insert into JOBCONFIGURACAODET (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO) values (13, 908, 1)",
          "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
          "select 13, 908, 1, CODIGOJOBPARAMETRO, '1' from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'"})
      execute(sql);
    for (const std::string& sql : made) execute(sql);
  }

  static inline const char* const periodsRead =
      "select CODIGOJOBCFG, VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOB = 13 order by 1";

  /// Operation 43932 of the customer's, with a text of its own, which 21.3.0 writes.
  static inline const std::string anOperation43932 =
      "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (43932, 'Arrendamento "
      "da filial', 16)";

  /// On PostgreSQL, a rule of the customer's on a table that a release writes.
  struct RuleMet {
    const char* what;
    const char* from;
    const char* to;
    /// Made before the rule, and before the run without it.
    std::vector<std::string> first;
    std::string rule;
    const char* name;
    /// Whether it keeps some of the release's rows out.
    bool keepsOut;
    const char* read;
  };

  /// The release stops before its first change naming the rule, with what `each.read` reads as it was, or goes
  /// through with it read as a run without the rule leaves it, or (where the rule keeps rows out) names the rule.
  void ruleMet(const RuleMet& each) {
    SCOPED_TRACE(each.what);
    startAt(each.from);
    for (const std::string& sql : each.first) execute(sql);
    const std::string options = Format("--to %s --without-tables", each.to);
    std::vector<std::string> alone;
    onACopy([&] {
      succeeds("upgrade", options);
      alone = rows(each.read);
    });
    execute(each.rule);
    const std::vector<std::string> before = rows(each.read);
    const auto [exitCode, output] = runShell(commandLine("upgrade", options));
    RecordProperty(each.what, ending(output));
    if (exitCode != 0) {
      EXPECT_TRUE(each.keepsOut) << "a false stop\n" << ending(output);
      EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", each.to))) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr(each.name)) << ending(output);
      EXPECT_EQ(rows(each.read), before);
      return;
    }
    const std::string lost = difference(alone, rows(each.read));
    if (lost.empty()) return;
    EXPECT_TRUE(each.keepsOut) << lost << "\n" << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr(each.name)) << "rows kept out in silence: " << lost << "\n"
                                                         << ending(output);
  }

  /// At 21.5.0, a pay item 9001 of the advance's structure, which 21.5.1 copies into EVENTOANTECIPFERIAS as an item of
  /// type 2, a table of the customer's referring to the rows there, and the customer's check CLI_CKTIPO written
  /// `check`.
  void advanceItemUnderTheCustomersCheck(const std::string& check) {
    startAt("21.5.0");
    execute("delete from EVENTO where CODIGOEVENTO = 9001");
    execute(
        "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT) values (9001, 'Adiantamento', '03.01.50.02')");
    if (onFirebird()) {
      execute(
          "execute block as declare d varchar(2000) = ''; declare n varchar(31); declare t smallint; begin for "
          "select trim(f.rdb$field_name), s.rdb$field_type from rdb$relation_fields f join rdb$fields s on "
          "s.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = 'EVENTOANTECIPFERIAS' and "
          "f.rdb$field_name in ('CODIGOEVENTOANTECIP', 'CODIGOEVENTO', 'DATAINICIAL') order by f.rdb$field_position "
          "into n, t do d = d || ', ' || n || ' ' || case t when 7 then 'smallint' when 8 then 'integer' when 16 then "
          "'bigint' else 'date' end; execute statement 'create table CLI_ANTECIPNOTA (N integer not null primary key' "
          "|| d || ')'; end");
    } else {
      execute(
          "do $$ begin execute 'create table CLI_ANTECIPNOTA (N integer not null primary key, ' || (select "
          "string_agg(column_name || ' ' || data_type, ', ' order by ordinal_position) from information_schema.columns "
          "where table_name = 'eventoantecipferias' and column_name in ('codigoeventoantecip', 'codigoevento', "
          "'datainicial')) || ')'; end $$");
    }
    execute(
        "alter table CLI_ANTECIPNOTA add constraint CLI_FKANTECIPNOTA foreign key (CODIGOEVENTOANTECIP, "
        "CODIGOEVENTO, DATAINICIAL) references EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL)");
    execute("alter table EVENTOANTECIPFERIAS add constraint CLI_CKTIPO " + check);
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials32);

// 23.2.1 and 23.3.0 insert ECF orders before the lines that the orders refer to. A key of the customer's from the
// orders to the lines, plain, that cascades, or (on PostgreSQL) checked only at the commit, meets orders whose lines
// are not there yet: the release stops before its first change naming the key, with the orders and lines as they
// were, or goes through; once the key is dropped as the stop says, it goes through with the orders and lines of a run
// without the key.
TEST_P(CustomerDatabaseTrials32, AKeyFromTheOrdersToTheECFLinesStopsTheReleaseFirstOrLetsItThroughWhole) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* more;
  };
  std::vector<Case> cases{{"23.2.1, a plain key", "23.2.0", "23.2.1", ""},
                          {"23.3.0, a plain key", "23.2.1", "23.3.0", ""},
                          {"23.3.0, a key that cascades", "23.2.1", "23.3.0", " on delete cascade on update cascade"}};
  if (!onFirebird())
    cases.push_back({"23.3.0, a key checked at the commit", "23.2.1", "23.3.0", " deferrable initially deferred"});
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    atTheOrdersAndTheirLines(each.from);
    std::vector<std::string> alone;
    onACopy([&] {
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
      alone = ordersAndLines();
    });
    execute(
        Format("alter table OPERACAOFISORDEM add constraint CLI_FKORDEMECF foreign key (CODIGOOPERACAOFIS, "
               "COMPETENCIA, VERSAOVALIDADOR) references ECFOPERACAOFIS (CODIGOOPERACAOFIS, COMPETENCIA, "
               "VERSAOVALIDADOR)%s",
               each.more));
    const std::vector<std::string> before = ordersAndLines();
    const Ran ran = throughOrStoppedFirst(each.to, "CLI_FKORDEMECF");
    RecordProperty(each.what, ran.through ? "through" : ending(ran.output));
    if (!ran.through) {
      EXPECT_EQ(ordersAndLines(), before);
      EXPECT_THAT(ran.output, HasSubstr("alter table OPERACAOFISORDEM drop constraint CLI_FKORDEMECF"))
          << ending(ran.output);
      execute("alter table OPERACAOFISORDEM drop constraint CLI_FKORDEMECF");
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
    }
    EXPECT_EQ(release(), each.to);
    EXPECT_EQ(difference(alone, ordersAndLines()), "") << ending(ran.output);
  }
}

// 22.6.1 inserts Amazonas' 144 taxes without the customer's column CLI_BANCO. A key of the customer's from the column
// to the banks, or a check over it, meets the column's default: one that no bank holds, given by the column or by a
// function of the customer's (on PostgreSQL) whether the server can work it out alone or not; a domain's default that
// the domain's check refuses; a check's refusal of the default beside a trigger of the customer's on the taxes that
// does not touch the column, or its taking of it. The release stops before its first change naming the key, the
// domain or the check, with none of its taxes written and the others as they were; once the bank is added or the
// default mended, it goes through with each tax at the default.
TEST_P(CustomerDatabaseTrials32, ATaxReleaseMeetsTheCustomersDefaultUnderAKeyOrACheck) {
  const std::string check =
      "alter table IMPOSTO add constraint CLI_CKBANCO check (CLI_BANCO is null or CLI_BANCO < 900)";
  std::vector<DefaultMet> cases{
      {"a default that no bank holds",
       {bankColumn, "alter table IMPOSTO alter column CLI_BANCO set default 999", keyToTheBanks},
       "CLI_FKBANCO",
       {bank999},
       "999"},
      {"a domain's default that its check refuses",
       {"create domain CLI_BANCOS as integer default 999", "alter table IMPOSTO add CLI_BANCO CLI_BANCOS",
        "update IMPOSTO set CLI_BANCO = null", "alter domain CLI_BANCOS add check (value < 900)"},
       "CLI_BANCOS",
       {"alter domain CLI_BANCOS set default 237"},
       "237"},
      {"a check that refuses the default, beside a trigger",
       beside({bankColumn, "alter table IMPOSTO alter column CLI_BANCO set default 999", check}, taxesLogged()),
       "CLI_CKBANCO",
       {"alter table IMPOSTO alter column CLI_BANCO set default 237"},
       "237"},
      {"a check that takes the default, beside a trigger",
       beside({bankColumn, "alter table IMPOSTO alter column CLI_BANCO set default 237", check}, taxesLogged()),
       nullptr,
       {},
       "237"},
  };
  if (!onFirebird()) {
    cases.push_back(aDefaultByAFunction("immutable"));
  }
  for (const DefaultMet& each : cases) taxesMeetTheDefault(each);
}

// The same key over a default that no bank holds, where the release's check before it leaves the default alone:
// beside a trigger of the customer's after each insert of a tax, which writes the customer's log and cannot give the
// column a value, the release stops before its first change naming the key, and goes through once the bank is added.
// Given (on PostgreSQL) by a volatile function of the customer's, which the server does not work out without running
// it, the default could not be asked: the release stops before its first change saying so, and goes through once the
// key is dropped for the upgrade, each tax at the default.
TEST_P(CustomerDatabaseTrials32, AKeyOverADefaultLeftToTheStepStopsTheReleaseFirst) {
  taxesMeetTheDefault(
      {"a default that no bank holds, beside a trigger after the insert",
       beside({bankColumn, "alter table IMPOSTO alter column CLI_BANCO set default 999", keyToTheBanks}, taxesLogged()),
       "CLI_FKBANCO",
       {bank999},
       "999"});
  if (onFirebird()) return;
  DefaultMet unasked = aDefaultByAFunction("volatile");
  unasked.mend = {"alter table IMPOSTO drop constraint CLI_FKBANCO"};
  taxesMeetTheDefault(unasked);
}

// 21.10.0 empties the pay items' history and writes it again without the customer's column CLI_ORIGEM, which a check
// of the customer's holds to 'F' or 'M', where a table of the customer's refers to the history by a key. A trigger of
// the customer's that gives each line 'F' stands over a default that the check refuses; a default given by a function
// of the customer's (on PostgreSQL), or a domain's, that the check refuses stops the release before its first change
// naming the check, and once mended the release goes through with each line at the default.
TEST_P(CustomerDatabaseTrials32, AHistoryWrittenAgainMeetsTheCustomersDefaultUnderACheck) {
  const std::string check =
      "alter table EVENTOHISTORICO add constraint CLI_ORIGEMOK check (CLI_ORIGEM is null or CLI_ORIGEM in ('F', 'M'))";
  std::vector<DefaultMet> cases{
      {"a trigger that fills the column over a default that the check refuses",
       {"alter table EVENTOHISTORICO add CLI_ORIGEM varchar(1) default 'X'",
        "update EVENTOHISTORICO set CLI_ORIGEM = 'M'", check,
        onFirebird() ? "create trigger CLI_ORIGEM for EVENTOHISTORICO before insert as begin new.CLI_ORIGEM = 'F'; end"
                     : "create function cli_origem() returns trigger language plpgsql as $$ begin new.cli_origem := "
                       "'F'; return new; end $$"},
       nullptr,
       {},
       "'F'"},
      {"a domain's default that the check refuses",
       {"create domain CLI_ORIGENS as varchar(1) default 'X'", "alter table EVENTOHISTORICO add CLI_ORIGEM CLI_ORIGENS",
        "update EVENTOHISTORICO set CLI_ORIGEM = 'M'", check},
       "CLI_ORIGEMOK",
       {"alter domain CLI_ORIGENS set default 'F'"},
       "'F'"},
  };
  if (!onFirebird()) {
    cases[0].made.emplace_back(
        "create trigger cli_origem before insert on EVENTOHISTORICO for each row execute function cli_origem()");
    cases.push_back({"a default given by a function of the customer's",
                     {"create function cli_origem_padrao() returns varchar language sql immutable as $$ select "
                      "'X'::varchar $$",
                      "alter table EVENTOHISTORICO add CLI_ORIGEM varchar(1) default cli_origem_padrao()",
                      "update EVENTOHISTORICO set CLI_ORIGEM = 'M'", check},
                     "CLI_ORIGEMOK",
                     {"create or replace function cli_origem_padrao() returns varchar language sql immutable as $$ "
                      "select 'F'::varchar $$"},
                     "'F'"});
  }
  for (const DefaultMet& each : cases) {
    defaultMet(each, "21.9.1", "21.10.0", "select count(*) from EVENTOHISTORICO",
               "select count(*) from EVENTOHISTORICO where CLI_ORIGEM = %s",
               "select CODIGOEVENTO, DATAINICIAL, SEQUENCIA, CLI_ORIGEM from EVENTOHISTORICO order by 1, 2, 3",
               [this] { aNoteOnTheHistory(); });
  }
}

// 21.3.0 gives operations 43076 and 43932 one published text, one after the other, and 22.12.1 gives every daily
// configuration of the e-CAC job the competence period '2'. The customer's unique over them is partial, over an
// expression, descending (on Firebird) or of a collation of its own (on PostgreSQL). Where the rows written repeat
// each other in the index, the release stops before its first change naming the index and the row, the rows as they
// were, and goes through once the index is dropped; where they do not (a partial unique that leaves them out), it goes
// through with the rows written.
TEST_P(CustomerDatabaseTrials32, TextsWrittenInTurnUnderTheCustomersUniquesOfOtherShapes) {
  // The operations or the periods under the index `made`, which the rows written repeat where `repeated` says so.
  const auto operations = [](const char* what, const char* made, bool repeated) {
    return UniqueMet{
        what,           "21.2.1",         "21.3.0", {made}, "CLI_UNOPER", repeated, "CODIGOOPERACAOFIS = 43932",
        operationsRead, operationsWritten};
  };
  const auto periods = [](const char* what, const char* made, bool repeated) {
    return UniqueMet{what,     "22.12.0",           "22.12.1",   {made},          "CLI_UNVALOR",
                     repeated, "configuration 908", periodsRead, {"3|2", "908|2"}};
  };
  const std::vector<UniqueMet> cases =
      onFirebird()
          ? std::vector<UniqueMet>{operations("a descending unique",
                                              "create unique descending index CLI_UNOPER on OPERACAOFIS computed by "
                                              "(substring(DESCROPERACAOFIS from 1 for 120))",
                                              true),
                                   operations("a unique over the texts in capitals",
                                              "create unique index CLI_UNOPER on OPERACAOFIS computed by "
                                              "(upper(substring(DESCROPERACAOFIS from 1 for 120)))",
                                              true),
                                   periods("a descending unique over the periods",
                                           "create unique descending index CLI_UNVALOR on JOBCONFIGURACAODETPARAM "
                                           "computed by (CODIGOJOBPARAMETRO || '/' || substring(VALOR from 1 for 20))",
                                           true)}
          : std::vector<UniqueMet>{
                operations("a partial unique over the operations' group",
                           "create unique index CLI_UNOPER on OPERACAOFIS (DESCROPERACAOFIS) where "
                           "CODIGOGRUOPERACAOFIS = 16",
                           true),
                operations("a partial unique that leaves the operations out",
                           "create unique index CLI_UNOPER on OPERACAOFIS (DESCROPERACAOFIS) where CODIGOOPERACAOFIS "
                           "< 40000",
                           false),
                operations("a unique in the collation C",
                           "create unique index CLI_UNOPER on OPERACAOFIS (DESCROPERACAOFIS collate \"C\" desc)", true),
                operations("a unique over the texts in capitals",
                           "create unique index CLI_UNOPER on OPERACAOFIS (upper(DESCROPERACAOFIS))", true),
                periods("a partial unique over the e-CAC job's periods",
                        "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM (CODIGOJOBPARAMETRO, "
                        "substring(VALOR from 1 for 20)) where CODIGOJOB = 13",
                        true),
                periods("a partial unique that leaves the periods out",
                        "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM (CODIGOJOBPARAMETRO, "
                        "substring(VALOR from 1 for 20)) where CODIGOJOB <> 13",
                        false)};
  for (const UniqueMet& each : cases) {
    if (std::string(each.to) == "21.3.0") {
      operationsOfTheCustomers(each.made);
    } else {
      competencePeriodsOfTheCustomers(each.made);
    }
    uniqueMet(each);
  }
}

// A check of the customer's over the values that a release writes: 21.3.0's texts of operations, through a domain,
// that none begins as the published text; 22.6.1's taxes, that none is of group 2.23; 23.3.0's ECF orders, that none
// is of operation 106020. The release stops before its first change naming the check or the domain, the rows as they
// were; with it dropped as the stop says, it goes through with the rows of a run without it.
TEST_P(CustomerDatabaseTrials32, ValuesThatAReleaseWritesUnderTheCustomersCheckStopItFirst) {
  operationsOfTheCustomers({});
  refusedByACheckFirst("CLI_TEXTOOPER", "21.3.0",
                       {"create domain CLI_TEXTOOPER as varchar(1000) check (value not like 'Arrendamento mercantil%')",
                        retyped("OPERACAOFIS", "DESCROPERACAOFIS", "CLI_TEXTOOPER")},
                       operationsRead);
  startAt("22.6.0");
  refusedByACheckFirst("CLI_SEM223", "22.6.1",
                       {"alter table IMPOSTO add constraint CLI_SEM223 check (CODIGOGRUPOIMPOSTO <> '2.23')"},
                       "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO from IMPOSTO order by 1, 2");
  startAt("23.2.1");
  refusedByACheckFirst(
      "CLI_SEM106020", "23.3.0",
      {"alter table OPERACAOFISORDEM add constraint CLI_SEM106020 check (CODIGOOPERACAOFIS <> 106020)"},
      "select CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, ORDEM from OPERACAOFISORDEM order by 1, "
      "2, 3, 4");
}

// The same where the values are given by the release at its step: 22.12.1's competence period, which a check of the
// customer's keeps daily or weekly for configuration 908; 21.5.1's published texts of risk factors, which a check of
// the customer's keeps from reading "Chumbo". The release stops before its first change naming the check, and goes
// through once it is dropped as the stop says.
TEST_P(CustomerDatabaseTrials32, ValuesGivenAtTheStepUnderTheCustomersCheckStopTheReleaseFirst) {
  competencePeriodsOfTheCustomers({});
  refusedByACheckFirst("CLI_PERIODO", "22.12.1",
                       {"alter table JOBCONFIGURACAODETPARAM add constraint CLI_PERIODO check (CODIGOJOB <> 13 or "
                        "CODIGOJOBCFG <> 908 or VALOR in ('0', '1'))"},
                       periodsRead);
  const PublishedTables factors(
      {{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n01.01.002\tChumbo\n"}});
  startAt("21.5.0");
  refusedByACheckFirst("CLI_SEMCHUMBO", "21.5.1",
                       {"alter table FATORRISCO add constraint CLI_SEMCHUMBO check (DESCRFATORRISCO <> 'Chumbo')"},
                       "select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO order by 1",
                       "--without-tables --tables " + factors.folder().string());
}

// 21.3.0 gives operation 43076 its published text, where an operation of the customer's, 43999, holds that text in
// capitals, or with an accent the published one lacks, under a unique of the customer's that takes texts apart only
// by their letters: a collation that ignores case and accents. The release stops before its first change naming the
// index and operation 43076, the texts as they were; once the index is dropped it goes through with the published
// texts, and 43999's as the customer wrote it.
TEST_P(CustomerDatabaseTrials32, APublishedTextThatTheCustomersCollationTakesForAnotherStopsTheReleaseFirst) {
  for (const char* theirs : {"ARRENDAMENTO MERCANTIL - PJ ARRENDADORA", "Arrendamento mercantil - PJ arrendadóra"}) {
    SCOPED_TRACE(theirs);
    operationsOfTheCustomers(
        {Format("insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, "
                "CODIGOGRUOPERACAOFIS) values (43999, '%s', 16)",
                theirs)});
    if (onFirebird()) {
      const std::string set = query(
          "select trim(c.rdb$character_set_name) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
          "r.rdb$field_source join rdb$character_sets c on c.rdb$character_set_id = f.rdb$character_set_id where "
          "r.rdb$relation_name = 'OPERACAOFIS' and r.rdb$field_name = 'DESCROPERACAOFIS'");
      execute(
          Format("create unique index CLI_UNOPER on OPERACAOFIS computed by (cast(substring(DESCROPERACAOFIS from 1 "
                 "for 120) as varchar(120) character set %s) collate %s)",
                 set,
                 set == "UTF8"      ? "UNICODE_CI_AI"
                 : set == "WIN1252" ? "WIN_PTBR"
                                    : "PT_BR"));
    } else {
      execute(
          "create collation if not exists cli_letras (provider = icu, locale = 'und-u-ks-level1', deterministic = "
          "false)");
      execute("create unique index CLI_UNOPER on OPERACAOFIS (DESCROPERACAOFIS collate cli_letras)");
    }
    const std::string read =
        "select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (43076, 43932, 43999) "
        "order by 1";
    std::vector<std::string> written = operationsWritten;
    written.push_back(Format("43999|%s", theirs));
    uniqueMet({"", "21.2.1", "21.3.0", {}, "CLI_UNOPER", true, "CODIGOOPERACAOFIS = 43076", read.c_str(), written});
  }
}

// 22.12.1 where the customer's unique takes the periods written (it is over the configuration as well), and another
// session, reaching the database through the server as the release before begins, holds configuration 908's period in
// a change that it has not ended, or only stays connected. The try of the updates one after another meets the row
// held: the release stops before its first change saying that another session holds it, the periods as they were;
// once that session has ended its change, it goes through with the periods written. Where the session only stays, the
// release goes through.
TEST_P(CustomerDatabaseTrials32, ARowHeldByAnotherSessionUnderTheCustomersUniqueStopsTheReleaseFirst) {
  const std::vector<std::string> written{"3|2", "908|2"};
  const std::string held =
      "update JOBCONFIGURACAODETPARAM set VALOR = VALOR where CODIGOJOB = 13 and CODIGOJOBCFG = 908";
  for (const bool holding : {true, false}) {
    SCOPED_TRACE(holding ? "holding the row" : "connected");
    competencePeriodsOfTheCustomers({onFirebird() ? "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM "
                                                    "computed by (CODIGOJOBCFG || '/' || CODIGOJOBPARAMETRO || '/' || "
                                                    "substring(VALOR from 1 for 20))"
                                                  : "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM "
                                                    "(CODIGOJOBCFG, CODIGOJOBPARAMETRO, substring(VALOR from 1 for "
                                                    "20))"},
                                    "22.11.1");
    overServer();
    const std::vector<std::string> before = rows(periodsRead);
    std::string late;
    MetASession met = upgradeMeetingASession("--to 22.12.1 --without-tables", "22.12.0: ", [&](TnSQLConnection& link) {
      if (!holding) return;
      link.StartTransaction();
      try {
        if (!onFirebird()) link.ExecuteDirect("set local lock_timeout = '2s'");
        link.ExecuteDirect(held);
      } catch (const std::exception& refused) {
        late = refused.what();
      }
    });
    ASSERT_TRUE(met.other);
    ASSERT_TRUE(late.empty()) << late;
    ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
    if (holding) {
      EXPECT_NE(WEXITSTATUS(met.status), 0) << ending(met.output);
      EXPECT_THAT(met.output, testing::ContainsRegex("release 22\\.12\\.[01] stopped before its first change"))
          << ending(met.output);
      EXPECT_THAT(met.output, HasSubstr("another session")) << ending(met.output);
      EXPECT_NE(release(), "22.12.1");
      EXPECT_EQ(rows(periodsRead), before);
      met.other->RollBack();
    } else {
      EXPECT_EQ(WEXITSTATUS(met.status), 0) << ending(met.output);
    }
    met.other.reset();
    if (WEXITSTATUS(met.status) != 0) succeeds("upgrade", "--to 22.12.1 --without-tables");
    EXPECT_EQ(release(), "22.12.1");
    EXPECT_EQ(rows(periodsRead), written) << ending(met.output);
    embeddedAgain();
  }
}

// 21.5.1 writes the published texts of risk factors 01.01.001 and 01.01.002 over the customer's, where the customer's
// 01.01.002 holds the text that 01.01.001 is given. A partial unique of the customer's over the texts of group 01.01
// (on PostgreSQL), or a descending one (on Firebird), stops the release before its first change naming the index; a
// partial unique that leaves the factors out lets it through with the published texts.
TEST_P(CustomerDatabaseTrials32, RiskFactorsWrittenInTurnUnderTheCustomersPartialOrDescendingUnique) {
  const PublishedTables factors(
      {{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n01.01.002\tChumbo\n"}});
  const std::string options = "--without-tables --tables " + factors.folder().string();
  const char* read =
      "select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002') "
      "order by 1";
  const std::vector<std::string> published{"01.01.001|Arsênio", "01.01.002|Chumbo"};
  const std::vector<UniqueMet> cases =
      onFirebird()
          ? std::vector<UniqueMet>{{"a descending unique",
                                    "21.5.0",
                                    "21.5.1",
                                    {"create unique descending index CLI_UNFATOR on FATORRISCO (DESCRFATORRISCO)"},
                                    "CLI_UNFATOR",
                                    true,
                                    "01.01.001",
                                    read,
                                    published}}
          : std::vector<UniqueMet>{
                {"a partial unique over group 01.01",
                 "21.5.0",
                 "21.5.1",
                 {"create unique index CLI_UNFATOR on FATORRISCO (DESCRFATORRISCO) where CODIGOFATORRISCO like "
                  "'01.01.%'"},
                 "CLI_UNFATOR",
                 true,
                 "01.01.001",
                 read,
                 published},
                {"a partial unique that leaves the factors out",
                 "21.5.0",
                 "21.5.1",
                 {"create unique index CLI_UNFATOR on FATORRISCO (DESCRFATORRISCO) where CODIGOFATORRISCO like "
                  "'09.%'"},
                 "CLI_UNFATOR",
                 false,
                 "",
                 read,
                 published}};
  for (const UniqueMet& each : cases) {
    startAt(each.from);
    execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002')");
    execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.001', 'Arsênio e compostos')");
    execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.002', 'Arsênio')");
    for (const std::string& sql : each.made) execute(sql);
    uniqueMet(each, options);
  }
}

// On PostgreSQL, a rule of the customer's on a table that a release writes, which keeps some of the release's rows
// out: 22.6.1's taxes of group 2.23, 21.3.0's text of operation 43932, 23.3.0's ECF orders. The release stops before
// its first change naming the rule, the rows as they were, or goes through and names it.
TEST_P(CustomerDatabaseTrials32, ARuleOfTheCustomersThatKeepsARowOutIsNotPassedOverInSilence) {
  if (onFirebird()) GTEST_SKIP() << "a rule is PostgreSQL's";
  const char* const taxes = "select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO order by 1, 2";
  const char* const orders =
      "select CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, ORDEM from OPERACAOFISORDEM order by 1, 2, 3, 4";
  for (const RuleMet& each : std::vector<RuleMet>{
           {"22.6.1's taxes kept out",
            "22.6.0",
            "22.6.1",
            {},
            "create rule CLI_SEMIMPOSTO as on insert to IMPOSTO where new.CODIGOGRUPOIMPOSTO = '2.23' do instead "
            "nothing",
            "CLI_SEMIMPOSTO",
            true,
            taxes},
           {"21.3.0's text of 43932 kept out",
            "21.2.1",
            "21.3.0",
            {anOperation43932},
            "create rule CLI_SEMTEXTO as on update to OPERACAOFIS where old.CODIGOOPERACAOFIS = 43932 do instead "
            "nothing",
            "CLI_SEMTEXTO",
            true,
            operationsRead},
           {"23.3.0's orders kept out",
            "23.2.1",
            "23.3.0",
            {},
            "create rule CLI_SEMORDEM as on insert to OPERACAOFISORDEM do instead nothing",
            "CLI_SEMORDEM",
            true,
            orders}})
    ruleMet(each);
}

// The same with rules that only write beside the release's update, insert or delete, into a log of the customer's
// where nothing may refuse a row: the release goes through with what a run without them leaves, and the log holds the
// rows that the rules wrote. A log whose check refuses what the rule writes, or a rule that writes a table of the
// application's, stops the release before its first change naming the rule.
TEST_P(CustomerDatabaseTrials32, ARuleOfTheCustomersThatOnlyLogsLetsTheReleaseThrough) {
  if (onFirebird()) GTEST_SKIP() << "a rule is PostgreSQL's";
  const char* const log = "create table CLI_LOG (LINHA varchar(60))";
  const char* const taxes = "select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO order by 1, 2";
  struct Logged {
    RuleMet met;
    /// Read after the release: the rows that the rule wrote.
    const char* written;
  };
  for (const Logged& each : std::vector<Logged>{
           {{"21.3.0's texts logged",
             "21.2.1",
             "21.3.0",
             {anOperation43932, log},
             "create rule CLI_REGISTRA as on update to OPERACAOFIS do also insert into CLI_LOG values "
             "(new.CODIGOOPERACAOFIS)",
             "CLI_REGISTRA",
             false,
             operationsRead},
            "select count(*) from CLI_LOG where LINHA = '43932'"},
           {{"21.3.0's texts logged twice, before and after",
             "21.2.1",
             "21.3.0",
             {anOperation43932, log},
             "create rule CLI_REGISTRA as on update to OPERACAOFIS do also (insert into CLI_LOG values "
             "(old.DESCROPERACAOFIS); insert into CLI_LOG values (new.DESCROPERACAOFIS))",
             "CLI_REGISTRA",
             false,
             operationsRead},
            "select count(*) from CLI_LOG where LINHA = 'Arrendamento da filial'"},
           {{"22.6.1's taxes logged",
             "22.6.0",
             "22.6.1",
             {log},
             "create rule CLI_REGISTRA as on insert to IMPOSTO do also insert into CLI_LOG values "
             "(new.CODIGOIMPOSTO || '/' || new.VARIACAOIMPOSTO)",
             "CLI_REGISTRA",
             false,
             taxes},
            "select count(*) from CLI_LOG"},
           {{"21.10.0's history of the pay items logged as it goes",
             "21.9.1",
             "21.10.0",
             {log},
             "create rule CLI_REGISTRA as on delete to EVENTOHISTORICO do also insert into CLI_LOG values "
             "(old.CODIGOEVENTO || '/' || old.SEQUENCIA)",
             "CLI_REGISTRA",
             false,
             "select CODIGOEVENTO, DATAINICIAL, SEQUENCIA from EVENTOHISTORICO order by 1, 2, 3"},
            "select count(*) from CLI_LOG"}}) {
    ruleMet(each.met);
    EXPECT_NE(query(each.written), "0") << each.met.what;
  }
  struct Stopped {
    const char* what;
    std::vector<std::string> made;
  };
  for (const Stopped& each : std::vector<Stopped>{
           {"a log whose check refuses the row",
            {"create table CLI_LOG (LINHA varchar(60) check (LINHA <> '43932'))",
             "create rule CLI_REGISTRA as on update to OPERACAOFIS do also insert into CLI_LOG values "
             "(new.CODIGOOPERACAOFIS)"}},
           {"a table of the application's written",
            {"create rule CLI_REGISTRA as on update to OPERACAOFIS do also update IMPOSTO set DESCRIMPOSTO = "
             "'Visto em ' || new.CODIGOOPERACAOFIS where CODIGOIMPOSTO = (select min(CODIGOIMPOSTO) from IMPOSTO)"}}}) {
    SCOPED_TRACE(each.what);
    startAt("21.2.1");
    execute(anOperation43932);
    for (const std::string& sql : each.made) execute(sql);
    const std::string output = stopsBeforeItsFirstChange("21.3.0", {});
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_REGISTRA")) << ending(output);
  }
}

// 21.5.1 copies pay item 9001 of the advance's structure into EVENTOANTECIPFERIAS as an item of type 2, where a table
// of the customer's refers to the rows there. The customer's check, over the type alone or over the type and the item
// together, kept by PostgreSQL as NOT VALID or NO INHERIT: one that refuses the row copied stops the release before its
// first change naming the check and the item; one that takes it lets the release through with the row.
TEST_P(CustomerDatabaseTrials32, ChecksOverTheAdvancesRowsCopiedInTheServersOtherShapes) {
  struct Case {
    const char* what;
    const char* check;
    bool refuses;
  };
  std::vector<Case> cases{
      {"over two columns, refusing", "check (TIPOEVENTO <> 2 or CODIGOEVENTO <> 9001)", true},
      {"over two columns, taking", "check (TIPOEVENTO in (1, 2) or CODIGOEVENTO <> 9001)", false},
  };
  if (!onFirebird()) {
    cases.push_back({"not valid, refusing", "check (TIPOEVENTO <> 2) not valid", true});
    cases.push_back(
        {"no inherit, over two columns, refusing", "check (TIPOEVENTO <> 2 or CODIGOEVENTO <> 9001) no inherit", true});
    cases.push_back({"not valid and no inherit, taking", "check (TIPOEVENTO in (1, 2)) no inherit not valid", false});
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    advanceItemUnderTheCustomersCheck(each.check);
    const std::string copied =
        "select TIPOEVENTO from EVENTOANTECIPFERIAS where CODIGOEVENTO = 9001 and CODIGOEVENTOANTECIP = 4";
    if (!each.refuses) {
      const std::string output = succeeds("upgrade", "--to 21.5.1 --without-tables");
      EXPECT_EQ(query(copied), "2") << ending(output);
      continue;
    }
    const std::string output = stopsBeforeItsFirstChange("21.5.1", {});
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CKTIPO")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CODIGOEVENTO = 9001")) << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("could not be asked"))) << ending(output);
  }
}

// 21.7.1 updates the eSocial's events, each update running a trigger of the customer's that calls a helper of the
// customer's with what its parameter takes by default: a statement written as an expression (on PostgreSQL), a
// package's procedure whose parameter, in quotes, takes the statement by default (on Firebird). A count in ESOCIALCFG
// stops the release before its first change naming the trigger, or goes through with the rows of a run without it; a
// line in the customer's own log goes through.
TEST_P(CustomerDatabaseTrials32, AHelperCalledByATriggerWithWhatItTakesByDefaultIsReadAsItRuns) {
  at("21.7.0");
  const std::string counted = "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'";
  const std::string logged = "'insert into CLI_LOG values (''x'')'";
  const auto packaged = [](const std::string& statement, const std::string& call) {
    return std::vector<std::string>{
        "create table CLI_LOG (LINHA varchar(60))",
        "create package CLI_PAC as begin procedure ENVIA (ALVO varchar(10), \"Sql\" varchar(300) = " + statement +
            "); end",
        "create package body CLI_PAC as begin procedure ENVIA (ALVO varchar(10), \"Sql\" varchar(300)) as begin "
        "execute statement \"Sql\"; end end",
        "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + call + "; end"};
  };
  const auto byExpression = [](const std::string& statement, const std::string& call) {
    return pgOnEachUpdate(call, {"create table CLI_LOG (LINHA varchar(60))",
                                 "create function cli_envia(alvo text default 'a', sql text default " + statement +
                                     ") returns void language plpgsql as $f$ begin execute sql; end $f$"});
  };
  eachAsWithoutOrStopped(
      escapesRun(),
      onFirebird() ? std::vector<ObjectsTrial>{{"counted by a package's default", false, "CLI_CONTA",
                                                packaged(counted, "execute procedure CLI_PAC.ENVIA 'b'")},
                                               {"logged by a package's default", true, "CLI_CONTA",
                                                packaged(logged, "execute procedure CLI_PAC.ENVIA ('b')")}}
                   : std::vector<ObjectsTrial>{
                         {"counted by a default written as an expression", false, "cli_conta",
                          byExpression("'update ESOCIALCFG set FASEAMENTO = ' || 'coalesce(FASEAMENTO, 0) + 1'",
                                       "perform cli_envia()")},
                         {"counted by every default", false, "cli_conta", byExpression(counted, "perform cli_envia()")},
                         {"logged by every default", true, "cli_conta", byExpression(logged, "perform cli_envia()")},
                         {"logged by default, the other given", true, "cli_conta",
                          byExpression(logged, "perform cli_envia('b')")}});
}

// A release killed in its middle beside the customer's objects: 21.10.0, which writes the pay items' history again
// under a check of the customer's that its column's default meets, with a table of the customer's referring to the
// history; 23.3.0, which inserts ECF orders and lines under a key of the customer's from the lines to the orders. The
// run is killed at the release's middle line: the runner by SIGKILL, the server's process (Firebird) or the server
// stopped at once (PostgreSQL). The run after finishes, and every row of the application's tables is as a run without
// the kill leaves it.
TEST_P(CustomerDatabaseTrials32, AKillInTheMiddleOfAReleaseUnderTheCustomersObjectsLeavesTheRowsOfARunWithout) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> made;
  };
  for (const Case& each : std::vector<Case>{
           {"21.9.1",
            "21.10.0",
            {"alter table EVENTOHISTORICO add CLI_ORIGEM varchar(1) default 'F'",
             "alter table EVENTOHISTORICO add constraint CLI_ORIGEMOK check (CLI_ORIGEM is null or CLI_ORIGEM in ('F', "
             "'M'))"}},
           {"23.2.1",
            "23.3.0",
            {"alter table ECFOPERACAOFIS add constraint CLI_FKECFORDEM foreign key (CODIGOOPERACAOFIS, COMPETENCIA, "
             "VERSAOVALIDADOR) references OPERACAOFISORDEM (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR)"}}}) {
    SCOPED_TRACE(each.to);
    if (std::string(each.to) == "21.10.0") {
      startAt(each.from);
      aNoteOnTheHistory();
    } else {
      atTheOrdersAndTheirLines(each.from);
    }
    for (const std::string& sql : each.made) execute(sql);
    killedInTheMiddleAndRunAgain(each.to);
  }
}

}  // namespace
}  // namespace tests
