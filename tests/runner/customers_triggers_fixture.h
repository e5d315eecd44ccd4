#pragma once

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "runner/customer_objects_fixture.h"

namespace tests {

/// A database at a release over which the customer makes triggers or other objects, written for each server, and
/// whose rows a test reads before and after an upgrade.
class CustomersTriggersFixture : public CustomerObjectsFixture {
 protected:
  /// Runs the statements written for the server of the test.
  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }

  /// A trigger of the customer's, CLI_CONTA, that counts each insert and update of `table`'s rows in another table of
  /// the application's: ESOCIALCFG.FASEAMENTO of every row goes up by one.
  void countingEachWriteInTheConfiguration(const std::string& table) const {
    make({"create function cli_conta() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
          "coalesce(FASEAMENTO, 0) + 1; return null; end $$",
          Format("create trigger cli_conta after insert or update on %s for each row execute function cli_conta()",
                 table)},
         {Format("create trigger CLI_CONTA for %s after insert or update as begin update ESOCIALCFG set FASEAMENTO = "
                 "coalesce(FASEAMENTO, 0) + 1; end",
                 table)});
  }

  /// What a link from within the database to itself is given: a PostgreSQL connection string, or the Firebird
  /// database's name as its server or its engine reaches it.
  std::string itself() const {
    const TnConnectionParams reached = params();
    if (onFirebird()) {
      return reached.host.empty()
                 ? reached.database
                 : Format("%s/%d:%s", reached.host, reached.port == 0 ? 3050 : reached.port, reached.database);
    }
    return Format("host=%s port=%d dbname=%s user=%s password=%s", reached.host.empty() ? "127.0.0.1" : reached.host,
                  reached.port, reached.database, reached.user, reached.password);
  }

