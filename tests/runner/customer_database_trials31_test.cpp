// A customer's database met where the releases write rows beside the customer's objects in shapes of their own: keys
// of the customer's over several columns, or that cascade or empty a column, to the banks that a tax release writes;
// checks and domains over the history that a release empties and writes again; a unique key over the risk factors'
// texts with other columns; a column that the customer made NOT NULL on rows that a release writes only where the
// customer holds none under part of their key; another session connected as a release begins. Each release goes
// through with the customer's rows as they were or told, or stops before its first change naming what stopped it, and
// goes through once that is done as the stop says.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"
#include "support/published_tables.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials31 : public CustomersTriggersFixture {
 protected:
  /// Adds to `table` a column of the customer's, CLI_OBS, that every row holds and that has no default: a row written
  /// without it is refused.
  void aColumnOfTheCustomersThatEveryRowHolds(const char* table) const {
    execute(Format("alter table %s add CLI_OBS varchar(20) default 'do escritório' not null", table));
    execute(
        Format(onFirebird() ? "update %s set CLI_OBS = 'do escritório'" : "update %s set CLI_OBS = CLI_OBS", table));
    execute(Format("alter table %s alter column CLI_OBS drop default", table));
  }

  /// What a trigger of the customer's gives its helper to run: a count in a table of the application's, or a line in
  /// the customer's own log.
  static inline const std::string counted = "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'";
  static inline const std::string logged = "'insert into CLI_LOG values (''x'')'";

  /// On Firebird the customer's log, a procedure CLI_ENVIA that runs the statement that it is given, and a trigger
  /// CLI_CONTA after each update of ESOCIALEVENTO that `declared` and then makes `call`.
  static std::vector<std::string> firebirdHelper(const std::string& declared, const std::string& call) {
    return {"create table CLI_LOG (LINHA varchar(60))",
            "create procedure CLI_ENVIA (SQL varchar(300), ALVO varchar(10) = 'a') as begin execute statement SQL; end",
            Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as %s begin %s; end", declared, call)};
  }

  /// On PostgreSQL the customer's log, a function cli_envia that runs the statement that it is given, and the trigger
  /// function cli_conta that `declared`, and that after `set` performs `call`.
  static std::vector<std::string> postgresqlHelper(const std::string& call, const std::string& declared = "",
                                                   const std::string& set = "") {
    std::vector<std::string> made =
        pgOnEachUpdate("perform " + call, {"create table CLI_LOG (LINHA varchar(60))",
                                           "create function cli_envia(sql text, alvo text default 'a') returns "
                                           "void language plpgsql as $f$ begin execute sql; end $f$"});
    if (!declared.empty() || !set.empty())
      made[2] = StringReplace(made[2], "as $$ begin", "as $$ " + declared + " begin " + set);
    return made;
  }

  /// A release that writes its rows into `table` only where the customer holds none under part of their key.
  struct Skipped {
    const char* from;
    const char* to;
    const char* table;
    /// The customer's rows under that part of the keys; all but the last leave a row of the release to write.
    std::vector<std::string> held;
    const char* read;
    /// What the customer is told where every row is held: that the release's rows were not written; none where the
    /// customer's rows are those that the release writes.
    const char* told = nullptr;
  };

  /// With a column of the customer's on the table that every row holds and that has no default, and every row of
  /// `one.held` where `all` says so: the release goes through with the table's rows as they were, and tells that it
  /// did not write its own. With all but the last, it stops before its first change naming the column, the rows as
  /// they were.
  void heldOrStopped(const Skipped& one, bool all) {
    SCOPED_TRACE(Format("%s, %s", one.to, all ? "every row held" : "one left to the release"));
    startAt(one.from);
    aColumnOfTheCustomersThatEveryRowHolds(one.table);
    for (std::size_t each = 0; each < one.held.size() - (all ? 0 : 1); ++each) execute(one.held[each]);
    const std::vector<std::string> before = rows(one.read);
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", one.to)));
    if (all) {
      EXPECT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(release(), one.to) << ending(output);
      if (one.told != nullptr) {
        EXPECT_THAT(output, HasSubstr(one.told)) << ending(output);
      }
    } else {
      EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", one.to))) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_OBS")) << ending(output);
    }
    EXPECT_EQ(rows(one.read), before) << ending(output);
  }

  /// The releases that look under part of a row's key and skip the row where the customer holds one there.
  std::vector<Skipped> skippedRows() const {
    std::vector<std::string> taxes;
    for (const int code : taxesOfAmazonas())
      taxes.push_back(aTaxOfTheCustomers(code, "2.23", ", CLI_OBS", ", 'do escritório'"));
    return {
        {"22.6.0", "22.6.1", "IMPOSTO", taxes, "select * from IMPOSTO order by 1, 2",
         "IMPOSTO: o grupo 2.23 já tem o imposto 9883 do cliente"},
        {"21.4.1",
         "21.5.0",
         "ESOCIALFASEAMENTO",
         {"insert into ESOCIALFASEAMENTO (TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATAENVIO, DATA, CLI_OBS) values "
          "(2, 1, 4, date '2021-05-10', date '2021-05-10', 'do escritório')"},
         "select * from ESOCIALFASEAMENTO order by 1, 2, 3",
         "não foram incluídas 9 linha(s) em ESOCIALFASEAMENTO"},
        {"22.12.1",
         "23.1.0",
         "ESOCIALPRECED",
         {"insert into ESOCIALPRECED (ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS, CLI_OBS) values (1, "
          "'S-3500', 0, 1, 'do escritório')",
          "insert into ESOCIALPRECED (ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS, CLI_OBS) values (1, "
          "'S-5501', 0, 1, 'do escritório')"},
         "select ESCRITURACAO, EVENTO, CLI_OBS from ESOCIALPRECED order by 1, 2",
         "não foram incluídas 1 linha(s) em ESOCIALPRECED"},
        {"21.2.1",
         "21.3.0",
         "OPERACAOFISAJUSTE",
         {"insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, "
          "LANCAOPECOMPL, LANCAOUTRAOPE, CLASSIFOPERACAOFIS) values (74678, 'Crédito do ICMS de mercadoria recebida do "
          "armazém-geral, por conta e ordem do estabelecimento depositante situado em outra unidade da Federação.', "
          "16, '0', '1', '0', 'DCIP T2 89')",
          "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, "
          "SIGLAESTADO, CLI_OBS) values (74678, 1, 6, date '2021-01-01', date '2100-12-31', '00000002', 'SC', 'do "
          "escritório')",
          "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, "
          "SIGLAESTADO, CLI_OBS) values (74678, 2, 1, date '2021-01-01', date '2100-12-31', '00000002', 'SC', 'do "
          "escritório')"},
         "select * from OPERACAOFISAJUSTE order by 1, 2"},
    };
  }

  /// Banks for the codes of the taxes that are there, none of those that 22.6.1 adds.
  static inline const std::string banksForTheTaxes =
      "insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) select distinct CODIGOIMPOSTO, 'Banco do "
      "imposto', '0' from IMPOSTO where CODIGOIMPOSTO not in (select CODIGOBANCO from BANCO)";

  /// A key of the customer's from the taxes to the banks, that refuses the taxes of 22.6.1.
  struct KeyToTheBanks {
    const char* name;
    std::vector<std::string> made;
    /// Whether the release asks it before its first change, or meets it at its step.
    bool first;
  };

  /// At 22.6.0 with `key` made: 22.6.1 stops naming the key, before its first change where `key.first` says so, with
  /// none of its taxes written and the other taxes as they were. With the key dropped as the stop says, the next run
  /// writes the 144 taxes, with the banks as they were.
  void keyToTheBanksMet(const KeyToTheBanks& key) {
    SCOPED_TRACE(key.name);
    startAt("22.6.0");
    for (const std::string& sql : key.made) execute(sql);
    const std::vector<std::string> theirs = taxesOutside23();
    const std::vector<std::string> banksBefore = banks();
    const auto [exitCode, stop] = runShell(commandLine("upgrade", "--to 22.6.1 --without-tables"));
    ASSERT_NE(exitCode, 0) << taxesOf23() << " taxes in group 2.23\n" << ending(stop);
    if (key.first) {
      EXPECT_THAT(stop, HasSubstr("release 22.6.1 stopped before its first change")) << ending(stop);
    }
    EXPECT_THAT(UpperCase(stop), HasSubstr(key.name)) << ending(stop);
    EXPECT_NE(release(), "22.6.1");
    EXPECT_EQ(taxesOf23(), "0") << ending(stop);
    EXPECT_EQ(taxesOutside23(), theirs);
    const std::vector<std::string> said = statementsAfter(stop, "drop the key");
    ASSERT_FALSE(said.empty()) << ending(stop);
    runEach(said, stop);
    const std::string through = succeeds("upgrade", "--to 22.6.1 --without-tables");
    EXPECT_EQ(taxesOf23(), "144") << ending(through);
    EXPECT_EQ(taxesOutside23(), theirs) << ending(through);
    EXPECT_EQ(banks(), banksBefore) << ending(through);
  }

  /// At 21.9.1, an empty table of the customer's that refers to the pay items' history by a key that deletes its rows
  /// with their line.
  void aHistoryReferredToByAnEmptyTableOfTheCustomers() {
    startAt("21.9.1");
    execute(
        "create table CLI_NOTA (CODIGOEVENTO integer, DATAINICIAL date, SEQUENCIA integer, foreign key (CODIGOEVENTO, "
        "DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA) on delete "
        "cascade)");
  }

  /// A dismissal cause that a release writes as a copy of another.
  struct CauseCopy {
    const char* before;
    const char* release;
    int copied;
    int reason;
  };
  static std::vector<CauseCopy> causesCopied() {
    return {{"22.6.1", "22.7.0", 99, 43}, {"22.9.1", "22.10.0", 103, 44}};
  }

  /// With a column of the customer's on the causes that every row holds and that has no default, and the cause that
  /// the release copies there or `takenAway`: where it is there, the release stops before its first change naming
  /// the column or writes the cause; where it is not, it goes through, tells the cause that it did not copy, and
  /// leaves the causes as they were.
  void causeCopiedBesideAColumnOfTheCustomers(const CauseCopy& copy, bool takenAway) {
    SCOPED_TRACE(Format("%s, %s", copy.release, takenAway ? "taken away" : "there"));
    const std::string causes =
        "select CODIGOCAUSA, DESCRCAUSA, CODIGOMOTIVODESLIG, CLI_OBS from CAUSADEMISSAO order by 1";
    startAt(copy.before);
    aColumnOfTheCustomersThatEveryRowHolds("CAUSADEMISSAO");
    if (takenAway) execute(Format("delete from CAUSADEMISSAO where CODIGOCAUSA = %d", copy.copied));
    const std::vector<std::string> before = rows(causes);
    const std::string written = Format("select count(*) from CAUSADEMISSAO where CODIGOMOTIVODESLIG = %d", copy.reason);
    const Ran ran = throughOrStoppedFirst(copy.release, "CAUSADEMISSAO.CLI_OBS");
    if (!ran.through) {
      EXPECT_FALSE(takenAway) << "stopped where nothing is copied\n" << ending(ran.output);
      EXPECT_EQ(rows(causes), before);
      return;
    }
    if (!takenAway) {
      EXPECT_EQ(query(written), "1") << ending(ran.output);
      return;
    }
    EXPECT_EQ(query(written), "0") << ending(ran.output);
    EXPECT_EQ(rows(causes), before) << ending(ran.output);
    EXPECT_THAT(ran.output, HasSubstr(Format("da linha de CAUSADEMISSAO (CODIGOCAUSA = %d)", copy.copied)))
        << ending(ran.output);
  }

  /// The codes of the taxes of Amazonas, group 2.23, that 22.6.1 inserts.
  static std::vector<int> taxesOfAmazonas() {
    std::vector<int> codes;
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1303, 1401},
                                                                      {1499, 1499},
                                                                      {3849, 3849},
                                                                      {3862, 3868},
                                                                      {3960, 3960},
                                                                      {6401, 6408},
                                                                      {9830, 9830},
                                                                      {9850, 9871},
                                                                      {9880, 9883}}) {
      for (int code = first; code <= last; ++code) codes.push_back(code);
    }
    return codes;
  }

  /// A tax of the customer's in group `group` under `code`, at a variation that no tax of the sample has.
  std::string aTaxOfTheCustomers(int code, const char* group, const std::string& more = {},
                                 const std::string& moreValues = {}) const {
    return Format(
        "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
        "CODIGOMOEDA, DEDUCAOCARNE, TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, PERIODOAPURACAODCTF, VCTOSABDOMFER%s) "
        "values (%d, 90, 1, '%s', 'Imposto %d do escritório', 1, '0', 2, 1, '0', 1, 2%s)",
        more, code, group, code, moreValues);
  }

  /// The taxes of group 2.23, and every tax outside it; the banks.
  std::string taxesOf23() const { return query("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'"); }
  std::vector<std::string> taxesOutside23() const {
    return rows(
        "select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO where CODIGOGRUPOIMPOSTO <> '2.23' order by "
        "1, 2");
  }
  std::vector<std::string> banks() const {
    return rows("select CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO from BANCO order by 1");
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials31);

