#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "data/catalog.h"
#include "host/query.h"
#include "runner/runner_fixture.h"
#include "support/chain.h"
#include "support/postgresql_server.h"
#include "support/published_tables.h"
#include "support/system.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::Not;

ON_BOTH_SERVERS(Runner);

TEST_P(Runner, WalksTheChainAndNeverRunsARecordedReleaseAgain) {
  const fs::path log = scratchFolder() / "upgrade.log";
  fs::remove(log);
  succeeds("init", "--sample");
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\nPending: 21.3.0 21.3.1 "));
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.2"), HasSubstr("21.3.1: Criando tabela WEBSERVICESCXML\n"));
  // The row that a run of 21.3.3 cut off would have left: its insert is let go.
  execute(
      "insert into ANEXORS (TIPOANEXO, CODIGOANEXO, DESCRANEXO) values (502, 158, 'Anexo V.B - L.III, ART.1-K "
      "DIFERIMENTO PARCIAL NÃO ESPECIFICADO')");

  EXPECT_THAT(succeeds("upgrade", "--to 21.3.3 --log " + shellQuoted(log.string())), Not(HasSubstr("21.3.2:")));

  EXPECT_THAT(readFile(log), testing::ContainsRegex("insert into ANEXORS [^\n]*;\n-- tolerated: "));
  // It holds the company's rows.
  EXPECT_EQ(fs::status(log).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.3.3\nPending: 21.4.0 "));
  EXPECT_EQ(succeeds("upgrade", "--to 21.3.3"), "The database is at release 21.3.3.\n");
}

TEST_P(Runner, BadInputGetsOneErrorAndChangesNothing) {
  EXPECT_THAT(fails("upgrade"), HasSubstr("no recorded release"));
  succeeds("init");
  succeeds("upgrade", "--to 21.3.1");
  const auto before = contents();

  EXPECT_THAT(fails("init"), HasSubstr("not empty"));
  EXPECT_THAT(fails("upgrade", "--to 21.3.9"), HasSubstr("no release 21.3.9"));
  EXPECT_THAT(fails("upgrade", "--to amanhã"), HasSubstr("not a release"));
  EXPECT_THAT(fails("upgrade", "--to ''"), HasSubstr("\"\" is not a release"));
  EXPECT_THAT(fails("upgrade", "--to 21.3.0"), HasSubstr("past 21.3.0"));
  EXPECT_THAT(fails("upgrade", "--log /no/such/folder/log"), HasSubstr("cannot write"));
  EXPECT_THAT(fails("upgrade", "--tables /no/such/folder"), HasSubstr("/no/such/folder"));

  folder = scratchFolder() / ("programs" + serverName({GetParam(), 0}));
  fs::create_directory(folder);
  for (const char* file : {"dbmig", "libdbmig_host.so", "dbmig_21_3_1.so", "dbmig_21_3_3.so"})
    fs::copy(programFolder() / file, folder);
  EXPECT_THAT(fails("upgrade"), HasSubstr("gap"));
  fs::create_symlink("libdbmig_host.so", folder / "dbmig_21_3_2.so");
  EXPECT_THAT(fails("upgrade"), HasSubstr("does not export Anterior"));

  EXPECT_EQ(difference(before, contents()), "");
}

// A temporary folder that is not there, as a TMPDIR that names a folder taken away, is no crash: what needs none goes
// on, and the upgrade finishes.
TEST_P(Runner, ATemporaryFolderThatIsNotThereIsNoCrash) {
  succeeds("init");
  const auto [exitCode, output] = runShell("TMPDIR=/no/such/folder " + commandLine("upgrade", "--to 21.3.1"));
  EXPECT_EQ(exitCode, 0) << output;
  EXPECT_THAT(output, Not(HasSubstr("terminate")));
  EXPECT_EQ(release(), "21.3.1");
}

// Without the model of what the application has on its tables, every release would take the customer's columns,
// keys and triggers for its own, and drop them with its tables without a word.
TEST_P(Runner, WithoutTheModelOfTheApplicationsTablesNothingIsUpgradedOrTakenIn) {
  succeeds("init", "--sample");
  execute("create table CLI_NOTAS (ID integer not null primary key, NOTA varchar(20))");
  execute("insert into CLI_NOTAS (ID, NOTA) values (1, 'do cliente')");
  const auto before = contents();

  folder = scratchFolder() / ("without-model" + serverName({GetParam(), 0}));
  fs::remove_all(folder);
  fs::create_directory(folder);
  for (const fs::directory_entry& file : fs::directory_iterator(programFolder())) {
    const std::string name = file.path().filename().string();
    if (name == "dbmig" || (name.starts_with("lib") && name.ends_with(".so")) ||
        (name.starts_with("dbmig_") && name.ends_with(".so")))
      fs::create_hard_link(file.path(), folder / name);
  }
  const std::string missing = (folder / "dbmig-drops.tsv").string();

  for (const std::string& output : {fails("upgrade"), fails("upgrade", "--to 21.10.0")})
    EXPECT_THAT(output, testing::AllOf(HasSubstr("is missing"), HasSubstr("looked for at " + missing))) << output;
  EXPECT_EQ(difference(before, contents()), "");

  const ScratchDatabase customers(GetParam());
  CurrentConnection(host::serverOf(GetParam()), customers.params()).ExecuteDirect("create table CLIENTES (ID integer)");
  const auto [exitCode, output] =
      runShell(Format("DBMIG_PASSWORD=%s %s init %s --existing 21.2.1", shellQuoted(customers.params().password),
                      shellQuoted((folder / "dbmig").string()), shellQuoted(customers.address())));
  EXPECT_NE(exitCode, 0);
  EXPECT_THAT(output, HasSubstr("looked for at " + missing));
}

TEST_P(Runner, TheLogIsNeverWrittenThroughALinkNorWhereOthersCanReadIt) {
  succeeds("init");
  const fs::path logs = scratchFolder() / ("logs" + serverName({GetParam(), 0}));
  fs::remove_all(logs);
  fs::create_directory(logs);
  std::ofstream(logs / "shared.log") << "kept\n";
  fs::permissions(logs / "shared.log",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  fs::copy_file(logs / "shared.log", logs / "target.log");
  fs::permissions(logs / "target.log", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("target.log", logs / "link.log");
  // Opened as a file is, a FIFO that no one reads would hold the runner for ever.
  ASSERT_EQ(mkfifo((logs / "fifo.log").c_str(), 0600), 0);

  EXPECT_THAT(fails("upgrade", "--to 21.3.0 --log " + shellQuoted((logs / "link.log").string())),
              HasSubstr("is a symbolic link"));
  EXPECT_THAT(fails("upgrade", "--to 21.3.0 --log " + shellQuoted((logs / "shared.log").string())),
              HasSubstr("can be read or written by others than its owner"));
  EXPECT_THAT(fails("upgrade", "--to 21.3.0 --log " + shellQuoted((logs / "fifo.log").string())),
              HasSubstr("it is not a plain file"));
  // Only a runner with the rights of any user can open another's file of the owner's alone.
  if (geteuid() == 0) {
    const fs::path others = logs / "others.log";
    std::ofstream(others) << "kept\n";
    fs::permissions(others, fs::perms::owner_read | fs::perms::owner_write);
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(chown(others.c_str(), nobody, nobody), 0);
    EXPECT_THAT(fails("upgrade", "--to 21.3.0 --log " + shellQuoted(others.string())),
                HasSubstr("belongs to another user"));
    EXPECT_EQ(readFile(others), "kept\n");
  }

  EXPECT_EQ(readFile(logs / "target.log"), "kept\n");
  EXPECT_EQ(readFile(logs / "shared.log"), "kept\n");
  EXPECT_TRUE(fs::is_symlink(logs / "link.log"));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
  // The owner's own file is appended to.
  succeeds("upgrade", "--to 21.3.0 --log " + shellQuoted((logs / "target.log").string()));
  const std::string appended = readFile(logs / "target.log");
  EXPECT_THAT(appended, testing::StartsWith("kept\n"));
  EXPECT_THAT(appended, HasSubstr("\n-- release 21.3.0\n"));
}

TEST_P(Runner, StatusReadsAReadOnlyDatabase) {
  succeeds("init");
  if (GetParam() == TTipoCon::Firebird) {
    fs::permissions(database->file(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_THAT(fails("status"), HasSubstr("gfix -mode read_only"));
    fs::permissions(database->file(), fs::perms::owner_read | fs::perms::owner_write);
    mustRun("gfix -mode read_only -user SYSDBA " + shellQuoted(database->file()));
  } else {
    PostgreSQLServer::instance().administer(
        Format("alter database \"%s\" set default_transaction_read_only = on", database->params().database));
  }
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\nPending: 21.3.0 "));
  EXPECT_THAT(fails("upgrade", "--to 21.3.0"), testing::ContainsRegex("read-only"));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
}

// The steps of 21.3.2 before the one that fails find nothing to change in a database without the sample's rows: the
// stop says that nothing was changed, and the release is still pending, not begun.
TEST_P(Runner, AFailedStepIsReportedAndItsReleaseStaysPending) {
  succeeds("init");
  execute("alter table ESOCIALMOTIVOAFASTAMENTO drop DATATERMINO");

  const std::string report = fails("upgrade");

  EXPECT_THAT(report, HasSubstr("release 21.3.2 stopped before its first change, and changed nothing"));
  EXPECT_THAT(report, HasSubstr("last message: Atualizando data término"));
  EXPECT_THAT(report, testing::ContainsRegex("(Column unknown|does not exist)"));
  EXPECT_THAT(report, testing::ContainsRegex("statement: [^\n]* from ESOCIALMOTIVOAFASTAMENTO"));
  EXPECT_THAT(succeeds("status"),
              testing::AllOf(HasSubstr("Release: 21.3.1\nPending: 21.3.2 "), testing::Not(HasSubstr("Unfinished"))));
}

// A column of the customer's of another kind under the name of one that the release adds stops it before its first
// step: there is no last message to show.
TEST_P(Runner, AStopBeforeTheFirstStepShowsNoLastMessage) {
  succeeds("init", "--sample");
  execute("alter table ESTAB add EMAILDPO integer");
  execute("update ESTAB set EMAILDPO = 1");

  const std::string report = fails("upgrade", "--to 21.3.0");

  EXPECT_THAT(report,
              testing::AllOf(HasSubstr("release 21.3.0 stopped before its first change, and changed nothing: once "
                                       "the cause is removed, upgrade again to run it\n  error: "),
                             Not(HasSubstr("failed")), HasSubstr("ESTAB.EMAILDPO"), Not(HasSubstr("last message"))))
      << report;
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
}

// A customer's trigger refuses the release's reasons of leave with a text that would colour the console and clear its
// line: the stop shows those characters as escapes.
TEST_P(Runner, AStopShowsTheControlCharactersOfTheServersTextAsEscapes) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  if (GetParam() == TTipoCon::Firebird) {
    execute("create exception E_RECUSA 'recusado'");
    execute(
        "create trigger TRECUSA for ESOCIALMOTIVOAFASTAMENTO before insert as begin exception E_RECUSA 'recusado' || "
        "ascii_char(27) || '[31m' || ascii_char(13) || 'x'; end");
  } else {
    execute(
        "create function recusa() returns trigger language plpgsql as $$ begin raise exception '%', 'recusado' || "
        "chr(27) || '[31m' || chr(13) || 'x'; end $$");
    execute("create trigger TRECUSA before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function recusa()");
  }
  const std::string report = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(report, AllOf(HasSubstr("recusado\\x1b[31m\\rx"), Not(HasSubstr("\x1b")), Not(HasSubstr("\r"))));
  EXPECT_EQ(release(), "21.9.0");
}

// The view of the employees runs to hundreds of lines: a failure shows its beginning, and the log has it whole.
TEST_P(Runner, AFailedStatementIsShownCutAndKeptWholeInTheLog) {
  succeeds("init");
  succeeds("upgrade", "--to 21.3.1");
  // The view that the release makes again joins the street type.
  execute("drop view FUNCIONARIO");
  execute("alter table FUNCPESSOA drop CODIGOTIPOLOGRAD");
  const fs::path log = scratchFolder() / ("cut" + serverName({GetParam(), 0}) + ".log");
  fs::remove(log);

  const std::string report = fails("upgrade", "--to 21.3.2 --log " + shellQuoted(log.string()));

  EXPECT_THAT(report, HasSubstr("release 21.3.2 failed"));
  EXPECT_THAT(report, testing::ContainsRegex("statement: [A-Za-z ]*[Vv][Ii][Ee][Ww] FUNCIONARIO"));
  EXPECT_THAT(report, testing::ContainsRegex("\\.\\.\\. \\([0-9]+ characters in all; the whole is in the log\\)"));
  EXPECT_LT(report.size(), 3000U);
  const std::string logged = readFile(log);
  EXPECT_THAT(logged, HasSubstr("-- release 21.3.2 failed: "));
  EXPECT_THAT(logged, HasSubstr("FUNCPIX"));
}

// 22.12.0 ends Paraná's old adjustment codes on 2023-01-01; the customer had closed one of them at the end of 2021. An
// earlier build kept the ends that a release found in DBMIG_FIMAJUSTE: an upgrade cut off under it goes on from what
// that table holds, as the kept end says, and the table goes. The ends kept for a rerun go with the finished release.
TEST_P(Runner, ClosingAnAdjustmentLineNeverEndsItLaterThanTheCustomerDid) {
  succeeds("init");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  const auto ends = [&] {
    CurrentConnection connection(*database);
    std::vector<std::string> lines;
    for (const Registro& row : connection.Query("select CODIGOOPERACAOFIS, SEQ, DATAFINAL from OPERACAOFISAJUSTE "
                                                "where CODIGOOPERACAOFIS in (66000, 66015) order by 1, 2")) {
      lines.push_back(Format("%s|%s|%s", row["CODIGOOPERACAOFIS"], row["SEQ"], row["DATAFINAL"]));
    }
    return lines;
  };
  for (int operacao : {66000, 66015}) {
    execute(Format("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d", operacao));
    execute(Format("delete from OPERACAOFIS where CODIGOOPERACAOFIS = %d", operacao));
    execute(
        Format("insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, "
               "LANCAOPECOMPL, LANCAOUTRAOPE) values (%d, 'Ajuste PR', 16, '0', '0', '0')",
               operacao));
  }
  execute(
      "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL) values "
      "(66000, 1, 1, '2020-01-01', '2100-12-31')");
  const auto before = database->copy();
  const auto earlierRecord = [&] {
    execute(
        "create table DBMIG_FIMAJUSTE (VERSAO varchar(11) not null, CODIGOOPERACAOFIS numeric(10) not null, SEQ "
        "smallint not null, DATAFINAL date not null, constraint PKDBMIG_FIMAJUSTE primary key (VERSAO, "
        "CODIGOOPERACAOFIS, SEQ))");
    execute("insert into DBMIG_FIMAJUSTE values ('22.12.0', 66015, 1, '2021-12-31')");
  };
  const auto earlierRecordLeft = [&] {
    CurrentConnection connection(*database);
    return host::Catalog(connection).exists(host::ObjectKind::Table, "DBMIG_FIMAJUSTE");
  };

  // The customer's end as the line has it, and as the earlier build kept it from a run of 22.12.0 that was cut off
  // after a step had opened the line again.
  for (const bool cutOffUnderTheEarlierBuild : {false, true}) {
    SCOPED_TRACE(cutOffUnderTheEarlierBuild ? "cut off under the earlier build" : "as it is");
    database = before->copy();
    if (cutOffUnderTheEarlierBuild) earlierRecord();
    execute(
        Format("insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL) values "
               "(66015, 1, 1, '2020-01-01', '%s')",
               cutOffUnderTheEarlierBuild ? "2100-12-31" : "2021-12-31"));

    succeeds("upgrade", "--to 22.12.0 --without-tables");

    EXPECT_EQ(ends(), (std::vector<std::string>{"66000|1|2023-01-01", "66015|1|2021-12-31"}));
    EXPECT_FALSE(earlierRecordLeft());
    // What a rerun would have needed goes once the release is recorded.
    CurrentConnection connection(*database);
    EXPECT_EQ(connection.Query("select count(*) as N from DBMIG_FIMREGISTRO").First()["N"].AsInteger(), 0);
  }

  // A database that the earlier build took to the end keeps the table too, with nothing left to run.
  earlierRecord();
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_FALSE(earlierRecordLeft());
}

TEST_P(Runner, AListThatComesWholeFromAPublishedTableWaitsForIt) {
  const auto countOf = [&](const char* table) {
    const CurrentConnection connection(*database);
    return TnDMSQLDataSet::PegarQtdRegistro(table, "1");
  };
  succeeds("init");

  const std::string report = fails("upgrade", "--to 21.5.0");
  EXPECT_THAT(report, HasSubstr("release 21.5.0 failed"));
  EXPECT_THAT(report, testing::ContainsRegex("esocial-1[57]-[a-z-]+.tsv cannot be made without it"));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.4.1\n"));

  const PublishedTables tables({{TabelaPublicada::SituacaoGeradora, "code\tdescription\n1\tSusto\n2\tFrio\n"},
                                {TabelaPublicada::NaturezaDaLesao, "code\tdescription\n1\tCorte\n"},
                                {TabelaPublicada::Treinamentos, "code\tdescription\n1006\tAndar\n"}});
  const std::string given = "--tables " + shellQuoted(tables.folder().string());
  succeeds("upgrade", "--to 21.5.0 " + given);
  EXPECT_EQ(countOf("CATSITGERADORADOENCA"), 2);
  EXPECT_EQ(countOf("NATUREZALESAOSST"), 1);

  // The other lists of the next release are not given: the user goes on without them.
  EXPECT_THAT(succeeds("upgrade", "--to 21.5.1 --without-tables " + given),
              HasSubstr("esocial-27-procedimentos-diagnosticos.tsv"));
  EXPECT_EQ(countOf("TREINAMENTO"), 1);
  EXPECT_EQ(countOf("PROCEDIMENTOSDIAGNOSTICOS"), 0);
}

// A text too wide for the column that it goes to, or a code given twice with two texts, would stop a release in the
// middle of the chain, or let the later line win without a word: the whole folder is read before the first release.
TEST_P(Runner, PublishedTablesAreCheckedWholeBeforeTheFirstRelease) {
  succeeds("init");
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "á";
  const std::vector<std::tuple<TabelaPublicada, std::string, std::string>> cases{
      {TabelaPublicada::Treinamentos, "code\tdescription\n1006\tAndar\n1007\t" + std::string(201, 'x') + "\n",
       ", line 3: the description has 201 characters, and the column it goes to takes 200"},
      // Counted in characters, as the column counts them.
      {TabelaPublicada::Treinamentos, "code\tdescription\n1006\t" + accented + "\n", ""},
      {TabelaPublicada::Treinamentos, "code\tdescription\n1006\tAndar\n1007\tCorrer\n01006\tAndar de escada\n",
       ", line 4: the code 01006 is given with other texts at line 2"},
      {TabelaPublicada::Treinamentos, "code\tdescription\n1006\tAndar\n1006\tAndar\n", ""},
      // A code comes again for each period of validity, with its text of then.
      {TabelaPublicada::MotivosDeAfastamento,
       "code\tdescription\tstart\tend\n17\tLicença\t2014-01-01\t2018-06-30\n17\tLicença maternidade\t2018-07-01\t\n",
       ""},
      {TabelaPublicada::MotivosDeAfastamento,
       "code\tdescription\tstart\tend\n17\tLicença\t2014-01-01\t\n18\tOutra\t2014-01-01\t\n17\tFérias\t2014-01-01\t\n",
       ", line 4: the code 17 is given with other texts at line 2"},
      {TabelaPublicada::SituacaoGeradora, "code\tdescription\tapplication\n1\tSusto\t" + std::string(1001, 'y') + "\n",
       ", line 2: the application has 1001 characters"},
      {TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001.0001\tArsênio\n",
       ", line 2: the code has 14 characters, and the column it goes to takes 10"},
  };
  const fs::path tablesFolder = scratchFolder() / ("tables" + serverName({GetParam(), 0}));
  const std::string given = " --tables " + shellQuoted(tablesFolder.string());
  for (const auto& [table, content, fault] : cases) {
    fs::remove_all(tablesFolder);
    fs::create_directory(tablesFolder);
    const fs::path file = tablesFolder / host::published::fileName(table);
    std::ofstream(file) << content;
    if (fault.empty()) {
      EXPECT_THAT(succeeds("upgrade", "--to 21.2.1" + given), HasSubstr("at release 21.2.1.")) << content;
    } else {
      EXPECT_THAT(fails("upgrade", "--to 21.3.0" + given), HasSubstr(file.string() + fault));
    }
  }
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
}

TEST_P(Runner, NoticesAreRepeatedWithTheirReleaseAndThoseOfAFailedReleaseApart) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.1 --without-tables");
  // The operation stays for its entry, and a table that the release changes later is missing.
  execute(
      "insert into OUTRAOPERACAOFIS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ) "
      "values (1, 1, 79496, '2021-07-31', 1)");
  execute("drop table TOTALSSIMPLESFEDERALCALC");
  // The customer ended code 576's line on a day of their own, which the release keeps.
  execute("update OPERACAOFISAJUSTE set DATAFINAL = '2021-05-31' where CODIGOOPERACAOFIS = 576 and SEQ = 1");
  const std::string kept = "OPERACAOFIS: a operação fiscal 79496 não foi removida, porque há registros que a usam.";

  const std::string failure = fails("upgrade", "--to 21.8.2");
  execute("create table TOTALSSIMPLESFEDERALCALC (CODIGOEMPRESA smallint not null)");
  const std::string success = succeeds("upgrade", "--to 21.8.2");

  EXPECT_THAT(failure, HasSubstr("Notices of release 21.8.2, which did not finish: what they tell may not be done, and "
                                 "the run that finishes it tells them again.\n  21.8.2: " +
                                 kept + "\ndbmig: release 21.8.2 failed"));
  EXPECT_THAT(failure, Not(HasSubstr("Notices:")));
  // Code 576 is valid again, but its line 1 keeps the customer's end, which it tells once the release has finished.
  const std::string reopened =
      "OPERACAOFISAJUSTE: 1 registro(s) manteve(iveram) a data final que tinha(m), e não foi(ram) prorrogado(s) sem "
      "data final (CODIGOOPERACAOFIS, SEQ: (576, 1) até 31/05/2021).";
  EXPECT_THAT(failure, Not(HasSubstr(reopened)));
  // The step that kept the operation runs again and tells it again, which is shown once.
  EXPECT_THAT(success, HasSubstr("Notices of an earlier run that was cut off or failed:\n  21.8.2: " + kept +
                                 "\nNotices:\n  21.8.2: " + reopened + "\nThe database is at release 21.8.2.\n"));
}

// A step that the failed run finished finds its work done when the release runs again, and tells nothing of it: the
// run that finishes the release shows what it told then, done.
TEST_P(Runner, TheNoticesOfAFailedReleaseAreShownByTheRunThatFinishesIt) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  // The stabilities' text, which 21.5.1 updates in its last steps, is gone: the release stops once the
  // occupational-safety steps, which drop a table and tell of it, are done.
  execute("alter table ESTABILIDADE drop DESCRESTABIL");
  const std::string failure = fails("upgrade", "--to 21.5.1 --without-tables");
  ASSERT_THAT(failure, AllOf(HasSubstr("21.5.1: AMBIENTETRABFATORRISCO:"), HasSubstr("DESCRESTABIL")));
  execute("alter table ESTABILIDADE add DESCRESTABIL varchar(100)");

  const std::string success = succeeds("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(success,
              HasSubstr("Notices of an earlier run that was cut off or failed:\n  21.5.1: AMBIENTETRABFATORRISCO:"));
  EXPECT_THAT(succeeds("upgrade", "--to 21.5.1 --without-tables"), Not(HasSubstr("AMBIENTETRABFATORRISCO")));
}

TEST_P(Runner, TheNoticesOfAKilledRunAreShownByTheNext) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.7.0 --without-tables");
  execute("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO) values (1, 901)");
  execute(
      "insert into MATRINAC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODPRODINTERNOMATRINAC) "
      "values (1, 1, 901, '0')");

  // The table is gone when its notice is given, so no later run could tell of its rows. The releases up to 22.9.0
  // write some three pages of progress after it, and the runner is never more than a page ahead of the line read: the
  // kill lands while 22.7.1, or one of the next, is still running, however late this process reads.
  const std::string target = "--to 22.9.0 --without-tables";
  const int status = upgradeAnd(target, "22.7.1: MATRINAC:", [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_THAT(succeeds("status"), testing::ContainsRegex("\nUnfinished: release 22\\.(7\\.1|8\\.[0-2]|9\\.0), begun at "
                                                         "[^,]+, was cut off or failed, and the next upgrade goes on "
                                                         "with it"));

  const std::string told =
      "22.7.1: MATRINAC: a tabela foi refeita com a chave do fornecedor, que as linhas antigas "
      "não têm, e as suas 1 linha(s) foram descartadas";
  EXPECT_THAT(succeeds("upgrade", target),
              HasSubstr("Notices of an earlier run that was cut off or failed:\n  " + told));
  EXPECT_EQ(release(), "22.9.0");
  EXPECT_THAT(succeeds("upgrade", target), Not(HasSubstr("MATRINAC")));
  EXPECT_THAT(succeeds("status"), Not(HasSubstr("Unfinished")));
}

// The notice of MATRINAC's rows is kept only in the database once the table is gone: a next run that is killed too, or
// that stops at something of the customer's, still leaves it to be shown, or shows it.
TEST_P(Runner, TheNoticesOfAKilledRunOutliveANextRunThatIsKilledOrStops) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.7.0 --without-tables");
  execute("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO) values (1, 901)");
  execute(
      "insert into MATRINAC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODPRODINTERNOMATRINAC) "
      "values (1, 1, 901, '0')");
  ASSERT_TRUE(WIFSIGNALED(upgradeAnd("--to 22.7.1", "22.7.1: MATRINAC:", [](pid_t runner) { kill(runner, SIGKILL); })));
  const auto killedOnce = database->copy();
  const std::string earlier =
      "Notices of an earlier run that was cut off or failed:\n  22.7.1: MATRINAC: a tabela foi refeita com a chave do "
      "fornecedor, que as linhas antigas não têm, e as suas 1 linha(s) foram descartadas";

  // Killed again as it makes the table anew, after it read what the first run kept.
  const int status =
      upgradeAnd("--to 22.7.1", "22.7.1: Criando tabela MATRINAC", [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_THAT(succeeds("upgrade", "--to 22.7.1"), HasSubstr(earlier));

  // Stopped before its first change by a view of the customer's over a column that the release drops.
  database = killedOnce->copy();
  execute("create view CLI_VDIANFE as select CODPRODINTERNOMATRINAC from DIANFEPRODUTO");
  EXPECT_THAT(fails("upgrade", "--to 22.7.1"), HasSubstr(earlier));
  execute("drop view CLI_VDIANFE");
  succeeds("upgrade", "--to 22.7.1");
  EXPECT_EQ(release(), "22.7.1");
}

// A run killed between the record of its last release and the clearing of its mark, as an earlier build could be,
// leaves the mark of a release that is recorded: the next run, with nothing left to upgrade, clears it.
TEST_P(Runner, ARunWithNothingLeftClearsTheMarkOfAReleaseThatWasRecorded) {
  succeeds("init");
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  execute("insert into DBMIG_EXECUCAO (VERSAO, INICIO) values ('21.3.0', current_timestamp)");

  succeeds("upgrade", "--to 21.3.0 --without-tables");

  EXPECT_TRUE(CurrentConnection(*database).Query("select 1 as X from DBMIG_EXECUCAO").IsEmpty());
}

// A run killed after the record of its last release, before it showed its notices again, leaves them kept: the next
// run, with nothing left to upgrade, shows them once.
TEST_P(Runner, ARunWithNothingLeftShowsTheNoticesThatAKilledRunKept) {
  succeeds("init");
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  execute("insert into DBMIG_AVISO (SEQ, VERSAO, TEXTO) values (1, '21.3.0', 'CFGUSUARIO: 2 linha(s) descartadas.')");
  execute(
      "insert into DBMIG_AVISO (SEQ, VERSAO, TEXTO) values (2, '21.3.0', 'ESTABAGENCIA.POSSUICONVENIO: removido.')");

  EXPECT_THAT(
      succeeds("upgrade", "--to 21.3.0 --without-tables"),
      HasSubstr("Notices of an earlier run that was cut off or failed:\n  21.3.0: CFGUSUARIO: 2 linha(s) descartadas.\n"
                "  21.3.0: ESTABAGENCIA.POSSUICONVENIO: removido.\n"));
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.0 --without-tables"), Not(HasSubstr("Notices")));
}

TEST_P(Runner, OnATerminalTheNoticesRepeatedAtTheEndBeginALineOfTheirOwn) {
  succeeds("init", "--sample");

  // A terminal of its own, which reads nothing from the test's input.
  const std::string shown = mustRun(Format("script -qfec %s /dev/null </dev/null",
                                           shellQuoted(commandLine("upgrade", "--to 21.5.1 --without-tables"))));

  // On Firebird 21.4.1 tells of the API clients first.
  EXPECT_THAT(shown, HasSubstr("\r\033[KNotices:\r\n  21."));
  EXPECT_THAT(shown, HasSubstr("\r\n  21.5.1: AMBIENTETRABFATORRISCO: "));
}

TEST_P(Runner, AKilledUpgradeKeepsOthersOutAndIsFinishedByTheNext) {
  const std::string target = "--to 21.6.0 --without-tables";
  succeeds("init", "--sample");
  auto interrupted = database->copy();
  succeeds("upgrade", target);
  const auto expected = contents();
  database = std::move(interrupted);

  const int status = upgradeAnd(target, "21.4.1", [&](pid_t process) {
    heldStill(process);
    EXPECT_THAT(fails("upgrade"), HasSubstr("another upgrade"));
    kill(process, SIGKILL);
  });
  EXPECT_NE(status, 0);

  if (GetParam() == TTipoCon::PostgreSQL) {
    // The first restart ends what is left of the killed upgrade. The next upgrade may find the server back in time,
    // or fail; either way nothing may be lost.
    PostgreSQLServer::instance().restart();
    upgradeAnd(target, "21.5.0", [](pid_t) { PostgreSQLServer::instance().restart(); });
  }
  succeeds("upgrade", target);
  EXPECT_EQ(difference(expected, contents()), "");
}

INSTANTIATE_TEST_SUITE_P(, RunnerOnFirebird, testing::Values(TTipoCon::Firebird), serverName);

// An engine killed while it commits a new table has written the table's pages under a relation id that it offers
// again; every later table with a key that takes the id fails to create its index, for good.
TEST_P(RunnerOnFirebird, MendsWhatAKilledEngineLeftBeforeTheFirstRelease) {
  succeeds("init", "--sample");
  createLargeTable();
  isql(
      "create table DBMIG_PENDENTE (ORDEM integer not null, COMANDO blob sub_type text);\n"
      "insert into DBMIG_PENDENTE values (0, 'update GRANDE set B = ''feito'' where A = 7');\ncommit;\n");
  auto orphaned = withAnOrphanedRelationId();
  ASSERT_TRUE(orphaned) << "the engine was never killed in the middle of the commit";
  auto neverKilled = std::exchange(database, std::move(orphaned));
  const auto tables = [&] {
    CurrentConnection connection(*database);
    return host::Catalog(connection).all(host::ObjectKind::Table);
  };

  // Status only tells: asked twice, it finds the same.
  for (int asked = 0; asked < 2; ++asked) {
    EXPECT_THAT(succeeds("status"), testing::ContainsRegex("\nTo mend: the next upgrade first mends what a killed run "
                                                           "left: relation id [0-9]+, which pages of a table never "
                                                           "created hold; the last 1 statement\\(s\\) of a change "
                                                           "of the schema that was cut off\\.\n"));
  }

  const std::string report = succeeds("upgrade", "--to 21.3.1");
  const host::Names mended = tables();

  EXPECT_THAT(report, testing::ContainsRegex("(^|\n)Mended what an interrupted upgrade left: freed relation id [0-9]+, "
                                             "[^\n]*; ran the last 1 statements of a change of the schema"));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.3.1\n"));
  CurrentConnection connection(*database);
  EXPECT_TRUE(host::Catalog(connection).primaryKey("WEBSERVICESCXML").has_value());
  EXPECT_EQ(rowText(connection.Query("select B from GRANDE where A = 7").First()), "feito");
  connection.Close();
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.2"), Not(HasSubstr("Mended")));
  // The mend leaves nothing of its own: the tables are those of the database that was never killed.
  database = std::move(neverKilled);
  succeeds("upgrade", "--to 21.3.1");
  EXPECT_EQ(mended, tables());
}

// An engine killed while it drops a table has freed the table's pages for good, and then rolls the drop back: the
// table is listed still, and the engine can neither read it nor drop it again. Only a copy through the backup tool
// mends that, which the runner makes itself where it can, and where it cannot it stops before any change and says how.
TEST_P(RunnerOnFirebird, CopiesTheDatabaseThroughTheBackupToolWhereOnlyThatMends) {
  succeeds("init", "--sample");
  // An underscore in a pattern of the backup tool stands for any letter: GRANDEXA's rows must stay.
  createLargeTable("GRANDE_A");
  isql("create table GRANDEXA (A integer);\ninsert into GRANDEXA values (7);\ncommit;\n");
  const std::string target = "--to 21.3.1 --without-tables";
  auto hollow = withAHollowTable("GRANDE_A", 100);
  ASSERT_TRUE(hollow) << "the engine was never killed in the middle of the drop";
  // The drop as it would have ended, had nothing cut it off.
  isql("drop table GRANDE_A;\ncommit;\n");
  succeeds("upgrade", target);
  const auto expected = contents();
  database = std::move(hollow);
  auto byHand = database->copy();
  const fs::path file = database->file();
  const auto leftBeside = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename();
      if (name.starts_with(file.stem().string() + ".") && entry.path() != file) names.push_back(name);
    }
    return names;
  };

  // No room: a setting keeps more free than the disk has.
  const auto [noRoomCode, noRoom] =
      runShell("DBMIG_KEEP_FREE_MB=999999999 " + commandLine("upgrade", target) + " 2>&1");
  EXPECT_EQ(noRoomCode, 1) << noRoom;
  EXPECT_THAT(noRoom, HasSubstr("the copy needs"));
  EXPECT_THAT(noRoom, HasSubstr("-skip_data 'GRANDE\\_A'"));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
  EXPECT_THAT(leftBeside(), testing::IsEmpty());

  // A kill while the backup tool runs leaves the original in its place.
  const int killed = runAnd("upgrade", target, "Copying the database", [](pid_t process) { kill(process, SIGKILL); });
  EXPECT_TRUE(WIFSIGNALED(killed));
  EXPECT_TRUE(isTrue(hollowQuery("GRANDE_A"), *database));

  const std::string report = succeeds("upgrade", target);
  EXPECT_THAT(report, HasSubstr("Copied the database through gbak to mend the drop of GRANDE_A that a kill"));
  EXPECT_THAT(report, HasSubstr("The database is at release 21.3.1."));
  EXPECT_EQ(difference(expected, contents()), "");
  // What the killed copy left is gone; the original is kept beside, as it was, under the name the report gives.
  const std::vector<std::string> beside = leftBeside();
  ASSERT_EQ(beside.size(), 1U) << testing::PrintToString(beside);
  EXPECT_THAT(report, HasSubstr("the original is kept as " + (file.parent_path() / beside[0]).string() + ".\n"));
  EXPECT_THAT(isql("set list on;\n" + hollowQuery("GRANDE_A") + ";\n", 0, file.parent_path() / beside[0]).output,
              testing::ContainsRegex("CONSTANT +1"));
  fs::remove(file.parent_path() / beside[0]);

  // The commands given where the runner cannot copy, as they are given, from the database's folder.
  database = std::move(byHand);
  std::string commands;
  for (const std::string& line : Split(noRoom, '\n')) {
    if (Trim(line).starts_with("gbak ") || Trim(line).starts_with("echo ")) commands += Trim(line) + " && ";
  }
  const fs::path other = database->file();
  // On a server, the tools take the password from the environment, as the report says.
  mustRun(Format("cd %s && export ISC_PASSWORD=%s && %s mv %s.restored %s", shellQuoted(other.parent_path().string()),
                 shellQuoted(password), StringReplace(commands, file.string(), other.string()),
                 shellQuoted(other.string()), shellQuoted(other.string())));
  succeeds("upgrade", target);
  EXPECT_EQ(difference(expected, contents()), "");
}

TEST(RunnerAddress, NoErrorShowsAPassword) {
  const TnConnectionParams server = PostgreSQLServer::instance().params();
  const std::vector<std::pair<std::string, std::string>> cases{
      {Format("postgresql://%s@%s:%d/postgres", server.user, server.host, server.port),
       "password authentication failed"},
      {Format("postgresql://ana@127.0.0.1:%d/livros", freeLoopbackPort()), "Connection refused"},
      {Format("firebird://ana@127.0.0.1:%d/livros", freeLoopbackPort()), "Unable to complete network request"},
      {"postgresql://ana:segredo@127.0.0.1/livros", "DBMIG_PASSWORD"},
      {"oracle://ana@Nenhuma", "ODBC data source Nenhuma"},
      {"mssql://ana@Nenhuma", "ODBC data source Nenhuma"},
      {"/no/such/livros.fdb", "No such file"},
  };
  for (const auto& [address, error] : cases) {
    const auto [exitCode, output] = runShell(
        Format("DBMIG_PASSWORD=segredo %s upgrade %s", shellQuoted((programFolder() / "dbmig").string()), address));
    EXPECT_EQ(exitCode, 1) << address;
    EXPECT_THAT(output, HasSubstr(error));
    EXPECT_THAT(output, Not(HasSubstr("segredo")));
  }
}

// Checked before connecting: a client cuts a longer PostgreSQL name to its first 63 bytes, and fbclient takes a port
// modulo 65536, and either reaches a database that the user did not name; a Firebird 3 server aborts at a login with
// a user name over 31 bytes.
TEST(RunnerAddress, WhatAServerWouldReadOtherwiseIsRefusedBeforeConnecting) {
  const TnConnectionParams server = PostgreSQLServer::instance().params();
  const std::string sixtyThree(63, 'a');
  PostgreSQLServer::instance().administer("create database " + sixtyThree);
  std::string accented;  // 32 letters, 64 bytes
  for (int i = 0; i < 32; ++i) accented += "ç";
  const std::string postgresql = Format("postgresql://%s@%s:%d/", server.user, server.host, server.port);
  const std::vector<std::pair<std::string, std::string>> cases{
      {postgresql + sixtyThree + "b", "a PostgreSQL database name has at most 63 bytes, and this one has 64"},
      {postgresql + accented, "at most 63 bytes, and this one has 64"},
      {Format("postgresql://%s@%s:%d/postgres", std::string(63, 'r') + "x", server.host, server.port),
       "a PostgreSQL user name has at most 63 bytes, and this one has 64"},
      {Format("firebird://%s@127.0.0.1:%d//livros.fdb", std::string(32, 'U'), freeLoopbackPort()),
       "a Firebird user name has at most 31 bytes, and this one has 32"},
      // At the most, the name reaches the client.
      {Format("firebird://%s@127.0.0.1:%d//livros.fdb", std::string(31, 'U'), freeLoopbackPort()),
       "Unable to complete network request"},
      {"firebird://SYSDBA@127.0.0.1:97136/livros.fdb", "a port is a number from 1 to 65535"},
      {"firebird://SYSDBA@127.0.0.1:0/livros.fdb", "a port is a number from 1 to 65535"},
      {Format("postgresql://%s@%s:%d/x", server.user, server.host, server.port + 65536),
       "a port is a number from 1 to 65535"},
      {"postgresql://ana@127.0.0.1:/livros", "a port is a number from 1 to 65535"},
      {"postgresql://ana@::1:5432/livros", "an IPv6 address is written in brackets, as in [::1]:5432"},
      {"firebird://ana@::1/livros.fdb", "an IPv6 address is written in brackets, as in [::1]:3050"},
      {"firebird://ana@[localhost]/livros.fdb", "only an IPv6 address is written in brackets"},
      // In brackets, the address reaches the client.
      {Format("firebird://ana@[::1]:%d/livros.fdb", freeLoopbackPort()), "network request to host \"::1\""},
  };
  for (const auto& [address, error] : cases) {
    const auto [exitCode, output] =
        runShell(Format("DBMIG_PASSWORD=%s %s init %s --sample", shellQuoted(server.password),
                        shellQuoted((programFolder() / "dbmig").string()), shellQuoted(address)));
    EXPECT_EQ(exitCode, 1) << address;
    EXPECT_THAT(output, HasSubstr(error)) << address;
  }
  {
    CurrentConnection connection(host::serverOf(TTipoCon::PostgreSQL), PostgreSQLServer::instance().params(sixtyThree));
    EXPECT_THAT(host::Catalog(connection).all(host::ObjectKind::Table), testing::IsEmpty());
  }
  PostgreSQLServer::instance().administer("drop database " + sixtyThree);

  // The test server listens on the IPv6 loopback too.
  const std::string overIPv6 = Format("postgresql://%s@[::1]:%d/postgres", server.user, server.port);
  // A database that was never recorded: status says so, and fails.
  const auto [exitCode, told] =
      runShell(Format("DBMIG_PASSWORD=%s %s status %s 2>&1", shellQuoted(server.password),
                      shellQuoted((programFolder() / "dbmig").string()), shellQuoted(overIPv6)));
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(told, "Release: none recorded\ndbmig: the database has no recorded release\n");
}

TEST(RunnerOptions, TheVersionNamesTheReleasesAndAnUnknownOptionIsNamed) {
  const std::string program = shellQuoted((programFolder() / "dbmig").string());
  const std::string version = mustRun(program + " --version");
  EXPECT_THAT(version, testing::ContainsRegex("^dbmig [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  std::vector<std::string> releases;
  for (const host::Plugin& plugin : plugins()) releases.push_back(host::releaseText(plugin.release()));
  EXPECT_THAT(version, HasSubstr("release 21.2.1 through the releases " + Join(releases, " ") + "\n"));

  const auto [exitCode, output] = runShell(program + " --bogus");
  EXPECT_NE(exitCode, 0);
  EXPECT_THAT(output, HasSubstr("--bogus"));
  EXPECT_THAT(output, Not(HasSubstr("A subcommand is required")));
  EXPECT_THAT(runShell(program).output, HasSubstr("A subcommand is required"));
}

// The command that writes the model of the chain writes over nothing but a model that it wrote: a database given to it
// by mistake stays as it is.
TEST(RunnerOptions, TheModelOfTheChainIsWrittenOverNothingElse) {
  const std::string program = shellQuoted((programFolder() / "dbmig").string());
  const fs::path given = scratchFolder() / "books.fdb";
  const std::string held("\x01\x00\x39\x80 pages of a database\n", 25);
  std::ofstream(given, std::ios::binary) << held;

  const auto [exitCode, output] = runShell(program + " drops " + shellQuoted(given.string()));
  EXPECT_NE(exitCode, 0);
  EXPECT_THAT(output, HasSubstr("is no model of the chain that this wrote before: it is left as it is"));
  EXPECT_EQ(readFile(given), held);
}

TEST(Plugins, EachExportsItsThreeFunctionsAndNothingElse) {
  for (const host::Plugin& plugin : plugins()) {
    const fs::path file =
        programFolder() / Format("dbmig_%s.so", StringReplace(host::releaseText(plugin.release()), ".", "_"));
    EXPECT_EQ(mustRun("nm -D --defined-only -j " + shellQuoted(file.string())),
              "Anterior\nConverter\nCorrigirRelatorio\n")
        << file;
  }
}

}  // namespace
}  // namespace tests
