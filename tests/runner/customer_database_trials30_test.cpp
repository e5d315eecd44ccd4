// A customer's database met by the later releases, from 22.8.2 on: pay items whose history is at its highest
// sequence, or whose descriptions the customer widened; a trigger of the customer's that refuses what a release writes,
// switched off or dropped as the stop says; checks and unique keys of the customer's over the taxes that a release
// adds; Firebird temporary tables of the customer's under a name that a release makes, or written by a trigger on a
// table that a release writes; another session connected as the upgrade begins or while it runs. Each release goes
// through with the customer's rows as they were or told, or stops before its first change naming what stopped it, and
// goes through once that is done.

#include <optional>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials30 : public CustomersTriggersFixture {
 protected:
  /// Pay item 1 of the structure whose items 22.10.1 gives the income-tax incidence 9, at incidence 11, with no
  /// version in its history.
  void anItemOfTheIncomeTaxStructure() const {
    execute("update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11 where CODIGOEVENTO = 1");
    execute("delete from EVENTOHISTORICO where CODIGOEVENTO = 1");
  }

  /// A version of pay item 1 in its history.
  void aVersionOfItem1(int sequence, const char* start) const {
    execute(
        Format("insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, "
               "TETOREMUN) values (1, date '%s', %d, 'Salário', 11, '0')",
               start, sequence));
  }

  /// The taxes of group 2.26, which 22.8.2 adds, and every tax of the customer's outside it.
  std::vector<std::string> taxesOf26() const {
    return rows("select CODIGOIMPOSTO from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.26' order by 1");
  }
  std::vector<std::string> taxesOutside26() const {
    return rows(
        "select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO where CODIGOGRUPOIMPOSTO <> '2.26' order by "
        "1, 2");
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials30);

// 22.10.1 writes a new version of each pay item of structure 04.02.99.01 into its history, after the item's highest
// sequence, with the item's description. The customer's history of item 1 is at the highest sequence that the column
// holds; or the customer widened the items' descriptions, and item 1's is longer than the history's column takes. The
// release stops before its first change naming the history, or goes through with the new version holding the item's
// description whole; where it stopped, it goes through once the history has room.
TEST_P(CustomerDatabaseTrials30, AHistoryAtItsHighestSequenceOrAWidenedDescriptionIsMetBeforeTheIncidenceIsWritten) {
  const std::string description =
      "Salário do escritório de contabilidade, pago em dinheiro ou em depósito bancário, com acréscimos e "
      "descontos";
  struct Case {
    const char* name;
    /// The sequence of item 1's version in the history.
    int sequence;
    std::vector<std::string> made;
    /// What gives the history room, where the release stopped.
    std::vector<std::string> mend;
  };
  for (const Case& one :
       {Case{"the highest sequence",
             32767,
             {},
             {"update EVENTOHISTORICO set SEQUENCIA = 2 where CODIGOEVENTO = 1 and SEQUENCIA = 32767"}},
        Case{"a widened description",
             1,
             {retyped("EVENTO", "DESCREVENTO", "varchar(150)"),
              Format("update EVENTO set DESCREVENTO = '%s' where CODIGOEVENTO = 1", description)},
             {retyped("EVENTOHISTORICO", "DESCREVENTO", "varchar(150)")}}}) {
    SCOPED_TRACE(one.name);
    startAt("22.10.0");
    anItemOfTheIncomeTaxStructure();
    aVersionOfItem1(one.sequence, "2010-01-01");
    for (const std::string& sql : one.made) execute(sql);
    const std::string item = query("select DESCREVENTO from EVENTO where CODIGOEVENTO = 1");
    const std::vector<std::string> history = rows("select * from EVENTOHISTORICO order by 1, 2, 3");
    Ran ran = throughOrStoppedFirst("22.10.1", "EVENTOHISTORICO");
    if (!ran.through) {
      EXPECT_EQ(rows("select * from EVENTOHISTORICO order by 1, 2, 3"), history);
      for (const std::string& sql : one.mend) execute(sql);
      ran.output = succeeds("upgrade", "--to 22.10.1 --without-tables");
    }
    EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9") << ending(ran.output);
    EXPECT_EQ(rows("select DESCREVENTO from EVENTOHISTORICO where CODIGOEVENTO = 1 and INCIDESOCIALIRRF = 9"),
              std::vector<std::string>{item})
        << ending(ran.output);
    EXPECT_EQ(query("select count(*) from EVENTOHISTORICO where CODIGOEVENTO = 1 and INCIDESOCIALIRRF = 11"), "1");
  }
}