// 22.6.1 inserts the taxes of Amazonas, group 2.23, and raises the banks' transfer limits. The customer's taxes refer
// to the banks by a key of the customer's from the tax's code that deletes the taxes with their bank, and the banks
// hold one for each code that the customer's taxes have but none for the release's. The release stops before its
// first change naming the key, with none of its taxes written; with the key dropped as the stop says, it goes through
// with the group's 144 taxes and the banks as they were.
TEST_P(CustomerDatabaseTrials31, ACascadingKeyToTheBanksThatTheTaxReleaseWritesStopsItFirst) {
  keyToTheBanksMet({"CLI_FKCASCATA",
                    {banksForTheTaxes,
                     "alter table IMPOSTO add constraint CLI_FKCASCATA foreign key (CODIGOIMPOSTO) references BANCO on "
                     "delete cascade"},
                    true});
}

// The same where the key is from a column of the customer's, filled by its default, to a bank that is not there,
// and empties the column where its bank goes: the release stops at its step naming the key, none of its taxes written;
// with the key dropped as the stop says, it goes through.
TEST_P(CustomerDatabaseTrials31, AKeyToTheBanksFromADefaultThatEmptiesItsColumnStopsTheTaxRelease) {
  keyToTheBanksMet(
      {"CLI_FKVAZIO",
       {"alter table IMPOSTO add CLI_BANCO integer", "alter table IMPOSTO alter column CLI_BANCO set default 999",
        "alter table IMPOSTO add constraint CLI_FKVAZIO foreign key (CLI_BANCO) references BANCO on delete "
        "set null"},
       false});
}