  /// `sql` with {LINK}, {USER}, {PASSWORD}, {HOST}, {PORT} and {DB} put in as a link of the database to itself takes
  /// them.
  std::string linked(std::string sql) const {
    const TnConnectionParams reached = params();
    for (const auto& [mark, value] :
         {std::pair{std::string("{LINK}"), itself()}, std::pair{std::string("{USER}"), reached.user},
          std::pair{std::string("{PASSWORD}"), reached.password},
          std::pair{std::string("{HOST}"), reached.host.empty() ? std::string("127.0.0.1") : reached.host},
          std::pair{std::string("{PORT}"), std::to_string(reached.port)},
          std::pair{std::string("{DB}"), reached.database}}) {
      for (auto at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + value.size()))
        sql.replace(at, mark.size(), value);
    }
    return sql;
  }

  /// Every row that `sql` reads, each as its values between bars.
  std::vector<std::string> rows(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> read;
    for (const Registro& row : connection.Query(sql)) read.push_back(rowText(row));
    return read;
  }

  /// Every table's definition and rows but the runner's own, whose records of the runs differ from run to run.
  std::vector<std::string> applicationsContents() const {
    std::vector<std::string> kept;
    for (std::string& line : contents()) {
      if (!UpperCase(line).starts_with("DBMIG_")) kept.push_back(std::move(line));
    }
    return kept;
  }

  /// The application's tables but the customer's own (CLI_…), as their definitions and rows.
  std::vector<std::string> withoutTheCustomersTables() const {
    std::vector<std::string> kept;
    for (std::string& line : applicationsContents()) {
      if (UpperCase(line).find("CLI_") == std::string::npos) kept.push_back(std::move(line));
    }
    return kept;
  }

  /// The PostgreSQL trigger function cli_conta of `body` and its trigger after each update of ESOCIALEVENTO, after
  /// `first`.
  static std::vector<std::string> pgOnEachUpdate(const std::string& body, std::vector<std::string> first = {}) {
    first.push_back(Format(
        "create function cli_conta() returns trigger language plpgsql as $$ begin %s; return null; end $$", body));
    first.emplace_back(
        "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
    return first;
  }

  /// On PostgreSQL a table of the customer's, CLI_REGISTRO, whose column M has a default that calls a routine counting
  /// in ESOCIALCFG, and one row.
  static std::vector<std::string> countingDefaultsRegistry() {
    return {
        "create function cli_padrao() returns integer language plpgsql as $$ begin update ESOCIALCFG set "
        "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return 1; end $$",
        "create table CLI_REGISTRO (N integer, M integer default cli_padrao())",
        "insert into CLI_REGISTRO (N, M) values (0, 0)"};
  }

  /// The customer's objects of one trial, as a run meets them.
  struct ObjectsTrial {
    std::string name;
    /// They write only the customer's own tables: anything but going through is for nothing.
    bool goesThrough = false;
    /// What a stop must name, in any case.
    std::string named;
    /// For the server of the test: none, and the trial is not made here.
    std::vector<std::string> statements;
    /// Settings of the database that the superuser gives first, with the database's name for %s.
    std::vector<std::string> settings = {};
  };

  /// How the runs of `eachAsWithoutOrStopped` are judged.
  struct ObjectsRun {
    std::string from;
    std::string to;
    /// The application's rows as they are compared, without the customer's own.
    std::function<std::vector<std::string>()> rows;
    /// What a stop must say.
    std::string stop = "stopped before its first change";
    /// Puts back, once the objects are made, what making them moved in the application's tables.
    std::function<void()> afterMaking = {};
  };

  /// 21.7.1 from 21.7.0, its rows compared without the customer's own tables.
  ObjectsRun escapesRun() const {
    return {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }};
  }

  /// CLI_LOG, after `before`, and the trigger function cli_conta that runs `turns` and then a text that writes
  /// ESOCIALCFG outside its texts only where it is read with escapes, after each update of ESOCIALEVENTO.
  static std::vector<std::string> countingAfter(const std::string& turns, std::vector<std::string> before = {}) {
    before.emplace_back("create table CLI_LOG (LINHA varchar(60))");
    return pgOnEachUpdate(
        turns +
            "; execute 'select ''a\\\\''; select ''; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; "
            "select '''''",
        before);
  }

  /// Tries each of `trials` on a copy of the database, which is at `run.from`, upgrading it to `run.to`. A run that
  /// goes through must leave every row of the application's tables as a run without the customer's objects does; a run
  /// that stops must stop before any change, at `run.from`, naming the trial's object, with every row as it was.
  void eachAsWithoutOrStopped(const ObjectsRun& run, const std::vector<ObjectsTrial>& trials) {
    const std::string options = "--to " + run.to + " --without-tables";
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", options);
      calm = run.rows();
    });
    for (const ObjectsTrial& each : trials) {
      if (each.statements.empty()) continue;
      SCOPED_TRACE(each.name);
      onACopy([&] {
        for (const std::string& sql : each.settings) asSuperuser(Format(sql, database->params().database), "postgres");
        for (const std::string& sql : each.statements) execute(linked(sql));
        if (run.afterMaking) run.afterMaking();
        const auto before = run.rows();
        const auto [exitCode, output] = runShell(commandLine("upgrade", options));
        RecordProperty(each.name, ending(output));
        if (each.goesThrough) {
          EXPECT_EQ(exitCode, 0) << ending(output);
        }
        if (exitCode == 0) {
          EXPECT_EQ(release(), run.to) << ending(output);
          EXPECT_EQ(difference(calm, run.rows()), "") << ending(output);
          return;
        }
        EXPECT_THAT(output, testing::HasSubstr(run.stop)) << ending(output);
        EXPECT_THAT(UpperCase(output), testing::HasSubstr(UpperCase(each.named))) << ending(output);
        EXPECT_EQ(release(), run.from) << ending(output);
        EXPECT_EQ(difference(before, run.rows()), "");
      });
    }
  }

  /// The statement that gives the customer's `table.column` the type `type`.
  std::string retyped(const char* table, const char* column, const char* type) const {
    return Format(onFirebird() ? "alter table %s alter %s type %s" : "alter table %s alter column %s type %s", table,
                  column, type);
  }

  /// At 21.4.1, eSocial natures 9209 and 9210 as the customer holds them, ended on 2020-12-31, which 21.5.0 opens
  /// again, and every other open nature given an end far off, 2099-12-31. What reads the natures' ends.
  std::string naturesEndedThatTheNextReleaseOpens() {
    startAt("21.4.1");
    execute("delete from ESOCIALEVENTO where CODIGOEVENTOESOCIAL in (9209, 9210)");
    for (const int code : {9209, 9210}) {
      execute(
          Format("insert into ESOCIALEVENTO (CODIGOEVENTOESOCIAL, NATUREZA, DATAINICIAL, DATAFINAL, DESCRICAO) "
                 "values (%d, 'Natureza %d', date '2014-01-01', date '2020-12-31', 'Natureza %d')",
                 code, code, code));
    }
    execute("update ESOCIALEVENTO set DATAFINAL = date '2099-12-31' where DATAFINAL is null");
    return "select CODIGOEVENTOESOCIAL, DATAFINAL from ESOCIALEVENTO order by 1";
  }

  /// A database of its own at `before`, from the sample.
  void startAt(const std::string& before) {
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at(before);
  }

  /// Upgrades to `target`, which must stop before its first change naming each of `named`, with the release as it was
  /// and the application's tables as they were. What it printed.
  std::string stopsBeforeItsFirstChange(const std::string& target, const std::vector<std::string>& named) {
    const std::string before = release();
    const auto contents = applicationsContents();
    std::string output = fails("upgrade", Format("--to %s --without-tables", target));
    EXPECT_THAT(output, testing::HasSubstr(Format("release %s stopped before its first change", target)))
        << ending(output);
    for (const std::string& each : named) EXPECT_THAT(output, testing::HasSubstr(each)) << ending(output);
    EXPECT_EQ(release(), before);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
    return output;
  }

  /// How an upgrade ended, and what it printed.
  struct Ran {
    bool through;
    std::string output;
  };

  /// Upgrades to `to` with `options` beside the target. Where the run stops, it must stop before the release's first
  /// change, naming `named`, with the database at the release before.
  Ran throughOrStoppedFirst(const std::string& to, const std::string& named,
                            const std::string& options = "--without-tables") {
    const std::string before = release();
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s %s", to, options)));
    if (exitCode == 0) return {true, output};
    EXPECT_THAT(output, testing::HasSubstr(Format("release %s stopped before its first change", to))) << ending(output);
    EXPECT_THAT(UpperCase(output), testing::HasSubstr(UpperCase(named))) << ending(output);
    EXPECT_EQ(release(), before) << ending(output);
    return {false, output};
  }

  /// The statements that a stop gives between the parentheses after `words`, themselves holding some; none where it
  /// does not say them.
  static std::vector<std::string> statementsAfter(const std::string& stop, const std::string& words) {
    const std::size_t from = stop.find(words + " (");
    if (from == std::string::npos) return {};
    const std::size_t first = from + words.size() + 2;
    std::size_t to = first;
    for (int depth = 1; to < stop.size() && depth > 0; ++to) depth += stop[to] == '(' ? 1 : stop[to] == ')' ? -1 : 0;
    std::vector<std::string> statements;
    for (const std::string& sql : Split(stop.substr(first, to - first - 1), ';')) {
      if (!Trim(sql).empty()) statements.push_back(Trim(sql));
    }
    return statements;
  }

  /// The statements by which a stop says to drop what stopped it.
  static std::vector<std::string> dropsSaid(const std::string& stop) {
    for (const char* words : {"Drop it for the upgrade", "Drop it", "drop it", "drop them", "drop the key"}) {
      if (auto statements = statementsAfter(stop, words); !statements.empty()) return statements;
    }
    return {};
  }

  /// Runs each of `statements` as the customer would paste them.
  void runEach(const std::vector<std::string>& statements, const std::string& stop) const {
    for (const std::string& sql : statements) {
      SCOPED_TRACE(sql);
      EXPECT_NO_THROW(execute(sql)) << ending(stop);
    }
  }

  /// On a copy of the database each time, reached through a server, upgrades to `to` while another client's session,
  /// which connects as the upgrade prints a line that begins with `cue`, stays idle or holds a transaction open that
  /// reads. The upgrade goes through with the application's tables as `alone`, or stops before a release's first
  /// change naming the session's process; once the session has ended, the next run finishes as alone.
  void eachSessionMetAsItRuns(const std::string& to, const std::string& cue, const std::vector<std::string>& alone) {
    const std::string options = Format("--to %s --without-tables", to);
    for (const bool inATransaction : {false, true}) {
      SCOPED_TRACE(Format("%s, %s", to, inATransaction ? "in a transaction" : "idle"));
      onACopy([&] {
        overServer();
        MetASession met = upgradeMeetingASession(options, cue, [&](TnSQLConnection& other) {
          if (inATransaction) readsInATransaction(other);
        });
        ASSERT_TRUE(met.other);
        ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
        if (WEXITSTATUS(met.status) != 0) {
          EXPECT_THAT(met.output, testing::HasSubstr("stopped before its first change")) << ending(met.output);
          EXPECT_THAT(met.output, testing::ContainsRegex("process [0-9]+")) << ending(met.output);
        }
        if (inATransaction) met.other->RollBack();
        met.other.reset();
        if (WEXITSTATUS(met.status) != 0) succeeds("upgrade", options);
        EXPECT_EQ(release(), to) << ending(met.output);
        EXPECT_EQ(difference(alone, applicationsContents()), "") << ending(met.output);
        embeddedAgain();
      });
    }
  }

  /// An object of the customer's that reads a column: its name, and the statements that make it and take it away (none
  /// for what is only given, as a description or a right).
  struct Reader {
    std::string name;
    std::string made;
    std::string dropped;
    /// How it is made again over the day, where not as it was made.
    std::string remade = {};
  };

  /// A view of the customer's over the expenses' day: its name, and the name as its statements write it.
  static Reader expensesView(const std::string& name = "CLI_DESPESAS", const std::string& written = "CLI_DESPESAS") {
    return {name, Format("create view %s as select SEQ, DATA from FUNCPLANOSAUDEDESPESA", written),
            Format("drop view %s", written)};
  }

  /// At 22.5.1, where the customer made the expenses' day a text in place and made `readers` over it (beside a table
  /// of its own, CLI_LOG, that they may write): 22.6.0 stops before its first change naming the column. Each reader
  /// that the stop names is taken away, the last made first, but those that its statements take away and make again
  /// themselves; the stop's statements that make the column a day again must run as printed, the readers be made
  /// again after, and the release then go through with the day of expense 1 as it was.
  void madeADayAgainAsTheStopSays(const std::vector<Reader>& readers) {
    startAt("22.5.1");
    execute("update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1");
    execute("create table CLI_LOG (LINHA varchar(60))");
    execute(retyped("FUNCPLANOSAUDEDESPESA", "DATA", "varchar(10)"));
    for (const Reader& each : readers) execute(each.made);
    const std::string stop = stopsBeforeItsFirstChange("22.6.0", {"FUNCPLANOSAUDEDESPESA.DATA"});
    if (release() == "22.6.0") return;
    std::vector<const Reader*> takenAway;
    for (auto each = readers.rbegin(); each != readers.rend(); ++each) {
      if (each->dropped.empty() ||
          !std::regex_search(UpperCase(stop), std::regex("\\b" + UpperCase(each->name) + "\\b")) ||
          UpperCase(stop).find(UpperCase(each->dropped) + ";") != std::string::npos)
        continue;
      EXPECT_NO_THROW(execute(each->dropped)) << each->name;
      takenAway.insert(takenAway.begin(), &*each);
    }
    // The statements stand between the parentheses after these words, themselves holding some.
    const std::size_t from = stop.find("a day again (");
    ASSERT_NE(from, std::string::npos) << ending(stop);
    std::size_t to = from + 13;
    for (int depth = 1; to < stop.size() && depth > 0; ++to) depth += stop[to] == '(' ? 1 : stop[to] == ')' ? -1 : 0;
    for (const std::string& sql : Split(stop.substr(from + 13, to - from - 14), ';')) {
      SCOPED_TRACE(sql);
      EXPECT_NO_THROW(execute(Trim(sql))) << ending(stop);
    }
    for (const Reader* each : takenAway)
      EXPECT_NO_THROW(execute(each->remade.empty() ? each->made : each->remade)) << each->name;
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.6.0 --without-tables"));
    EXPECT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(release(), "22.6.0");
    EXPECT_EQ(query("select cast(DATA as varchar(10)) from FUNCPLANOSAUDEDESPESA where SEQ = 1"), "2020-03-01");
  }

  /// A release met with a row of the customer's just past what it takes, and others just inside.
  struct PastTheEdge {
    std::string target;
    /// What the stop names: the row just past, its value, where it goes.
    std::vector<std::string> named;
    /// What it must not name: the rows just inside.
    std::vector<std::string> notNamed;
    /// Brings the row just past inside.
    std::vector<std::string> mend;
    const char* read;
    /// Every row that `read` finds once the release went through: the customer's values as they were.
    std::vector<std::string> carried;
    /// Whether what the stop says to do leaves upgrading again to the runner's heading, which says it once.
    bool againOnce = false;
  };

  /// The release stops before its first change naming the row just past and not those just inside, with the release
  /// and the application's tables as they were; mended, it goes through with the rows whole.
  void stopsThenGoesThroughMended(const PastTheEdge& edge) {
    const std::string output = stopsBeforeItsFirstChange(edge.target, edge.named);
    if (release() == edge.target) {
      ADD_FAILURE() << "went through, and read: " << testing::PrintToString(rows(edge.read)) << "\n" << ending(output);
      return;
    }
    for (const std::string& inside : edge.notNamed)
      EXPECT_THAT(output, testing::Not(testing::HasSubstr(inside))) << ending(output);
    if (edge.againOnce) {
      std::size_t again = 0;
      for (auto at = output.find("upgrade again"); at != std::string::npos; at = output.find("upgrade again", at + 1))
        ++again;
      EXPECT_EQ(again, 1U) << ending(output);
    }
    for (const std::string& sql : edge.mend) execute(sql);
    const std::string through = succeeds("upgrade", Format("--to %s --without-tables", edge.target));
    EXPECT_EQ(release(), edge.target);
    EXPECT_EQ(rows(edge.read), edge.carried) << ending(through);
  }
};

}  // namespace tests