// A trigger of the customer's refuses any change of a pay item's income-tax incidence, which 22.10.1 gives the items
// of structure 04.02.99.01. The release stops before its first change naming the trigger and what to do: where the
// customer switches it off as the stop says, the release goes through and the trigger is switched on again after it;
// where the customer drops it, the release goes through. Either way item 1 has incidence 9 and its new version.
TEST_P(CustomerDatabaseTrials30, ATriggerThatRefusesTheReleasesChangeIsSwitchedOffOrDroppedAsTheStopSays) {
  const std::vector<std::string> postgresql{
      "create function cli_fixa() returns trigger language plpgsql as $$ begin if new.INCIDESOCIALIRRF is distinct "
      "from old.INCIDESOCIALIRRF then raise exception 'Incidência fixada pelo escritório'; end if; return new; end $$",
      "create trigger cli_fixa before update on EVENTO for each row execute function cli_fixa()"};
  const std::vector<std::string> firebird{
      "create exception CLI_FIXADA 'Incidência fixada pelo escritório'",
      "create trigger CLI_FIXA for EVENTO before update as begin if (new.INCIDESOCIALIRRF is distinct from "
      "old.INCIDESOCIALIRRF) then exception CLI_FIXADA; end"};
  for (const bool switchedOff : {true, false}) {
    SCOPED_TRACE(switchedOff ? "switched off" : "dropped");
    startAt("22.10.0");
    anItemOfTheIncomeTaxStructure();
    make(postgresql, firebird);
    const std::string stop = stopsBeforeItsFirstChange("22.10.1", {});
    EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_FIXA")) << ending(stop);
    if (release() == "22.10.1") continue;
    const std::vector<std::string> off = statementsAfter(stop, "switch it off");
    const std::vector<std::string> on = statementsAfter(stop, "on again after it");
    const std::vector<std::string> dropped = dropsSaid(stop);
    ASSERT_FALSE((switchedOff ? off : dropped).empty()) << ending(stop);
    runEach(switchedOff ? off : dropped, stop);
    const std::string output = succeeds("upgrade", "--to 22.10.1 --without-tables");
    if (switchedOff) runEach(on, stop);
    EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9") << ending(output);
    EXPECT_EQ(query("select count(*) from EVENTOHISTORICO where CODIGOEVENTO = 1 and INCIDESOCIALIRRF = 9"), "1");
    // Switched on again, the trigger refuses a change as it did before.
    if (switchedOff) {
      EXPECT_ANY_THROW(execute("update EVENTO set INCIDESOCIALIRRF = 11 where CODIGOEVENTO = 1"));
    }
  }
}