// The same where the key is over the tax's code and a column of the customer's, filled by its default, to the bank's
// code and name, unique together.
TEST_P(CustomerDatabaseTrials31, AKeyOverTwoColumnsToTheBanksThatTheTaxReleaseWritesStopsItFirst) {
  const std::string overTwoColumns =
      "alter table IMPOSTO add constraint CLI_FKDUPLA foreign key (CODIGOIMPOSTO, CLI_NOME) references BANCO "
      "(CODIGOBANCO, NOMEBANCO)";
  keyToTheBanksMet({"CLI_FKDUPLA",
                    {banksForTheTaxes, "update BANCO set NOMEBANCO = 'Banco do imposto'",
                     "alter table BANCO add constraint CLI_UNBANCONOME unique (CODIGOBANCO, NOMEBANCO)",
                     "alter table IMPOSTO add CLI_NOME varchar(20) default 'Banco do imposto'",
                     "update IMPOSTO set CLI_NOME = 'Banco do imposto'", overTwoColumns},
                    true});
}

// 21.10.0 empties the pay items' history and writes it again, a line for each item from what the item holds; an
// empty table of the customer's refers to the history by a key that deletes its rows with their line. The customer's
// objects over the history refuse a line that the release writes: a domain of the descriptions, that refuses one that
// an item of the customer's holds; a check over the incidence and the day together; a check over a column of the
// customer's that the lines as written hold at its default. The release stops before its first change naming the
// object, the history as it was; with the object dropped as the stop says, it goes through with a line for each item.
TEST_P(CustomerDatabaseTrials31, ChecksAndDomainsOverAHistoryWrittenAgainAreMetFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> made;
  };
  for (const Case& one : {
           Case{"CLI_DESCRICAO",
                {"create domain CLI_DESCRICAO as varchar(100) check (value not like 'Verba antiga%')",
                 "update EVENTO set DESCREVENTO = 'Verba antiga do escritório' where CODIGOEVENTO = 1",
                 retyped("EVENTOHISTORICO", "DESCREVENTO", "CLI_DESCRICAO")}},
           Case{"CLI_INCIDENCIA",
                {"update EVENTO set INCIDESOCIALIRRF = 11 where CODIGOEVENTO = 1",
                 "update EVENTOHISTORICO set INCIDESOCIALIRRF = 9 where INCIDESOCIALIRRF = 11",
                 "alter table EVENTOHISTORICO add constraint CLI_INCIDENCIA check (INCIDESOCIALIRRF <> 11 or "
                 "DATAINICIAL > date '1900-01-01')"}},
           Case{"CLI_ORIGEM",
                {"alter table EVENTOHISTORICO add CLI_ORIGEM varchar(1) default 'A'",
                 "update EVENTOHISTORICO set CLI_ORIGEM = 'M'",
                 "alter table EVENTOHISTORICO add constraint CLI_ORIGEM check (CLI_ORIGEM = 'M')"}},
       }) {
    SCOPED_TRACE(one.name);
    aHistoryReferredToByAnEmptyTableOfTheCustomers();
    for (const std::string& sql : one.made) execute(sql);
    const std::string history = "select CODIGOEVENTO, DATAINICIAL, SEQUENCIA from EVENTOHISTORICO order by 1, 2, 3";
    const std::vector<std::string> before = rows(history);
    const Ran ran = throughOrStoppedFirst("21.10.0", one.name);
    ASSERT_FALSE(ran.through) << "went through, the history of item 1 reading "
                              << testing::PrintToString(rows("select * from EVENTOHISTORICO where CODIGOEVENTO = 1"))
                              << "\n"
                              << ending(ran.output);
    EXPECT_EQ(rows(history), before);
    const std::vector<std::string> drops = dropsSaid(ran.output);
    ASSERT_FALSE(drops.empty()) << ending(ran.output);
    runEach(drops, ran.output);
    const std::string through = succeeds("upgrade", "--to 21.10.0 --without-tables");
    EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), query("select count(*) from EVENTO")) << ending(through);
    EXPECT_EQ(query("select count(*) from EVENTOHISTORICO where CODIGOEVENTO = 1 and DATAINICIAL = date '1900-01-01'"),
              "1");
  }
}

