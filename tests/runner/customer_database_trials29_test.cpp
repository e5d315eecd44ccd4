// A customer's database met where what the releases take for granted does not hold: texts that a release replaces
// written with blanks on one side only or with control characters; pay items that leave exactly the free codes that a
// release needs, or hold its codes out by a check; a table that a release empties and fills again referred to by a
// key of the customer's; adjustment lines without a kind beside lines with one; keys of the customer's written in
// ways of their own over rows that a release writes out; temporary relations and escapes of the customer's code in the
// upgrade's own session; another session that holds a code that a release takes. Each release goes through with the
// customer's rows as they were or told, or stops before its first change naming what stopped it.

#include <optional>
#include <string>
#include <vector>

#include "runner/adjustment_lines_fixture.h"
#include "runner/customers_triggers_fixture.h"
#include "support/published_tables.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class CustomerDatabaseTrials29 : public CustomersTriggersFixture {
 protected:
  /// The ten pay items of 21.5.0's vacation advance, by their structure codes: the sample's own leave, 380, has one of
  /// them.
  static constexpr const char* advanceItems =
      "CODIGOEVENTO <> 380 and coalesce(CODIGOESTRUT, '') in ('03.07.01.01', '03.07.01.02', '03.07.01.03', "
      "'03.07.02.01', '03.07.02.02', '03.08.01', '03.08.02', '03.08.03', '03.08.04', '03.08.05')";

  /// Gives pay items of the customer's every code from 1 to `last` but `free`.
  void payItemsHoldEveryCodeBut(int last, const std::vector<int>& free) const {
    std::vector<std::string> left;
    for (const int code : free) left.push_back(std::to_string(code));
    const std::string kept = left.empty() ? std::string("0") : Join(left, ", ");
    execute(onFirebird() ? Format("execute block as declare c integer = 1; begin while (c <= %d) do begin if (c not in "
                                  "(%s) and not exists (select 1 from EVENTO where CODIGOEVENTO = :c)) then insert "
                                  "into EVENTO (CODIGOEVENTO, DESCREVENTO) values (:c, 'Verba ' || :c); c = c + 1; "
                                  "end end",
                                  last, kept)
                         : Format("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) select g, 'Verba ' || g from "
                                  "generate_series(1, %d) g where g not in (%s) and g not in (select CODIGOEVENTO "
                                  "from EVENTO)",
                                  last, kept));
  }

  /// Upgrades to `to` with `options` beside the target. Where the run stops, it must stop before the release's first
  /// change, naming `named`, with the database at the release before; where it goes through, what it printed.
  std::optional<std::string> throughOrStoppedFirst(const std::string& to, const std::string& named,
                                                   const std::string& options = "--without-tables") {
    const std::string before = release();
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s %s", to, options)));
    if (exitCode == 0) return output;
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", to))) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(named))) << ending(output);
    EXPECT_EQ(release(), before) << ending(output);
    return std::nullopt;
  }

  /// At 21.4.1 (from the sample unless `started`) with the customer's `made`: 21.5.0 stops before its first change
  /// naming `named`, or goes through with the ten pay items of the advance written, or tells `named`. It never fails
  /// midway.
  void advanceStoppedOrWritten(const std::vector<std::string>& made, const std::string& named, bool started = false) {
    if (!started) startAt("21.4.1");
    for (const std::string& sql : made) execute(sql);
    const auto output = throughOrStoppedFirst("21.5.0", named);
    if (!output) return;
    if (query(Format("select count(*) from EVENTO where %s", advanceItems)) == "10") return;
    EXPECT_THAT(UpperCase(*output), HasSubstr(UpperCase(named)))
        << "items written: " << query(Format("select count(*) from EVENTO where %s", advanceItems)) << "\n"
        << ending(*output);
  }

  /// The text that the row `key` of `table.column` holds, and the one kept aside for it, as they read after the run.
  struct TextAfter {
    std::vector<std::string> row;
    std::vector<std::string> keptAside;
  };
  TextAfter textAfter(const char* table, const char* keyColumn, const char* column, const char* key) const {
    return {rows(Format("select %s from %s where %s = '%s'", column, table, keyColumn, key)),
            rows(Format("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = '%s' and COLUNA = '%s' and CHAVE = '%s'",
                        table, column, key))};
  }

  /// The customer's `own` is still the row's, or kept aside to its first and last character.
  static void ownKept(const TextAfter& after, const std::string& own, const std::string& output) {
    if (after.row == std::vector<std::string>{own}) return;
    EXPECT_EQ(after.keptAside, std::vector<std::string>{own})
        << "the row holds " << testing::PrintToString(after.row) << "\n"
        << ending(output);
  }

  /// Upgrades 21.5.0 to 21.5.1 where the customer wrote `own` over the text of risk factor 01.01.001, which the
  /// release replaces with the published one: the customer's is kept.
  void factorReplaced(const std::string& own) {
    SCOPED_TRACE(testing::PrintToString(own));
    const PublishedTables factors({{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n"}});
    startAt("21.5.0");
    execute("delete from FATORRISCO where CODIGOFATORRISCO = '01.01.001'");
    execute(Format("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.001', '%s')", own));
    const std::string output =
        succeeds("upgrade", "--to 21.5.1 --without-tables --tables " + factors.folder().string());
    ownKept(textAfter("FATORRISCO", "CODIGOFATORRISCO", "DESCRFATORRISCO", "01.01.001"), own, output);
  }

  /// Upgrades 21.8.2 to 21.8.3 where the customer wrote `own` as eSocial message 18, which the release replaces with
  /// the catalogue's text: the customer's is kept.
  void messageReplaced(const std::string& own) {
    SCOPED_TRACE(testing::PrintToString(own));
    startAt("21.8.2");
    ownMessage(own);
    const std::string output = succeeds("upgrade", "--to 21.8.3 --without-tables");
    ownKept(textAfter("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL", "DESCRICAO", "18"), own, output);
  }

  /// eSocial message 18 as the customer wrote it.
  void ownMessage(const std::string& own) const {
    execute("delete from MENSAGEMSISTEMAESOCIAL where CODIGOMSGSISTEMAESOCIAL = 18");
    execute(
        Format("insert into MENSAGEMSISTEMAESOCIAL (CODIGOMSGSISTEMAESOCIAL, DESCRICAO, STATUSTRANSACAOESOCIAL) "
               "values (18, '%s', 12)",
               own));
  }

  /// A customer's table CLI_NOTA of `defined` whose rows refer, by the key CLI_FKNOTA with `action` on delete, to
  /// the rows of `table` over `columns` that `which` picks.
  void notesOn(const char* table, const char* defined, const char* columns, const char* which,
               const char* action) const {
    execute(Format("create table CLI_NOTA (N integer not null primary key, %s)", defined));
    execute(Format("insert into CLI_NOTA select row_number() over (order by %s), %s from %s where %s", columns, columns,
                   table, which));
    execute(Format("alter table CLI_NOTA add constraint CLI_FKNOTA foreign key (%s) references %s (%s) %s", columns,
                   table, columns, action));
  }

  /// The customer's notes, as the rows of CLI_NOTA.
  std::vector<std::string> notes() const { return rows("select * from CLI_NOTA order by N"); }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials29);

// 21.5.1 writes the published risk factors and 21.8.3 the eSocial's messages over the customer's texts. The
// customer's has blanks on one side only, or a tab or a line's end. Where the row no longer holds the customer's text,
// the text kept aside is the customer's to its first and last character.
TEST_P(CustomerDatabaseTrials29, ATextThatAReleaseReplacesWrittenWithBlanksOrControlsIsKeptAsItWas) {
  for (const std::string own : {"Arsênio e seus compostos  ", "  Arsênio e seus compostos", "Arsênio\tcompostos\n"})
    factorReplaced(own);
  for (const std::string own : {"\tErro ao processar", "Erro ao processar\r\n"}) messageReplaced(own);
}

// The same, where the customer's text is blanks alone, or the official one with blanks around it.
TEST_P(CustomerDatabaseTrials29, ABlankTextOrTheOfficialOneWithBlanksIsKeptAsItWas) {
  for (const std::string own : {"   ", "  Arsênio  "}) factorReplaced(own);
  for (const std::string own : {"Erro processando a solicitação.  ", "  "}) messageReplaced(own);
}

// The same for 21.8.3, where a trigger of the customer's logs each message's text as it was before an update into a
// table of its own: the release goes through or stops naming the trigger; through, the text kept aside is the
// customer's whole, and the rows of the application's are as a run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials29, AReplacedMessageUnderACustomersLoggingTriggerIsKeptWhole) {
  const std::string own = " Solicitação não processada pelo escritório ";
  startAt("21.8.2");
  ownMessage(own);
  execute("create table CLI_LOG (LINHA varchar(200))");
  make({"create function cli_guarda() returns trigger language plpgsql as $$ begin insert into CLI_LOG values "
        "(old.DESCRICAO); return null; end $$",
        "create trigger cli_guarda after update or delete on MENSAGEMSISTEMAESOCIAL for each row execute function "
        "cli_guarda()"},
       {"create trigger CLI_GUARDA for MENSAGEMSISTEMAESOCIAL after update or delete as begin insert into CLI_LOG "
        "values (old.DESCRICAO); end"});
  const auto output = throughOrStoppedFirst("21.8.3", "CLI_GUARDA");
  if (!output) return;
  ownKept(textAfter("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL", "DESCRICAO", "18"), own, *output);
  EXPECT_THAT(rows("select LINHA from CLI_LOG"), testing::Contains(own)) << ending(*output);
}

// 21.5.1 writes the published texts of risk factors 01.01.001 and 01.01.002 over the customer's, where the customer's
// 01.01.002 holds the text that 01.01.001 is given, and the customer holds the factors' texts unique, or unique over
// their capitals. The release stops before its first change naming the index, or goes through with both factors'
// published texts, or tells the index.
TEST_P(CustomerDatabaseTrials29, APublishedTextThatAnotherFactorHoldsUnderTheCustomersUniqueIsNotLostUntold) {
  const PublishedTables factors(
      {{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n01.01.002\tChumbo\n"}});
  struct Case {
    const char* name;
    const char* held;
    std::string index;
  };
  for (const Case& one :
       {Case{"CLI_UNFATOR", "Arsênio", "create unique index CLI_UNFATOR on FATORRISCO (DESCRFATORRISCO)"},
        Case{"CLI_UNFATORMAIUSC", "ARSÊNIO",
             onFirebird() ? "create unique index CLI_UNFATORMAIUSC on FATORRISCO computed by (upper(DESCRFATORRISCO))"
                          : "create unique index CLI_UNFATORMAIUSC on FATORRISCO (upper(DESCRFATORRISCO))"}}) {
    SCOPED_TRACE(one.name);
    startAt("21.5.0");
    execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002')");
    execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.001', 'Arsênio e compostos')");
    execute(Format("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.002', '%s')", one.held));
    execute(one.index);
    const auto output =
        throughOrStoppedFirst("21.5.1", one.name, "--without-tables --tables " + factors.folder().string());
    if (!output) continue;
    const std::vector<std::string> held = rows(
        "select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', "
        "'01.01.002') order by 1");
    if (held == std::vector<std::string>{"01.01.001|Arsênio", "01.01.002|Chumbo"}) continue;
    EXPECT_THAT(UpperCase(*output), HasSubstr(one.name)) << testing::PrintToString(held) << "\n" << ending(*output);
  }
  // A factor that the list lacks, which the release deletes before it writes the list's, holds the text: the release
  // goes through.
  startAt("21.5.0");
  execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002', '01.01.099')");
  execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.099', 'Arsênio')");
  execute("create unique index CLI_UNFATOR on FATORRISCO (DESCRFATORRISCO)");
  const std::string output = succeeds("upgrade", "--to 21.5.1 --without-tables --tables " + factors.folder().string());
  EXPECT_EQ(rows("select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO order by 1"),
            (std::vector<std::string>{"01.01.001|Arsênio", "01.01.002|Chumbo"}))
      << ending(output);
}

// The customer's pay items hold every code from 1 to 4999 but ten, the last among them: 21.5.0 writes its ten pay
// items under exactly those codes, and the customer's items keep theirs.
TEST_P(CustomerDatabaseTrials29, TenPayItemsTakeTheTenCodesLeftFreeBelow5000) {
  startAt("21.4.1");
  const std::vector<int> free{3, 4, 777, 1000, 2500, 3001, 4000, 4997, 4998, 4999};
  ASSERT_EQ(query("select count(*) from EVENTO where CODIGOEVENTO in (3, 4, 777, 1000, 2500, 3001, 4000, 4997, 4998, "
                  "4999)"),
            "0");
  payItemsHoldEveryCodeBut(4999, free);
  const std::vector<std::string> before = rows("select CODIGOEVENTO, DESCREVENTO from EVENTO order by 1");
  const std::string output = succeeds("upgrade", "--to 21.5.0 --without-tables");
  std::vector<std::string> expected;
  for (const int code : free) expected.push_back(std::to_string(code));
  EXPECT_EQ(rows(Format("select CODIGOEVENTO from EVENTO where %s order by 1", advanceItems)), expected)
      << ending(output);
  EXPECT_EQ(rows(Format("select CODIGOEVENTO, DESCREVENTO from EVENTO where not (%s) order by 1", advanceItems)),
            before);
}

// The customer's domain of the pay items' descriptions refuses one that names an advance, which the customer's items
// never do. 21.5.0 stops before its first change naming the domain, or goes through with the ten items written, or
// tells it.
TEST_P(CustomerDatabaseTrials29, APayItemThatTheCustomersDomainRefusesIsNotLeftOutUntold) {
  startAt("21.4.1");
  const int width = typeOf("EVENTO", "DESCREVENTO").size;
  advanceStoppedOrWritten(
      {Format("create domain CLI_DESCRICAO as varchar(%d) check (value not like 'Antecipação%%')", width),
       retyped("EVENTO", "DESCREVENTO", "CLI_DESCRICAO")},
      "CLI_DESCRICAO", true);
}

// The customer keeps the codes from 4000 to 4999 for items of another system by a check, and holds every code below
// 4000: the free codes below 5000 that 21.5.0 takes are ones that the check refuses. The release stops before its
// first change naming the check.
TEST_P(CustomerDatabaseTrials29, APayItemCodeThatTheCustomersCheckRefusesWhereTheLowCodesAreHeldStopsTheReleaseFirst) {
  startAt("21.4.1");
  execute("delete from EVENTO where CODIGOEVENTO between 4000 and 4999");
  payItemsHoldEveryCodeBut(3999, {});
  execute("alter table EVENTO add constraint CLI_FAIXA check (CODIGOEVENTO < 4000 or CODIGOEVENTO >= 5000)");
  const std::string stop = stopsBeforeItsFirstChange("21.5.0", {});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_FAIXA")) << ending(stop);
}

// A trigger of the customer's counts each insert and update of the pay items in ESOCIALCFG, as 21.5.0 writes its ten
// under free codes. The release stops before its first change naming the trigger, or goes through with the
// application's rows as a run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials29, APayItemsTriggerThatCountsInTheApplicationsTablesIsMetBeforeTheVacationAdvance) {
  at("21.4.1");
  eachAsWithoutOrStopped(
      {"21.4.1", "21.5.0", [this] { return withoutTheCustomersTables(); }},
      {{"a count of each write", false, onFirebird() ? "CLI_CONTA" : "cli_conta",
        onFirebird()
            ? std::vector<std::string>{"create trigger CLI_CONTA for EVENTO after insert or "
                                       "update as begin update ESOCIALCFG set FASEAMENTO = "
                                       "coalesce(FASEAMENTO, 0) + 1; end"}
            : std::vector<std::string>{"create function cli_conta() returns trigger language plpgsql as $$ "
                                       "begin update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; "
                                       "return null; end $$",
                                       "create trigger cli_conta after insert or update on EVENTO for each row "
                                       "execute function cli_conta()"}}});
}

// A pay item of the customer's already has the structure code of the tenth item of the advance, which the customer
// holds unique. 21.5.0 stops before its first change naming the index, or writes the ten, or tells the index.
TEST_P(CustomerDatabaseTrials29, APayItemUnderTheCustomersUniqueStructureCodeIsNotLeftOutUntold) {
  advanceStoppedOrWritten(
      {"insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT) values (4990, 'Férias do escritório', '03.08.05')",
       "create unique index CLI_UNESTRUT on EVENTO (CODIGOESTRUT)"},
      "CLI_UNESTRUT");
}

// 21.10.0 empties the pay items' history and writes it again; 21.8.3 empties the eSocial's messages and writes the
// catalogue, without a message of the customer's that it lacks. A table of the customer's refers to lines of them by a
// key: one that refuses the delete, one that deletes its rows with them, and on PostgreSQL one that empties its
// column. The release stops before its first change naming the key, or goes through with the customer's rows as they
// were, or tells them.
TEST_P(CustomerDatabaseTrials29, ATableThatAReleaseEmptiesReferredToByTheCustomersKeyLosesNothingUntold) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    const char* defined;
    const char* columns;
    const char* which;
    /// The rows of the table that the customer's refer to, where the sample lacks them.
    std::vector<std::string> first = {};
  };
  for (const Case& one :
       {Case{"21.9.1", "21.10.0", "EVENTOHISTORICO", "CODIGOEVENTO smallint, DATAINICIAL date, SEQUENCIA smallint",
             "CODIGOEVENTO, DATAINICIAL, SEQUENCIA", "DATAINICIAL > date '1900-01-01'"},
        Case{"21.8.2",
             "21.8.3",
             "MENSAGEMSISTEMAESOCIAL",
             "CODIGOMSGSISTEMAESOCIAL integer",
             "CODIGOMSGSISTEMAESOCIAL",
             "CODIGOMSGSISTEMAESOCIAL in (18, 9998)",
             {"delete from MENSAGEMSISTEMAESOCIAL where CODIGOMSGSISTEMAESOCIAL in (18, 9998)",
              "insert into MENSAGEMSISTEMAESOCIAL (CODIGOMSGSISTEMAESOCIAL, DESCRICAO, STATUSTRANSACAOESOCIAL) values "
              "(18, 'Erro processando a solicitação.', 12)",
              "insert into MENSAGEMSISTEMAESOCIAL (CODIGOMSGSISTEMAESOCIAL, DESCRICAO, STATUSTRANSACAOESOCIAL) values "
              "(9998, 'Mensagem do escritório', 12)"}}}) {
    for (const std::string action : {"", "on delete cascade", "on delete set null"}) {
      if (onFirebird() && action == "on delete set null") continue;
      SCOPED_TRACE(Format("%s, %s", one.to, action));
      startAt(one.from);
      for (const std::string& sql : one.first) execute(sql);
      notesOn(one.table, one.defined, one.columns, one.which, action.c_str());
      const std::vector<std::string> held = notes();
      ASSERT_FALSE(held.empty());
      const auto output = throughOrStoppedFirst(one.to, "CLI_FKNOTA");
      if (!output) {
        EXPECT_EQ(notes(), held);
        continue;
      }
      if (notes() == held) continue;
      EXPECT_THAT(*output, HasSubstr("CLI_NOTA")) << "the notes read " << testing::PrintToString(notes()) << "\n"
                                                  << ending(*output);
    }
  }
}

// 21.10.0's history written anew under a check of the customer's that holds the lines from 1901 on, where an empty
// table of the customer's refers to the history by a key: the copy is tried all the same, and the release stops
// before its first change naming the check.
// Disabled: on both servers 21.10.0 fails midway, exit 1, "release 21.10.0 failed" at "Criando novos registros na
// tabela EVENTOHISTORICO..." ("the check CLI_DEPOIS of EVENTOHISTORICO is the customer's, not this release's, and
// refused a row that this release writes to EVENTOHISTORICO: (CODIGOEVENTO = 1, DATAINICIAL = 1900-01-01, SEQUENCIA =
// 1), ... what the release did before the step stays"), the history's tax columns already dropped: the copy into the
// emptied table is not tried where a key of another table refers to it, though that table holds no row.
TEST_P(CustomerDatabaseTrials29, ACheckOverAHistoryWrittenAgainIsMetFirstThoughAnEmptyTableRefersToIt) {
  startAt("21.9.1");
  execute(
      "create table CLI_NOTA (CODIGOEVENTO integer, DATAINICIAL date, SEQUENCIA integer, foreign key "
      "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA))");
  execute("alter table EVENTOHISTORICO add constraint CLI_DEPOIS check (DATAINICIAL >= date '1901-01-01')");
  execute("delete from EVENTOHISTORICO where DATAINICIAL < date '1901-01-01'");
  const std::string stop = stopsBeforeItsFirstChange("21.10.0", {});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_DEPOIS")) << ending(stop);
}

class CustomerDatabaseTrials29Lines : public AdjustmentLinesFixture {};
ON_BOTH_SERVERS(CustomerDatabaseTrials29Lines);

// 22.3.0 opens again every line of 74686 (RS051682), and 23.3.0 SC's line 1 of 57250 (120015). The customer's lines
// are a chain, each ended where the next begins: some without a kind, some with one, one with a kind and the next
// without. A line that the next line of its own kind (none being a kind of its own) continues keeps its end; every
// line that loses an end is named in a notice.
TEST_P(CustomerDatabaseTrials29Lines, LinesWithAndWithoutAKindInOneChainKeepTheirEndsOrAreNamed) {
  struct Case {
    const char* plantedAt;
    const char* release;
    int operation;
    const char* code;
    const char* state;
    std::vector<Line> lines;
    /// The lines that a line of their own kind continues: they keep their ends.
    std::vector<int> continued;
  };
  const std::vector<Case> cases{
      {"22.2.1",
       "22.3.0",
       74686,
       "051682",
       "RS",
       {{1, "2019-01-01", "2019-12-31", false},
        {2, "2020-01-01", "2020-12-31", false},
        {3, "2021-01-01", "2100-12-31", false}},
       {1, 2}},
      {"22.2.1",
       "22.3.0",
       74686,
       "051682",
       "RS",
       {{1, "2019-01-01", "2020-12-31", false}, {2, "2021-01-01", "2100-12-31", true}},
       {}},
      {"23.2.1",
       "23.3.0",
       57250,
       "120015",
       "SC",
       {{1, "2019-01-01", "2020-12-31", true}, {2, "2021-01-01", "2100-12-31", false}},
       {}},
      {"23.2.1",
       "23.3.0",
       57250,
       "120015",
       "SC",
       {{1, "2019-01-01", "2019-12-31", false},
        {2, "2020-01-01", "2020-12-31", true},
        {3, "2021-01-01", "2100-12-31", false}},
       {1}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(Format("%s, %d lines", one.release, static_cast<int>(one.lines.size())));
    freshAt(one.plantedAt);
    linesOf(one.operation, one.code, one.state, one.lines);
    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", one.release));
    for (const Line& line : one.lines) {
      SCOPED_TRACE(line.seq);
      const bool continued = std::ranges::find(one.continued, line.seq) != one.continued.end();
      if (continued) {
        EXPECT_EQ(end(one.operation, line.seq), line.end) << ending(output);
      }
      if (end(one.operation, line.seq) != line.end) {
        EXPECT_THAT(output, HasSubstr(Format("(%d, %d)", one.operation, line.seq))) << ending(output);
      }
    }
  }
}

// 21.3.0 inserts bank 85 with its STR code 85, which the customer's key refuses, written in a way of its own: named
// with quotes, capitals and accents; over a unique column of the customer's that is not its primary key; on
// PostgreSQL deferred to the commit. The release stops before its first change naming the key and the row; with 85
// added where the key refers, it goes through with the bank written.
TEST_P(CustomerDatabaseTrials29, ABankThatTheCustomersKeyWrittenOtherwiseRefusesStopsTheReleaseFirst) {
  struct Key {
    const char* name;
    const char* written;
    const char* refers;
    const char* deferred;
  };
  for (const Key& key : {Key{"Chave do Código STR", "\"Chave do Código STR\"", "CODIGO", ""},
                         Key{"CLI_FKUNICO", "CLI_FKUNICO", "OUTRO", ""},
                         Key{"CLI_FKDIFERIDA", "CLI_FKDIFERIDA", "CODIGO", "deferrable initially deferred"}}) {
    if (onFirebird() && *key.deferred != '\0') continue;
    SCOPED_TRACE(key.name);
    startAt("21.2.1");
    execute("create table CLI_STR (CODIGO integer not null primary key, OUTRO integer not null unique)");
    execute("insert into CLI_STR select distinct CODIGOSTR, CODIGOSTR from BANCO where CODIGOSTR is not null");
    execute(Format("alter table BANCO add constraint %s foreign key (CODIGOSTR) references CLI_STR (%s) %s",
                   key.written, key.refers, key.deferred));
    stopsThenGoesThroughMended({"21.3.0",
                                {key.name, "BANCO.CODIGOSTR = 85 in the row CODIGOBANCO = 85"},
                                {"CODIGOBANCO = 237"},
                                {"insert into CLI_STR values (85, 85)"},
                                "select CODIGOBANCO, CODIGOSTR from BANCO where CODIGOBANCO = 85",
                                {"85|85"}});
  }
}

// 22.7.0 writes the dismissal cause of reason 43 as a copy of cause 99, and 22.10.0 that of reason 44 as a copy of
// cause 103, which the customer took away (its dismissals under a cause of its own). The release writes the cause, or
// says that it did not, naming the cause that it would have copied. Where the cause is there, the copy is written and
// nothing is told of it.
TEST_P(CustomerDatabaseTrials29, ADismissalCauseCopiedFromACauseThatTheCustomerTookAwayIsWrittenOrTold) {
  struct Copy {
    const char* before;
    const char* release;
    int copied;
    int reason;
  };
  for (const Copy& copy : {Copy{"22.6.1", "22.7.0", 99, 43}, Copy{"22.9.1", "22.10.0", 103, 44}}) {
    for (const bool takenAway : {true, false}) {
      SCOPED_TRACE(Format("%s, the cause %s", copy.release, takenAway ? "taken away" : "there"));
      startAt(copy.before);
      if (takenAway) execute(Format("delete from CAUSADEMISSAO where CODIGOCAUSA = %d", copy.copied));
      ASSERT_EQ(query(Format("select count(*) from CAUSADEMISSAO where CODIGOCAUSA = %d", copy.copied)),
                takenAway ? "0" : "1");
      const auto output = throughOrStoppedFirst(copy.release, "CAUSADEMISSAO");
      if (!output) continue;
      const std::string told = Format("da linha de CAUSADEMISSAO (CODIGOCAUSA = %d)", copy.copied);
      const bool written =
          query(Format("select count(*) from CAUSADEMISSAO where CODIGOMOTIVODESLIG = %d", copy.reason)) == "1";
      if (!takenAway) {
        EXPECT_TRUE(written) << ending(*output);
        EXPECT_THAT(*output, Not(HasSubstr(told))) << ending(*output);
        continue;
      }
      if (written) continue;
      EXPECT_THAT(*output, HasSubstr(Format("CODIGOMOTIVODESLIG = %d", copy.reason))) << ending(*output);
      EXPECT_THAT(*output, HasSubstr(told)) << ending(*output);
    }
  }
}

// On PostgreSQL a trigger function of the customer's, after each update of ESOCIALEVENTO by 21.7.1, keeps a temporary
// table of its own: under a name of its own; under the name of MOTIVO, which the release writes, made unless it is
// there and written by its schema's name; or made by a text run as a statement. The release stops before its first
// change naming the trigger, or goes through with the application's rows as a run without it leaves them: MOTIVO's
// rows are the release's, not left in the session's temporary table.
TEST_P(CustomerDatabaseTrials29, ACustomersTemporaryTableMadeInTheUpgradesSessionLeavesTheApplicationsRowsAlone) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird temporary table is the database's, not the session's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      escapesRun(),
      {
          {"a name of its own", true, "cli_conta",
           pgOnEachUpdate("create temp table if not exists cli_visto (N integer); insert into cli_visto values "
                          "(new.CODIGOEVENTOESOCIAL)")},
          {"MOTIVO unless it is there, by its schema", false, "cli_conta",
           pgOnEachUpdate("create temp table if not exists motivo (like public.motivo); insert into pg_temp.motivo "
                          "select * from public.motivo limit 0")},
          {"MOTIVO by a text", false, "cli_conta",
           pgOnEachUpdate("execute 'create temp table if not exists ' || 'motivo (like public.motivo)'")},
      });
}