// 22.8.2 adds the ICMS taxes of Roraima, group 2.26, each text its kind and its sector ("ICMS Substituição Tributária
// Interna por Estabelecimento (Comércio Atacadista)" the longest, of 78 characters). The customer holds the taxes'
// texts to the length of its longest by a check; or, by an index, those of a sector's form unique, where a tax of its
// own already has the text of one; or by a domain, none of the services' sector. The
// release stops before its first change naming the check, the index or the domain, with the taxes as they were;
// with the customer's object dropped as the stop says, it goes through with the group's 102 taxes and the customer's as
// they were.
TEST_P(CustomerDatabaseTrials30, TaxesThatTheCustomersCheckOrUniqueRefusesStopTheReleaseFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> made;
  };
  const std::string uniqueOfASectorsForm =
      Format(onFirebird() ? "create unique index CLI_UNTEXTO on IMPOSTO computed by (%s)"
                          : "create unique index CLI_UNTEXTO on IMPOSTO ((%s))",
             "case when DESCRIMPOSTO like '%)' then DESCRIMPOSTO end");
  for (const Case& one :
       {Case{"CLI_TEXTOCURTO",
             {"alter table IMPOSTO add constraint CLI_TEXTOCURTO check (char_length(DESCRIMPOSTO) <= {LONGEST})"}},
        Case{"CLI_UNTEXTO",
             {"insert into IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO) values ('9.01', 'Impostos do "
              "escritório')",
              "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, "
              "DESCRIMPOSTO, CODIGOMOEDA, DEDUCAOCARNE, TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, "
              "PERIODOAPURACAODCTF, VCTOSABDOMFER) values (9901, 0, 1, '9.01', 'ICMS Normal (Agricultura)', 1, '0', "
              "2, 1, '0', 1, 2)",
              uniqueOfASectorsForm}},
        Case{"CLI_DESCRICAO",
             {"create domain CLI_DESCRICAO as varchar(255) check (value not like '%(Serviços)')",
              retyped("IMPOSTO", "DESCRIMPOSTO", "CLI_DESCRICAO")}}}) {
    SCOPED_TRACE(one.name);
    startAt("22.8.1");
    const std::string longest = query("select max(char_length(DESCRIMPOSTO)) from IMPOSTO");
    ASSERT_LT(std::stoi(longest), 78);
    for (std::string sql : one.made) {
      if (const auto at = sql.find("{LONGEST}"); at != std::string::npos) sql.replace(at, 9, longest);
      execute(sql);
    }
    const std::vector<std::string> theirs = taxesOutside26();
    ASSERT_TRUE(taxesOf26().empty());
    const Ran ran = throughOrStoppedFirst("22.8.2", one.name);
    if (ran.through) {
      // Through with the object in place: only where every tax is written, or the object told.
      if (taxesOf26().size() == 102) continue;
      EXPECT_THAT(UpperCase(ran.output), HasSubstr(one.name)) << taxesOf26().size() << " taxes in group 2.26\n"
                                                              << ending(ran.output);
      continue;
    }
    EXPECT_EQ(taxesOutside26(), theirs);
    const std::vector<std::string> drops = dropsSaid(ran.output);
    ASSERT_FALSE(drops.empty()) << ending(ran.output);
    runEach(drops, ran.output);
    const std::string through = succeeds("upgrade", "--to 22.8.2 --without-tables");
    EXPECT_EQ(taxesOf26().size(), 102U) << ending(through);
    EXPECT_EQ(taxesOutside26(), theirs) << ending(through);
  }
}

// The customer's taxes refer by a key of the customer's to a table of groups of its own, which lacks group 2.26 of
// the ICMS of Roraima that 22.8.2 adds with its taxes. The release stops before its first change naming the key and
// the group; with the group added to the customer's table, it goes through with the group's 102 taxes.
TEST_P(CustomerDatabaseTrials30, TaxesOfANewGroupThatTheCustomersKeyRefusesStopTheReleaseFirst) {
  startAt("22.8.1");
  execute("create table CLI_GRUPOS (CODIGO varchar(10) not null primary key)");
  execute("insert into CLI_GRUPOS select CODIGOGRUPOIMPOSTO from IMPOSTOGRUPO");
  execute(
      "alter table IMPOSTO add constraint CLI_FKGRUPO foreign key (CODIGOGRUPOIMPOSTO) references CLI_GRUPOS "
      "(CODIGO)");
  stopsThenGoesThroughMended({"22.8.2",
                              {"CLI_FKGRUPO", "2.26"},
                              {"2.25"},
                              {"insert into CLI_GRUPOS values ('2.26')"},
                              "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.26'",
                              {"102"}});
}