// 21.8.3 empties the eSocial's messages and writes the catalogue; an empty table of the customer's refers to the
// messages by a key that deletes its rows with their message. The customer's messages all have status 12, held so by a
// check of the customer's or by a domain of the status; the catalogue's have 99 too. The release stops before its
// first change naming the check or the domain, the messages as they were; with it dropped as the stop says, it goes
// through with the catalogue written.
TEST_P(CustomerDatabaseTrials31, ACheckOrDomainOverMessagesWrittenAgainIsMetFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> made;
  };
  for (const Case& one :
       {Case{"CLI_SITUACAO",
             {"alter table MENSAGEMSISTEMAESOCIAL add constraint CLI_SITUACAO check (STATUSTRANSACAOESOCIAL = 12)"}},
        Case{"CLI_SITUACAO12",
             {"create domain CLI_SITUACAO12 as integer check (value = 12)",
              retyped("MENSAGEMSISTEMAESOCIAL", "STATUSTRANSACAOESOCIAL", "CLI_SITUACAO12")}}}) {
    SCOPED_TRACE(one.name);
    startAt("21.8.2");
    execute("delete from MENSAGEMSISTEMAESOCIAL where STATUSTRANSACAOESOCIAL <> 12 or STATUSTRANSACAOESOCIAL is null");
    execute(
        "create table CLI_NOTAMSG (CODIGOMSGSISTEMAESOCIAL integer references MENSAGEMSISTEMAESOCIAL on delete "
        "cascade)");
    for (const std::string& sql : one.made) execute(sql);
    const std::string messages = "select * from MENSAGEMSISTEMAESOCIAL order by 1";
    const std::vector<std::string> before = rows(messages);
    const Ran ran = throughOrStoppedFirst("21.8.3", one.name);
    ASSERT_FALSE(ran.through) << "went through, the messages of status 99 being "
                              << query("select count(*) from MENSAGEMSISTEMAESOCIAL where STATUSTRANSACAOESOCIAL = 99")
                              << "\n"
                              << ending(ran.output);
    EXPECT_EQ(rows(messages), before);
    const std::vector<std::string> drops = dropsSaid(ran.output);
    ASSERT_FALSE(drops.empty()) << ending(ran.output);
    runEach(drops, ran.output);
    const std::string through = succeeds("upgrade", "--to 21.8.3 --without-tables");
    EXPECT_EQ(query("select STATUSTRANSACAOESOCIAL from MENSAGEMSISTEMAESOCIAL where CODIGOMSGSISTEMAESOCIAL = 0"),
              "99")
        << ending(through);
    EXPECT_EQ(query("select STATUSTRANSACAOESOCIAL from MENSAGEMSISTEMAESOCIAL where CODIGOMSGSISTEMAESOCIAL = 18"),
              "12");
  }
}