// On PostgreSQL the database's own setting takes backslash escapes in plain texts, and a trigger function of the
// customer's puts the setting back as the session began, by `reset` or `set ... to default`, or leaves it as the
// database gives it; or, the database's setting standard, the function sets it by a statement built with format(): then
// it runs a text that counts in ESOCIALCFG outside its texts only where it is read with escapes. 21.7.1 stops before
// its first change naming the trigger, or goes through with the application's rows as a run without it leaves them.
TEST_P(CustomerDatabaseTrials29, EscapesThatTheCodeTakesFromTheDatabasesSettingAreTheReadingOfTheCode) {
  if (onFirebird()) GTEST_SKIP() << "backslash escapes in plain texts are PostgreSQL's";
  at("21.7.0");
  const std::vector<std::string> offForTheDatabase{"alter database \"%s\" set standard_conforming_strings = off"};
  eachAsWithoutOrStopped(
      escapesRun(),
      {
          {"reset", false, "cli_conta", countingAfter("reset standard_conforming_strings"), offForTheDatabase},
          {"set to default", false, "cli_conta", countingAfter("set standard_conforming_strings to default"),
           offForTheDatabase},
          {"reset all", false, "cli_conta", countingAfter("reset all"), offForTheDatabase},
          {"the database's setting alone", false, "cli_conta", countingAfter("perform 1"), offForTheDatabase},
          {"a set built by format", false, "cli_conta",
           countingAfter("execute format('set %I = %L', 'standard_conforming_strings', 'off')")},
      });
}