// 22.12.1 widens the jobs' parameter values, JOBCONFIGURACAODETPARAM.VALOR, to 4000 characters, those of a monthly
// schedule of the customer's as they were. The customer made an
// index over them, or a view that reads them, or had widened them to 6000 already and holds a value of 5000 accented
// characters. The release goes through with every value as it was, the index and the view still there, and the
// customer's width kept; or stops before its first change naming what stops it, and goes through with every value as
// it was once that is dropped as the stop says.
TEST_P(CustomerDatabaseTrials30, ParameterValuesWidenedUnderTheCustomersIndexViewOrWidthKeepTheirRows) {
  std::string long5000;
  for (int each = 0; each < 1000; ++each) long5000 += "ação ";
  struct Case {
    const char* name;
    std::vector<std::string> made;
    /// What reads the customer's object after the run, where it went through; and what it must read.
    const char* read;
  };
  const std::string values =
      "select CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR from JOBCONFIGURACAODETPARAM where "
      "CODIGOJOBCFG = 908 order by 1, 2, 3, 4";
  for (const Case& one :
       {Case{"CLI_VALOR",
             {"create index CLI_VALOR on JOBCONFIGURACAODETPARAM (VALOR)"},
             onFirebird() ? "select count(*) from rdb$indices where rdb$index_name = 'CLI_VALOR'"
                          : "select count(*) from pg_indexes where indexname = 'cli_valor'"},
        Case{"CLI_PARAMETROS",
             {"create view CLI_PARAMETROS as select CODIGOJOB, CODIGOJOBCFG, VALOR from JOBCONFIGURACAODETPARAM"},
             "select count(*) from CLI_PARAMETROS"},
        Case{
            "JOBCONFIGURACAODETPARAM",
            {retyped("JOBCONFIGURACAODETPARAM", "VALOR", "varchar(6000)"),
             Format("update JOBCONFIGURACAODETPARAM set VALOR = '%s' where CODIGOJOBCFG = 908 and CODIGOJOBPARAMETRO = "
                    "(select min(CODIGOJOBPARAMETRO) from JOBPARAMETRO)",
                    long5000)},
            "select max(char_length(VALOR)) from JOBCONFIGURACAODETPARAM"}}) {
    SCOPED_TRACE(one.name);
    startAt("22.12.0");
    // A monthly schedule of the e-CAC's job, which the release leaves as it is, and a value of each parameter.
    for (const char* sql :
         {"insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 908, 2, "
          "'2022-12-01')",
          "insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC) values (13, 908, "
          "908, '2023-01-31 10:00:00')",
          "insert into JOBCONFIGURACAODET (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO) values (13, 908, 1)",
          "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
          "select 13, 908, 1, CODIGOJOBPARAMETRO, 'Valor do escritório' from JOBPARAMETRO"})
      execute(sql);
    for (const std::string& sql : one.made) execute(sql);
    const std::vector<std::string> before = rows(values);
    const std::string read = query(one.read);
    Ran ran = throughOrStoppedFirst("22.12.1", one.name);
    EXPECT_EQ(rows(values), before) << ending(ran.output);
    if (!ran.through) {
      const std::vector<std::string> drops = dropsSaid(ran.output);
      ASSERT_FALSE(drops.empty()) << ending(ran.output);
      runEach(drops, ran.output);
      ran.output = succeeds("upgrade", "--to 22.12.1 --without-tables");
      EXPECT_EQ(rows(values), before) << ending(ran.output);
      continue;
    }
    EXPECT_EQ(query(one.read), read) << ending(ran.output);
  }
}

// 23.1.0 moves the eSocial's events of the first bookkeeping up by one place in their precedence to put S-3500 first,
// and then gives each event of a list its place, one after another. The customer holds the places between the first
// and the last unique by an index. The release stops before its first change naming the index, with the precedence as
// it was, or goes through; where it stopped, it goes through once the index is dropped as the stop says. S-3500 is in
// the precedence after.
TEST_P(CustomerDatabaseTrials30, PlacesOfThePrecedenceMovedUnderTheCustomersUniqueAreMetFirst) {
  startAt("22.12.1");
  const std::string precedence = "select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED order by 1, 2";
  execute(Format(onFirebird() ? "create unique index CLI_UNORDEM on ESOCIALPRECED computed by (%s)"
                              : "create unique index CLI_UNORDEM on ESOCIALPRECED ((%s))",
                 "case when ORDEM > 0 and ORDEM < 99 then ESCRITURACAO * 1000 + ORDEM end"));
  const std::vector<std::string> before = rows(precedence);
  Ran ran = throughOrStoppedFirst("23.1.0", "CLI_UNORDEM");
  if (!ran.through) {
    EXPECT_EQ(rows(precedence), before);
    const std::vector<std::string> drops = dropsSaid(ran.output);
    ASSERT_FALSE(drops.empty()) << ending(ran.output);
    runEach(drops, ran.output);
    ran.output = succeeds("upgrade", "--to 23.1.0 --without-tables");
  }
  EXPECT_EQ(query("select count(*) from ESOCIALPRECED where EVENTO = 'S-3500'"), "1") << ending(ran.output);
}