// The same, where the customer's check over its own column takes the column's default, which every line that the
// release writes holds: the release goes through with a line for each item, each new line at the default.
TEST_P(CustomerDatabaseTrials31, ACheckThatTakesTheDefaultOfTheCustomersColumnLetsTheHistoryThrough) {
  aHistoryReferredToByAnEmptyTableOfTheCustomers();
  execute("alter table EVENTOHISTORICO add CLI_ORIGEM varchar(1) default 'A'");
  execute("update EVENTOHISTORICO set CLI_ORIGEM = 'M'");
  execute("alter table EVENTOHISTORICO add constraint CLI_ORIGEMACEITA check (CLI_ORIGEM in ('A', 'M'))");
  const std::string through = succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), query("select count(*) from EVENTO")) << ending(through);
  EXPECT_EQ(rows("select distinct CLI_ORIGEM from EVENTOHISTORICO"), std::vector<std::string>{"A"});
}

// 21.5.1 writes the published texts of risk factors 01.01.001 and 01.01.002 over the customer's, where the customer's
// 01.01.002 holds the text that 01.01.001 is given, one after the other. The customer holds the texts unique together
// with a column of its own that every factor holds alike, or with the first part of the factor's code. The release
// stops before its first change naming the index, or goes through with both factors' published texts, or tells the
// index; where it stopped, it goes through with them once the index is dropped as the stop says.
TEST_P(CustomerDatabaseTrials31, APublishedTextUnderTheCustomersUniqueWithOtherColumnsIsNotLostUntold) {
  const PublishedTables factors(
      {{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n01.01.002\tChumbo\n"}});
  const std::string options = "--without-tables --tables " + factors.folder().string();
  struct Case {
    const char* name;
    std::vector<std::string> made;
  };
  for (const Case& one :
       {Case{"CLI_UNFATORGRUPO",
             {"alter table FATORRISCO add CLI_GRUPO varchar(2) default 'Q'", "update FATORRISCO set CLI_GRUPO = 'Q'",
              onFirebird() ? "create unique index CLI_UNFATORGRUPO on FATORRISCO computed by (CLI_GRUPO || '|' || "
                             "DESCRFATORRISCO)"
                           : "create unique index CLI_UNFATORGRUPO on FATORRISCO (DESCRFATORRISCO, CLI_GRUPO)"}},
        Case{"CLI_UNFATORCLASSE",
             {onFirebird() ? "create unique index CLI_UNFATORCLASSE on FATORRISCO computed by "
                             "(substring(CODIGOFATORRISCO from 1 for 5) || '|' || DESCRFATORRISCO)"
                           : "create unique index CLI_UNFATORCLASSE on FATORRISCO (substr(CODIGOFATORRISCO, 1, 5), "
                             "DESCRFATORRISCO)"}}}) {
    SCOPED_TRACE(one.name);
    startAt("21.5.0");
    execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002')");
    execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.001', 'Arsênio e compostos')");
    execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.002', 'Arsênio')");
    for (const std::string& sql : one.made) execute(sql);
    const std::string factorsRead =
        "select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', "
        "'01.01.002') order by 1";
    const std::vector<std::string> before = rows(factorsRead);
    Ran ran = throughOrStoppedFirst("21.5.1", one.name, options);
    const std::vector<std::string> published{"01.01.001|Arsênio", "01.01.002|Chumbo"};
    if (ran.through) {
      if (rows(factorsRead) == published) continue;
      EXPECT_THAT(UpperCase(ran.output), HasSubstr(one.name)) << testing::PrintToString(rows(factorsRead)) << "\n"
                                                              << ending(ran.output);
      continue;
    }
    EXPECT_EQ(rows(factorsRead), before);
    const std::vector<std::string> drops = dropsSaid(ran.output);
    ASSERT_FALSE(drops.empty()) << ending(ran.output);
    runEach(drops, ran.output);
    ran.output = succeeds("upgrade", "--to 21.5.1 " + options);
    EXPECT_EQ(rows(factorsRead), published) << ending(ran.output);
  }
}

// A release that writes its rows only where the customer holds none under part of their key: 22.6.1 each tax of
// Amazonas that group 2.23 does not hold under its code, 21.5.0 the phases of the eSocial's events of type 4 in
// environment 2 where none is there, 23.1.0 the precedence of S-3500 and of S-5501 where each is not there, 21.3.0
// each of the two adjustment lines of fiscal operation 74678 by an insert of a select where it is not there. The
// customer added to the table a column of its own that every row holds and that has no default, and holds its own
// rows under that part of the keys, but for one that the release writes. The release stops before its first change
// naming the column, with the customer's rows as they were.
TEST_P(CustomerDatabaseTrials31, ACustomersColumnOverRowsThatAReleaseWritesWhereOneIsNotHeldStopsItFirst) {
  for (const Skipped& one : skippedRows()) heldOrStopped(one, false);
}

// The same, where the customer holds every row under those parts of the keys: the release writes none of its rows
// there, goes through with the customer's rows as they were, and tells that it did not write its own.
TEST_P(CustomerDatabaseTrials31, ACustomersColumnOverRowsThatAReleaseSkipsLetsItThrough) {
  for (const Skipped& one : skippedRows()) heldOrStopped(one, true);
}

// 22.7.0 writes the dismissal cause of reason 43 as a copy of cause 99, and 22.10.0 that of reason 44 as a copy of
// cause 103. The customer added to the causes a column of its own that every row holds and that has no default. The
// release stops before its first change naming the column, or goes through with the cause written.
TEST_P(CustomerDatabaseTrials31, ACauseCopiedBesideAColumnOfTheCustomersIsWrittenOrStopsTheReleaseFirst) {
  for (const CauseCopy& copy : causesCopied()) causeCopiedBesideAColumnOfTheCustomers(copy, false);
}

// The same, where the customer took away the cause that the release copies: the release copies nothing, goes through
// and says that it did not write the cause, with the customer's causes as they were.
TEST_P(CustomerDatabaseTrials31, ACauseCopiedFromOneTakenAwayBesideAColumnOfTheCustomersIsTold) {
  for (const CauseCopy& copy : causesCopied()) causeCopiedBesideAColumnOfTheCustomers(copy, true);
}

// Another session connects to the database as 22.6.1 or 21.10.0 begins, idle or with a transaction open that reads.
// The upgrade goes through with the tables as a run that met no session leaves them, or stops before a release's
// first change naming the session; once the session has ended, the next run finishes as alone.
TEST_P(CustomerDatabaseTrials31, AnotherSessionAsATaxOrHistoryReleaseBeginsLeavesTheTablesAsARunAlone) {
  struct Case {
    const char* from;
    const char* to;
  };
  for (const Case& one : {Case{"22.6.0", "22.6.1"}, Case{"21.9.1", "21.10.0"}}) {
    const std::string options = Format("--to %s --without-tables", one.to);
    startAt(one.from);
    std::vector<std::string> alone;
    onACopy([&] {
      succeeds("upgrade", options);
      alone = applicationsContents();
    });
    eachSessionMetAsItRuns(one.to, Format("%s: ", one.to), alone);
  }
}

// A procedure or function of the customer's that runs the statement that a trigger gives it, called in ways of the
// server's beyond those of the helpers' own tests: on Firebird within parentheses, with the other argument given; on
// PostgreSQL by its parameter's name in capitals, or by the function's schema. A count in ESOCIALCFG stops the release
// before its first change naming the trigger, or goes through with the rows of a run without it; a line in the
// customer's own log goes through.
TEST_P(CustomerDatabaseTrials31, AStatementGivenToAHelperInTheServersOtherWaysIsReadAsTheHelperRunsIt) {
  at("21.7.0");
  eachAsWithoutOrStopped(
      escapesRun(),
      onFirebird()
          ? std::vector<ObjectsTrial>{{"counted within parentheses", false, "CLI_CONTA",
                                       firebirdHelper("", "execute procedure CLI_ENVIA (" + counted + ", 'b')")},
                                      {"logged within parentheses", true, "CLI_CONTA",
                                       firebirdHelper("", "execute procedure CLI_ENVIA (" + logged + ", 'b')")}}
          : std::vector<ObjectsTrial>{{"counted by its name in capitals", false, "cli_conta",
                                       postgresqlHelper("cli_envia(alvo => 'b', SQL => " + counted + ")")},
                                      {"logged by its name in capitals", true, "cli_conta",
                                       postgresqlHelper("cli_envia(alvo => 'b', SQL => " + logged + ")")},
                                      {"counted by its schema", false, "cli_conta",
                                       postgresqlHelper("public.cli_envia(sql => " + counted + ")")},
                                      {"logged by its schema", true, "cli_conta",
                                       postgresqlHelper("public.cli_envia(sql => " + logged + ")")}});
}

// The same, where the trigger gives the helper a variable of its own that it declared with the statement (on
// Firebird `execute procedure P :S`, alone or within parentheses); and on PostgreSQL by its parameter's name quoted,
// or with both. A variable set again before the call holds what it is set to: the release stops first, or goes
// through with the rows of a run without it.
TEST_P(CustomerDatabaseTrials31, AStatementGivenToAHelperByAVariableOrAQuotedNameIsReadAsTheHelperRunsIt) {
  at("21.7.0");
  const auto fromAVariable = [this](const std::string& declared, const std::string& call, const std::string& set = "") {
    return onFirebird() ? firebirdHelper("declare S varchar(300) = " + declared + ";", set + call)
                        : postgresqlHelper(call, "declare s text := " + declared + ";", set);
  };
  eachAsWithoutOrStopped(
      escapesRun(), onFirebird()
                        ? std::vector<ObjectsTrial>{{"counted from a variable", false, "CLI_CONTA",
                                                     fromAVariable(counted, "execute procedure CLI_ENVIA :S")},
                                                    {"logged from a variable", true, "CLI_CONTA",
                                                     fromAVariable(logged, "execute procedure CLI_ENVIA :S")},
                                                    {"logged from a variable within parentheses", true, "CLI_CONTA",
                                                     fromAVariable(logged, "execute procedure CLI_ENVIA (:S, 'b')")},
                                                    {"set again to a count", false, "CLI_CONTA",
                                                     fromAVariable(logged, "execute procedure CLI_ENVIA :S",
                                                                   "S = " + counted + "; ")}}
                        : std::vector<ObjectsTrial>{
                              {"counted by its quoted name", false, "cli_conta",
                               postgresqlHelper("cli_envia(\"sql\" => " + counted + ")")},
                              {"logged by its quoted name", true, "cli_conta",
                               postgresqlHelper("cli_envia(\"sql\" => " + logged + ")")},
                              {"counted from a variable", false, "cli_conta", fromAVariable(counted, "cli_envia(s)")},
                              {"logged from a variable by its quoted name", true, "cli_conta",
                               fromAVariable(logged, "cli_envia(\"alvo\" => 'b', \"sql\" => s)")},
                              {"set again to a count", false, "cli_conta",
                               fromAVariable(logged, "cli_envia(s)", "s := " + counted + "; ")}});
}

}  // namespace
}  // namespace tests