// Another session holds, in a transaction that it has not committed, a pay item of its own under a code below 5000
// that 21.5.0 would take, among the eleven left free. The upgrade stops before the release, naming the session; once
// the session commits and goes, it goes through with the ten items under the ten codes still free, the session's item
// as it was written.
TEST_P(CustomerDatabaseTrials29, AnotherSessionsItemUnderAFreeCodeStopsTheVacationAdvanceFirst) {
  freshOverServerAt("21.4.1");
  payItemsHoldEveryCodeBut(4999, {4989, 4990, 4991, 4992, 4993, 4994, 4995, 4996, 4997, 4998, 4999});
  {
    std::unique_ptr<TnSQLConnection> other = session();
    other->StartTransaction();
    other->ExecuteDirect("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) values (4990, 'Verba da outra sessão')");
    const std::string stop = fails("upgrade", "--to 21.5.0 --without-tables");
    EXPECT_THAT(stop, HasSubstr("other sessions are connected to the database")) << ending(stop);
    EXPECT_EQ(release(), "21.4.1") << ending(stop);
    other->Commit();
  }
  const std::string output = succeeds("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_EQ(query("select DESCREVENTO from EVENTO where CODIGOEVENTO = 4990"), "Verba da outra sessão");
  EXPECT_EQ(query(Format("select count(*) from EVENTO where %s", advanceItems)), "10") << ending(output);
}

}  // namespace
}  // namespace tests