// Another session connects to the database: before the upgrade begins, and idle; or while it runs, as 22.12.0 begins,
// idle or with a transaction open that reads. Before it begins, the upgrade stops naming the session, with nothing
// changed. While it runs, the upgrade goes through with the tables as a run that met no session leaves them, or stops
// before a release's first change naming the session; once the session has ended, the next run finishes as alone.
TEST_P(CustomerDatabaseTrials30, AnotherSessionBesideTheLaterReleasesLeavesTheTablesAsARunAlone) {
  const std::string options = "--to 22.12.1 --without-tables";
  at("22.11.1");
  std::vector<std::string> alone;
  onACopy([&] {
    succeeds("upgrade", options);
    alone = applicationsContents();
  });
  onACopy([&] {
    overServer();
    const std::vector<std::string> before = applicationsContents();
    {
      const std::unique_ptr<TnSQLConnection> idle = session();
      const std::string stop = fails("upgrade", options);
      EXPECT_THAT(stop, HasSubstr("other sessions are connected to the database")) << ending(stop);
      EXPECT_EQ(release(), "22.11.1");
    }
    EXPECT_EQ(difference(before, applicationsContents()), "");
    embeddedAgain();
  });
  eachSessionMetAsItRuns("22.12.1", "22.12.0: ", alone);
}

class CustomerDatabaseTrials30Temporary : public CustomerDatabaseTrials30 {};
INSTANTIATE_TEST_SUITE_P(, CustomerDatabaseTrials30Temporary, testing::Values(TTipoCon::Firebird), serverName);

// 23.2.1 makes the table PROVISAOFERIASEMDIAS, whose name a global temporary table of the customer's has, of rows
// kept to the transaction's end or to the session's. The release stops before its first change naming the table; once
// the customer dropped it, the release goes through and the table is the release's, a table of the database's.
TEST_P(CustomerDatabaseTrials30Temporary, ATemporaryTableUnderTheNameOfATableThatTheReleaseMakesStopsItFirst) {
  for (const char* kept : {"on commit delete rows", "on commit preserve rows"}) {
    SCOPED_TRACE(kept);
    startAt("23.2.0");
    execute(
        Format("create global temporary table PROVISAOFERIASEMDIAS (CODIGOEMPRESA smallint, ANOTACAO "
               "varchar(60)) %s",
               kept));
    const std::string stop = stopsBeforeItsFirstChange("23.2.1", {"PROVISAOFERIASEMDIAS"});
    if (release() == "23.2.1") continue;
    execute("drop table PROVISAOFERIASEMDIAS");
    const std::string through = succeeds("upgrade", "--to 23.2.1 --without-tables");
    EXPECT_EQ(query("select rdb$relation_type from rdb$relations where rdb$relation_name = 'PROVISAOFERIASEMDIAS'"),
              "0")
        << ending(through);
    EXPECT_EQ(query("select count(*) from rdb$relation_fields where rdb$relation_name = 'PROVISAOFERIASEMDIAS' and "
                    "rdb$field_name = 'SALDOFINALPIS'"),
              "1");
  }
}

// 22.10.1 changes the income-tax incidence of pay item 1 and writes a version of it into the history. A trigger of
// the customer's after each change of a pay item notes it in a global temporary table of the customer's, of rows kept
// to the transaction's end or to the session's. (Such a table cannot refer to the pay items by a key: Firebird refuses
// a key from a temporary table to a table of the database's.) The release goes
// through with the application's rows as a run without them leaves them, or stops before its first change naming the
// customer's object.
TEST_P(CustomerDatabaseTrials30Temporary, ATemporaryTableBesideAPayItemThatTheReleaseChangesLeavesItsRowsAlone) {
  at("22.10.0");
  anItemOfTheIncomeTaxStructure();
  const auto noting = [](const char* kept) {
    return std::vector<std::string>{
        Format("create global temporary table CLI_VISTOS (CODIGOEVENTO smallint, INCIDENCIA smallint) %s", kept),
        "create trigger CLI_NOTA for EVENTO after update as begin insert into CLI_VISTOS values "
        "(new.CODIGOEVENTO, new.INCIDESOCIALIRRF); end"};
  };
  eachAsWithoutOrStopped({"22.10.0", "22.10.1", [this] { return withoutTheCustomersTables(); }},
                         {{"noted to the transaction's end", true, "CLI_NOTA", noting("on commit delete rows")},
                          {"noted to the session's end", true, "CLI_NOTA", noting("on commit preserve rows")}});
}

}  // namespace
}  // namespace tests
