// The Firebird manager on a real server, with the real backup tool.

#include "servers/firebird/firebird.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "DbAdminFireBird/DbAdminFirebirdUtil.h"
#include "dbadmin/manager_test.h"
#include "host/firebird_components.h"
#include "servers/server.h"
#include "support/firebird_server.h"

namespace tests {
namespace {

// Drives the exported backup, restore, creation and user calls against live Firebird servers and
// the embedded engine, then checks the files, rows and messages they leave. A test starts from
// SetUp, which makes books.fdb with one EMPRESA row and leaves nDMConexao open on it. Results are
// read back through valueIn, which opens a connection of its own, and through the listing of the
// test's folder. Failures arrive as exception text from failureOf, except those of CriarDataBase,
// which land in dialogs. The OnLine hook of frame lets a test act while the tool runs: count its
// lines, stop it, kill a server or raise.
class FirebirdManager : public ManagerTest {
 protected:
  FirebirdManager() : ManagerTest("DbAdminFireBird") {}

  void SetUp() override {
    TIBDatabase database;
    database.DatabaseName = server.nameOf(file("books.fdb"));
    // The small page size is deliberate: RowsSurviveBackupAndRestore expects 8192 in the restored
    // copy, so a page size of 4096 carried over from this database would show. UTF8 is what lets
    // the accented company name come back unchanged in the tests that read it.
    database.Params = {"USER 'SYSDBA' PASSWORD '" + server.password() + "' PAGE_SIZE 4096 DEFAULT CHARACTER SET UTF8"};
    database.CreateDatabase();

    open(server.paramsOf(file("books.fdb")));
    ExecutarSQLDireto("create table EMPRESA (CODIGO integer, NOME varchar(30))");
    // The name must stay the one that indexIsInactive looks up, or the tests of active and
    // inactive indices would query an index that is not there.
    ExecutarSQLDireto("create index IXEMPRESA on EMPRESA (NOME)");
    ExecutarSQLDireto("insert into EMPRESA values (1, 'Ação Ltda')");
  }

  // The client library's version is read after connect, because the name of the library comes from
  // the connection that connect has just put in place. Tests that switch to another server or to
  // the embedded engine go through here, so that the version follows the connection.
  void open(const TnConnectionParams& params) {
    connect(firebird, params);
    nDMConexao.VersaoBibliotecaCliente = GetVersao(PastaDoHost() + connection().BibliotecaCliente);
  }

  // Reads the first field of the first row through a connection separate from the one under test.
  // It therefore sees just committed work, and it can read while the tested connection is closed
  // or inside a transaction. The parameters are taken by value because they are moved into the new
  // connection.
  std::string valueIn(TnConnectionParams params, std::string_view sql) {
    TnSQLConnection other(firebird, std::move(params));
    other.Open();
    return other.Query(sql).First().Fields().front().AsString();
  }
  std::string valueIn(std::string_view database, std::string_view sql) {
    return valueIn(server.paramsOf(file(database)), sql);
  }

  // Each call that closes the connection refuses, in its own name, while `holder` has a transaction open, and leaves
  // that transaction open. A backup "before.fbk" is there for the restore.
  void expectClosingCallsRefuse(const TnSQLConnection& holder) {
    // The holder is either the main connection or its clone, so one table of calls serves both
    // tests. The targets during.fbk, during.fdb and empty.fdb must not come into being: the
    // callers check the folder's listing after this returns.
    const std::pair<const char*, std::function<void()>> calls[]{
        {"BackupConn",
         [&] {
           EXPORT(BackupConn)
           (nDMConexao, file("during.fbk"), true, nullptr, false, false);
         }},
        {"RestoreConn",
         [&] {
           EXPORT(RestoreConn)
           (nDMConexao, server.password(), file("before.fbk"), file("during.fdb"), true, nullptr, false, false);
         }},
        {"CriarDataBaseVazia",
         [&] {
           EXPORT(CriarDataBaseVazia)
           (nDMConexao, file("empty.fdb"), "", "", false);
         }},
    };
    for (const auto& [name, call] : calls) {
      EXPECT_THAT(failureOf(call), AllOf(StartsWith(Format("%s: ", name)), HasSubstr("transação aberta"))) << name;
      EXPECT_TRUE(holder.InTransaction()) << name;
    }
  }

  // Keeps the server's own parameters and replaces just the login, so a refused or accepted
  // connection tells of the user and password and of nothing else.
  TnConnectionParams as(std::string user, std::string password, std::string_view database = "books.fdb") {
    TnConnectionParams params = server.paramsOf(file(database));
    params.user = std::move(user);
    params.password = std::move(password);
    return params;
  }

  // Four generated identifiers of 36 characters make 144 per row, which fits varchar(200) and,
  // being random, hardly compresses in a backup. The counter runs from 0 to count - 1, so the
  // table holds exactly `count` rows. It creates LANCAMENTO, so a second call on the same database
  // would fail.
  void addRows(int count) {
    ExecutarSQLDireto("create table LANCAMENTO (CODIGO integer, HISTORICO varchar(200))");
    ExecutarSQLDireto(Format(R"(execute block as declare i integer = 0; begin
        while (i < %d) do begin
          insert into LANCAMENTO values (:i, uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) ||
                                             uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()));
          i = i + 1;
        end end)",
                             count));
  }

  /// A folder for a server of the test's own, which no earlier run of the test has used.
  static std::string ownFolder(std::string_view name) {
    // The count belongs to the whole process and not to one test object: a first call with
    // "doomed0" gives "doomed0.1", and the next call, whatever its name, ends in ".2".
    static int count = 0;
    return Format("%s.%d", name, ++count);
  }

  // One line per user: the login in capitals, then the three parts of the name, parted by
  // semicolons with empty parts kept. A user added as "ana" with first name Ana and last name
  // Conceição reads "ANA;Ana;;Conceição".
  TStringList users() {
    TStringList lines;
    EXPORT(PegarUser)(nDMConexao, &lines);
    return lines;
  }

  // The three ways that the tool reaches a database: the engine in the tool, the tool through the network, and the
  // server's own tool through its services manager.
  enum class Way { Embedded, Server, Service };
  static constexpr Way ways[]{Way::Embedded, Way::Server, Way::Service};
  static std::string nameOf(Way way) {
    // The order must follow the enumerators of Way, whose value is the index: Way::Service is 2
    // and gives "service". Tests build file names and aliases from these words, so a change here
    // changes those too.
    constexpr const char* names[]{"embedded", "server", "service"};
    return names[static_cast<int>(way)];
  }
  // A bare path makes the tool open the file with its own engine; the server's prefix makes it go
  // through the network. Server and Service get the same name and differ in the service flag that
  // restore and backup pass.
  std::string databaseOf(Way way, std::string_view name) const {
    return way == Way::Embedded ? file(name) : server.nameOf(file(name));
  }

  // Calls the export that takes a database name and a login rather than the connection, so the one
  // way can differ from another in the name, the password and the service flag alone. Embedded
  // passes an empty password, since the engine in the tool has no server to log in to.
  void restore(Way way, std::string_view backup, std::string_view target, TnFraProgresso* progress = nullptr) {
    EXPORT(Restore)
    (databaseOf(way, target), "SYSDBA", way == Way::Embedded ? "" : server.password(), file(backup),
     way == Way::Service, progress, false, false, "", connection().BibliotecaCliente, false);
  }
  /// Of books.fdb, whose connection the engine in the tool must not find open.
  void backup(Way way, std::string_view target, TnFraProgresso* progress = nullptr) {
    // The reopening stands in the second function so that it runs after a failed backup too: many
    // callers expect the failure and then go on using the connection. For Server and Service the
    // connection was not closed, so Open is then called on one that is already open.
    if (way == Way::Embedded) connection().Close();
    ExecutarEDepois(
        [&] {
          // A target that begins with a slash is used as it stands, which lets a test name
          // /dev/null; any other is placed in the test's folder.
          EXPORT(Backup)
          (databaseOf(way, "books.fdb"), "SYSDBA", server.password(), target.starts_with('/') ? target : file(target),
           way == Way::Service, progress, false, false, "", connection().BibliotecaCliente, false);
        },
        [&] { connection().Open(); });
  }

  /// The rows of LANCAMENTO in a database that a test restored.
  std::string rowsIn(std::string_view database) { return valueIn(database, "select count(*) from LANCAMENTO"); }

  const FirebirdServer& server = FirebirdServer::instance();
  const host::Server firebird = host::serverOf(TTipoCon::Firebird);
  // The coalesce reads a null flag as 0, so an active index gives "0" whether its flag is null or
  // zero, and one restored inactive gives "1".
  const std::string indexIsInactive =
      "select coalesce(RDB$INDEX_INACTIVE, 0) from RDB$INDICES where RDB$INDEX_NAME = 'IXEMPRESA'";
};

TEST_F(FirebirdManager, RowsSurviveBackupAndRestore) {
  setenv("LC_ALL", "C.UTF-8", /*overwrite=*/1);  // The tool reads its arguments by the locale.
  int linesShown = 0;
  frame.OnLine = [&](std::string_view, bool&) { ++linesShown; };

  // Four rounds: with and without the services manager, with and without a progress display. The
  // name holds an accent, a blank and an apostrophe, for example "cópia d'ontem 10" for the
  // service without display, so the quoting of arguments is tried in each of them.
  for (const bool service : {false, true}) {
    for (TnFraProgresso* progress : {static_cast<TnFraProgresso*>(nullptr), &frame}) {
      const std::string name = Format("cópia d'ontem %d%d", service, progress != nullptr);
      SCOPED_TRACE(name);
      linesShown = 0;
      EXPORT(BackupConn)(nDMConexao, file(name + ".fbk"), service, progress, true, false);
      EXPORT(RestoreConn)
      (nDMConexao, server.password(), file(name + ".fbk"), file(name), service, progress, true, false);

      // MON$DATABASE has a single row, so joining it with the single company gives one row, and
      // one text shows both that the data came through and that the page size is the restored one.
      EXPECT_EQ(valueIn(name, "select NOME || ' ' || MON$PAGE_SIZE from EMPRESA, MON$DATABASE"), "Ação Ltda 8192");
      EXPECT_EQ(valueIn(name, indexIsInactive), "0");
      // The counter is set back to zero in each round, so this holds both ways: lines must come
      // when the frame is passed, and none may reach it when no display is given.
      EXPECT_EQ(linesShown > 0, progress != nullptr);
      EXPECT_TRUE(connection().Connected());
    }
  }
  EXPECT_THAT(dialogs, IsEmpty());
}

TEST_F(FirebirdManager, BacksUpAnEmbeddedDatabaseWhoseNamesLookLikeSwitches) {
  EXPORT(CriarDataBase)(nDMConexao, file("local.fdb"), "", "");
  open({.database = file("local.fdb")});
  ExecutarSQLDireto("create view RESPOSTA as select 42 VALOR from RDB$DATABASE");
  EXPORT(Versao)(nDMConexao);  // Its second connection must not keep the file from the tool.

  // The names go without a folder so that the tool would meet them bare: "-m" is a switch of gbak,
  // "stdout" its word for the standard output, and "-rep-m" starts like its switch for replacing.
  // The result is then looked for with file(), so a relative name has to end up in the test's
  // folder.
  for (const std::string backup : {"-m", "stdout"}) {
    EXPORT(BackupConn)(nDMConexao, backup, true, nullptr, false, false);
    EXPORT(RestoreConn)(nDMConexao, "", backup, "-rep" + backup, true, nullptr, false, false);
    EXPECT_EQ(valueIn({.database = file("-rep" + backup)}, "select VALOR from RESPOSTA"), "42");
  }
  EXPECT_THAT(dialogs, IsEmpty());
}

TEST_F(FirebirdManager, AFailedRunRaisesAndLeavesTheConnectionOpen) {
  EXPORT(BackupConn)(nDMConexao, file("old.fbk"), true, nullptr, false, /*_AMetadataOnly=*/true);

  for (const bool service : {false, true}) {
    // Both uses must fail, one for its target and one for its password; the backup itself is good,
    // so it cannot be the cause.
    const auto restore = [&](std::string_view password, std::string_view target) {
      return failureOf([&] {
        EXPORT(RestoreConn)(nDMConexao, password, file("old.fbk"), file(target), service, &frame, false, false);
      });
    };
    EXPECT_EQ(
        restore(server.password(), "books.fdb"),
        Format("Restore: %s já existe, e uma restauração não o substitui: restaure com outro nome, ou remova-o antes",
               server.nameOf(file("books.fdb"))));
    // The server's refusal must reach the user, and the password that was tried must not be
    // repeated in it. The spelling "wr0ng" is unusual enough not to occur in a message by chance.
    EXPECT_THAT(restore("wr0ng", "new.fdb"), AllOf(HasSubstr("password"), Not(HasSubstr("wr0ng"))));
    EXPECT_THAT(failureOf([&] {
                  EXPORT(BackupConn)
                  (nDMConexao, file("no/such.fbk"), service, nullptr, false, false);
                }),
                AllOf(StartsWith("Backup:\r\n"), HasSubstr("such.fbk")));
    // Goes through the very connection that the failed calls worked with, not through valueIn: a
    // row here shows that it is open and usable again after the failures of this round.
    EXPECT_EQ(ExecutarSQL("select * from EMPRESA").RecordCount(), 1);
  }

  // The message does not matter here, just the state afterwards: this call closes the connection
  // too, and has to open it again although the new database's folder does not exist.
  failureOf([&] { EXPORT(CriarDataBaseVazia)(nDMConexao, file("no/such.fdb"), "", "", false); });
  EXPECT_TRUE(connection().Connected());
}

// The connection's server dies during a restore onto another: the user reads first why the restore failed.
TEST_F(FirebirdManager, AFailedRestoreWhoseReconnectFailsTooSaysWhyTheRestoreFailed) {
  addRows(20000);
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);
  const std::string whole = read("whole.fbk");
  // With 20000 rows nearly the whole backup is table data, so half of it still starts as a proper
  // backup and ends in the middle of LANCAMENTO. The restore thus begins normally and fails late.
  write("cut.fbk", whole.substr(0, whole.size() / 2));

  // Two servers take part: the caller's connection is moved to this one, while the restore below
  // runs on the shared server. Killing this one therefore breaks the reconnect and leaves the
  // restore to fail for its own reason, the cut file.
  FirebirdServer doomed(ownFolder("doomedconnection"));
  host::firebird::createDatabase(doomed.paramsOf(file("doomed.fdb")));
  open(doomed.paramsOf(file("doomed.fdb")));
  frame.OnLine = [&](std::string_view, bool&) { doomed.kill(); };
  const std::string failure = failureOf([&] {
    EXPORT(RestoreConn)
    (nDMConexao, server.password(), file("cut.fbk"), server.nameOf(file("cut.fdb")), false, &frame, false, false);
  });
  EXPECT_THAT(failure, StartsWith("Restore:\r\n"));
  // The positions of the two texts give the order in which the user reads them: the cause of the
  // failed restore must come before the network error of the reconnect.
  const std::size_t explanation = failure.find("Backup incomplete");
  const std::size_t reconnect = failure.find("Unable to complete network request");
  EXPECT_NE(explanation, failure.npos) << failure;
  EXPECT_LT(explanation, reconnect) << failure;
  EXPECT_FALSE(std::filesystem::exists(file("cut.fdb")));
}

TEST_F(FirebirdManager, ARestoreFromACutBackupFailsAndLeavesNoHalfMadeDatabase) {
  ExecutarSQLDireto("create table LANCAMENTO (CODIGO integer, HISTORICO varchar(200))");
  ExecutarSQLDireto(R"(execute block as declare i integer = 0; begin
      while (i < 20000) do begin insert into LANCAMENTO values (:i, lpad('', 150, 'x')); i = i + 1; end end)");
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);
  const std::string whole = read("whole.fbk");
  write("cut.fbk", whole.substr(0, whole.size() / 2));
  // Lies under the name of a restore's target further down. Its exact text is compared afterwards,
  // so a failed restore that cleaned up too eagerly, and removed or emptied a file that it had not
  // made, would show.
  write("there.fdb", "not a database, and not the restore's");

  for (const bool service : {false, true}) {
    for (TnFraProgresso* progress : {static_cast<TnFraProgresso*>(nullptr), &frame}) {
      const std::string target = Format("cut%d%d.fdb", service, progress != nullptr);
      SCOPED_TRACE(target);
      // The message has to name the table in which the cut backup ended, which tells that the
      // tool's own lines reach the user with and without a progress display. The password passed
      // to the tool must not be among them.
      EXPECT_THAT(failureOf([&] {
                    EXPORT(RestoreConn)
                    (nDMConexao, server.password(), file("cut.fbk"), file(target), service, progress, false, false);
                  }),
                  AllOf(StartsWith("Restore:\r\n"), HasSubstr("LANCAMENTO"), Not(HasSubstr(server.password()))));
      EXPECT_FALSE(std::filesystem::exists(file(target)));

      failureOf([&] {
        EXPORT(RestoreConn)
        (nDMConexao, server.password(), file("cut.fbk"), file("there.fdb"), service, progress, false, false);
      });
      EXPECT_EQ(read("there.fdb"), "not a database, and not the restore's");
      EXPECT_TRUE(connection().Connected());
    }
  }

  // Stopped from the frame halfway through the rows.
  frame.OnLine = [](std::string_view line, bool& stop) { stop = line.find("records restored") != line.npos; };
  for (const bool service : {false, true}) {
    const std::string target = Format("stopped%d.fdb", service);
    EXPECT_THAT(failureOf([&] {
                  EXPORT(RestoreConn)
                  (nDMConexao, server.password(), file("whole.fbk"), file(target), service, &frame, false, false);
                }),
                StartsWith("Restore:\r\n"));
    EXPECT_FALSE(std::filesystem::exists(file(target))) << target;
  }
  frame.OnLine = {};

  // The quiet form, which the host may call, is judged alike.
  EXPECT_THAT(failureOf([&] {
                EXPORT(Restore)
                (server.nameOf(file("quiet.fdb")), "SYSDBA", server.password(), file("cut.fbk"), true, nullptr, false,
                 /*_AQuiet=*/true, "", connection().BibliotecaCliente, false);
              }),
              StartsWith("Restore:\r\n"));
  EXPECT_FALSE(std::filesystem::exists(file("quiet.fdb")));
  EXPECT_THAT(failureOf([&] {
                EXPORT(Restore)
                (file("embedded.fdb"), "SYSDBA", "", file("cut.fbk"), false, nullptr, false, false, "",
                 connection().BibliotecaCliente, false);
              }),
              AllOf(StartsWith("Restore:\r\n"), HasSubstr("LANCAMENTO")));
  EXPECT_FALSE(std::filesystem::exists(file("embedded.fdb")));
  // The same quiet call with the whole backup, under the name that the failed call used. It
  // succeeds, which shows both that the cut file was the cause before and that the failure left
  // the name free.
  EXPORT(Restore)
  (server.nameOf(file("quiet.fdb")), "SYSDBA", server.password(), file("whole.fbk"), true, nullptr, false,
   /*_AQuiet=*/true, "", connection().BibliotecaCliente, false);
  EXPECT_EQ(valueIn("quiet.fdb", "select count(*) from LANCAMENTO"), "20000");
}

// The rows fit the unique index when they were backed up, but no longer fit the function that it is computed by.
TEST_F(FirebirdManager, ARestoreThatCannotActivateAnIndexFails) {
  ExecutarSQLDireto("create function CHAVE (X integer) returns integer as begin return X; end");
  ExecutarSQLDireto("insert into EMPRESA values (2, 'Filial')");
  ExecutarSQLDireto("create unique index UXEMPRESA on EMPRESA computed by (CHAVE(CODIGO))");
  // From here the codes 1 and 2 both compute to the key 1. The index keeps the keys it was built
  // with, so the database can still be backed up; the restore computes them anew and meets the
  // second 1 as a duplicate.
  ExecutarSQLDireto("alter function CHAVE (X integer) returns integer as begin return 1; end");
  EXPORT(BackupConn)(nDMConexao, file("books.fbk"), true, nullptr, false, false);

  for (const bool service : {false, true}) {
    for (TnFraProgresso* progress : {static_cast<TnFraProgresso*>(nullptr), &frame}) {
      const std::string target = Format("offline%d%d.fdb", service, progress != nullptr);
      SCOPED_TRACE(target);
      EXPECT_THAT(failureOf([&] {
                    EXPORT(RestoreConn)
                    (nDMConexao, server.password(), file("books.fbk"), file(target), service, progress, false, false);
                  }),
                  AllOf(StartsWith("Restore:\r\n"), HasSubstr("UXEMPRESA")));
      EXPECT_FALSE(std::filesystem::exists(file(target)));
    }
    // Its way out: the indices restored inactive.
    const std::string target = Format("inactive%d.fdb", service);
    // Takes the same backup that has just failed. With the indices left inactive none has to be
    // built, so the duplicate keys do not matter, and both companies are there.
    EXPORT(RestoreConn)
    (nDMConexao, server.password(), file("books.fbk"), file(target), service, nullptr, false,
     /*_AInactiveIndices=*/true);
    EXPECT_EQ(valueIn(target, "select count(*) from EMPRESA"), "2");
  }
  EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
}

TEST_F(FirebirdManager, ARestoreWhoseServerDiesLeavesNoDatabase) {
  ExecutarSQLDireto(R"(execute block as declare i integer = 0; begin
      while (i < 30000) do begin insert into EMPRESA values (:i, 'Filial'); i = i + 1; end end)");
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);

  for (const bool service : {false, true}) {
    // A server is made for each round because the round kills it; the shared one must live on for
    // the other tests. Its folder comes from ownFolder, so no round starts on files that a killed
    // server left.
    FirebirdServer doomed(ownFolder(Format("doomed%d", service)));
    frame.OnLine = [&](std::string_view line, bool&) {
      // Waits for rows to be reported before it kills, so the server dies with a partly filled
      // database on the disk, which is the file that must be gone afterwards.
      if (line.find("records restored") != line.npos) doomed.kill();
    };
    const std::string target = Format("victim%d.fdb", service);
    EXPECT_THAT(failureOf([&] {
                  EXPORT(Restore)
                  (doomed.nameOf(file(target)), "SYSDBA", doomed.password(), file("whole.fbk"), service, &frame, false,
                   false, "", connection().BibliotecaCliente, false);
                }),
                StartsWith("Restore:\r\n"));
    EXPECT_FALSE(std::filesystem::exists(file(target))) << target;
  }
  EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
}

// Whatever a restore is given that is no good backup, or is no place for a new database, it fails, and every file stays
// as it was.
TEST_F(FirebirdManager, ARestoreOfWhatIsNoBackupOrOntoWhatIsThereFailsAndChangesNothing) {
  addRows(2000);
  EXPORT(BackupConn)(nDMConexao, file("good.fbk"), true, nullptr, false, false);
  const std::string good = read("good.fbk");
  write("cut.fbk", good.substr(0, good.size() / 2));
  write("empty.fbk", "");
  write("text.fbk", "the customer's notes, which are no backup at all, and only look like one by their name\n");
  std::string later = good;
  later[3] = 11;  // The version of the format, which only a later server writes.
  write("later.fbk", later);
  std::filesystem::create_directory(file("folder.fbk"));
  std::filesystem::create_symlink(file("gone.fbk"), file("dangling.fbk"));
  EXPORT(CriarDataBase)(nDMConexao, server.nameOf(file("other.fdb")), "", "");
  write("there.fdb", "the customer's, not a database");
  std::filesystem::create_directory(file("folder.fdb"));

  // Maps the name of every regular file to its bytes, so one comparison finds a changed, a
  // vanished and a new file alike. The databases are in it too, and a Firebird session can write
  // to its file's header: no query on books.fdb or other.fdb may come between this snapshot and
  // the last comparison, which is why the row counts are read after the loop.
  std::map<std::string, std::string> before;
  for (const std::string& name : filesIn("")) {
    if (std::filesystem::is_regular_file(file(name))) before[name] = read(name);
  }
  // Each case gives a backup, a target and a text that the failure must hold. The first eight vary
  // the backup with a free target, the last six use a good backup with a target that is taken, is
  // the backup itself or has no folder. With three ways, with and without display, that makes 84
  // restores.
  const std::tuple<std::string, std::string, std::string> cases[]{
      {"cut.fbk", "new.fdb", "LANCAMENTO"},
      {"empty.fbk", "new.fdb", "expected backup description record"},
      {"text.fbk", "new.fdb", "expected backup description record"},
      {"later.fbk", "new.fdb", "backup version"},
      {"folder.fbk", "new.fdb", "Restore:"},
      {"dangling.fbk", "new.fdb", "cannot open backup file"},
      {"none.fbk", "new.fdb", "cannot open backup file"},
      {"other.fdb", "new.fdb", "expected backup description record"},
      {"good.fbk", "good.fbk", "é o próprio arquivo de backup: informe outro nome para o banco"},
      {"good.fbk", "there.fdb", "já existe, e uma restauração não o substitui"},
      {"good.fbk", "folder.fdb", "já existe, e uma restauração não o substitui"},
      {"good.fbk", "other.fdb", "já existe, e uma restauração não o substitui"},
      {"good.fbk", "dangling.fbk", "já existe, e uma restauração não o substitui"},
      {"good.fbk", "no/such/folder.fdb", "folder.fdb"},
  };
  for (const Way way : ways) {
    for (const auto& [backup, target, failure] : cases) {
      SCOPED_TRACE(Format("%s %s %s", nameOf(way), backup, target));
      for (TnFraProgresso* progress : {static_cast<TnFraProgresso*>(nullptr), &frame}) {
        EXPECT_THAT(failureOf([&] { restore(way, backup, target, progress); }),
                    AllOf(StartsWith("Restore:"), HasSubstr(failure), Not(HasSubstr(server.password()))));
      }
      EXPECT_FALSE(std::filesystem::exists(file("new.fdb")));
      std::map<std::string, std::string> after;
      for (const std::string& name : filesIn("")) {
        if (std::filesystem::is_regular_file(file(name))) after[name] = read(name);
      }
      EXPECT_EQ(after, before);
    }
  }
  EXPECT_EQ(valueIn("books.fdb", "select count(*) from LANCAMENTO"), "2000");
  EXPECT_EQ(valueIn("other.fdb", "select count(*) from RDB$FUNCTIONS"), "572");

  // Odd names are names like any other, and so are names as long as the folder takes, with no room for one beside.
  setenv("LC_ALL", "C.UTF-8", /*overwrite=*/1);  // The tool reads its arguments by the locale.
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    // For the embedded way this is `-embedded "d'ontem" ção $(x)`: a leading hyphen as of a
    // switch, both kinds of quotes, blanks, accents, and a form that a shell would run as a
    // command.
    const std::string odd = Format("-%s \"d'ontem\" ção $(x)", nameOf(way));
    // For "embedded" this adds 238 letters to 8. Where a name may have 255 bytes, 250 leave just
    // five, too few for the machine, process and number that a name written beside it carries, so
    // the plain name has to do.
    const std::string longest = nameOf(way) + std::string(246 - nameOf(way).size(), 'x');  // 250 with ".fdb".
    for (const std::string& name : {odd, longest}) {
      backup(way, name + ".fbk");
      restore(way, name + ".fbk", name + ".fdb");
      EXPECT_EQ(rowsIn(name + ".fdb"), "2000");
    }
  }
}

// A pipe, or a link to one, where the backup is asked: the tool would wait for a writer as long as the caller waits.
TEST_F(FirebirdManager, ARestoreFromAPipeIsRefusedAndWaitsForNoWriter) {
  ASSERT_EQ(mkfifo(file("pipe.fbk").c_str(), 0600), 0);
  std::filesystem::create_symlink("pipe.fbk", file("link.fbk"));
  // Should the tool wait on the pipe after all, a writer that comes and goes at once ends its wait, and the test.
  std::atomic<bool> done = false;
  // Stays idle for 50 waits of 100 ms, about five seconds, and then tries to open the pipe ten
  // times a second. O_NONBLOCK makes that open fail at once while nobody reads, so the thread
  // itself cannot hang on the pipe and sees `done` within about a tenth of a second.
  std::thread writer([&] {
    for (int waited = 0; !done; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (waited < 50) continue;
      if (const int descriptor = ::open(file("pipe.fbk").c_str(), O_WRONLY | O_NONBLOCK); descriptor >= 0) {
        close(descriptor);
      }
    }
  });
  // The second function must run however the first one ends: destroying a std::thread that was not
  // joined ends the whole program, and it would take the remaining tests with it.
  ExecutarEDepois(
      [&] {
        for (const Way way : ways) {
          for (const std::string backup : {"pipe.fbk", "link.fbk"}) {
            SCOPED_TRACE(Format("%s %s", nameOf(way), backup));
            // The whole message is compared, so it must name the path as the caller gave it: for
            // link.fbk that is the link, not the pipe behind it.
            EXPECT_EQ(failureOf([&] { restore(way, backup, "new.fdb"); }),
                      Format("Restore: %s não é um arquivo, e não serve de backup: informe o caminho de um arquivo",
                             file(backup)));
            EXPECT_FALSE(std::filesystem::exists(file("new.fdb")));
          }
        }
      },
      [&] {
        done = true;
        writer.join();
      });
}

// Nothing but a backup, or an empty file, gives way to a new backup; a backup that no disk holds whole fails.
// A name left empty, or a folder's: the tool would take it for the current folder or for a hidden name in it, and make
// there a database, or a backup, that nobody looks for.
TEST_F(FirebirdManager, ACallGivenNoNameOrOnlyAFolderMakesNothing) {
  EXPORT(BackupConn)(nDMConexao, file("good.fbk"), true, nullptr, false, false);
  std::filesystem::create_directory(file("sub"));
  const std::string database = server.nameOf(file("books.fdb"));
  // Each function gets the tested name in the one argument that names a file, with good values in
  // the others. Restore stands here twice, once with the name as the new database and once as the
  // backup.
  const std::pair<const char*, std::function<void(Texto)>> calls[]{
      {"Backup",
       [&](Texto name) {
         EXPORT(Backup)
         (database, "SYSDBA", server.password(), name, false, nullptr, false, false, "", "", false);
       }},
      {"Restore",
       [&](Texto name) {
         EXPORT(Restore)
         (name, "SYSDBA", server.password(), file("good.fbk"), true, nullptr, false, false, "", "", false);
       }},
      {"Restore",
       [&](Texto name) {
         EXPORT(Restore)
         (server.nameOf(file("new.fdb")), "SYSDBA", server.password(), name, true, nullptr, false, false, "", "",
          false);
       }},
      {"CriarDataBase",
       [&](Texto name) {
         EXPORT(CriarDataBase)
         (nDMConexao, name, "", "");
       }},
      {"CriarDataBaseVazia",
       [&](Texto name) {
         EXPORT(CriarDataBaseVazia)
         (nDMConexao, name, "", "", false);
       }},
  };
  for (const auto& [function, call] : calls) {
    // Four forms of no file name: nothing at all, a server with nothing behind it, a folder, and a
    // folder on the server. The last two end in a slash, so the part after the folder is empty.
    for (const std::string& name : {std::string(), server.nameOf(""), file("sub/"), server.nameOf(file("sub/"))}) {
      SCOPED_TRACE(Format("%s [%s]", function, name));
      dialogs.clear();
      const std::string failure = failureOf([&] {
        call(name);
        // CriarDataBase shows its failure in a dialog where the others raise. Turning the dialog
        // into an exception lets one expectation judge all of them; the list is emptied before
        // each call so that an earlier dialog is not taken for this one's.
        if (!dialogs.empty()) throw Exception(dialogs.front());
      });
      EXPECT_THAT(failure, AllOf(StartsWith(Format("%s: informe ", function)), HasSubstr("e não só uma pasta")));
      EXPECT_THAT(filesIn(""), ElementsAre("books.fdb", "good.fbk", "sub"));
      EXPECT_THAT(filesIn("sub"), IsEmpty());
      EXPECT_TRUE(connection().Connected());
    }
  }
}

TEST_F(FirebirdManager, ABackupRefusesATargetThatIsNoBackupAndReplacesOneThatIs) {
  addRows(2000);
  EXPORT(BackupConn)(nDMConexao, file("good.fbk"), true, nullptr, false, false);
  const std::string good = read("good.fbk");
  write("notes.fbk", "the customer's notes, which are no backup at all");
  write("short.fbk", "abc");
  std::filesystem::create_directory(file("folder.fbk"));
  const std::pair<std::string, std::string> refused[]{
      {"notes.fbk", "o arquivo " + file("notes.fbk") + " não é um backup, e não será sobrescrito: informe outro nome"},
      {"short.fbk", "não é um backup"},
      {"folder.fbk", file("folder.fbk") + " não é um arquivo em que um backup possa ser gravado"},
      {"/dev/null", "/dev/null não é um arquivo em que um backup possa ser gravado"},
  };
  for (const Way way : ways) {
    for (const auto& [target, failure] : refused) {
      SCOPED_TRACE(Format("%s %s", nameOf(way), target));
      EXPECT_THAT(failureOf([&] { backup(way, target); }), AllOf(StartsWith("Backup: "), HasSubstr(failure)));
    }
    EXPECT_EQ(read("notes.fbk"), "the customer's notes, which are no backup at all");
    EXPECT_EQ(read("short.fbk"), "abc");
    EXPECT_THAT(filesIn("folder.fbk"), IsEmpty());

    // An empty file, and a backup cut short by an earlier run, are replaced by a whole one.
    for (const std::string target : {"empty.fbk", "cut.fbk"}) {
      SCOPED_TRACE(Format("%s %s", nameOf(way), target));
      // A third of a good backup still begins as a backup does, which sets it apart from notes.fbk
      // and short.fbk, whose content is refused above. The empty file has no content that could be
      // lost.
      write(target, target == "cut.fbk" ? good.substr(0, good.size() / 3) : "");
      backup(way, target);
      const std::string copy = Format("%s-%s.fdb", nameOf(way), target);
      // Restored in one fixed way whichever way wrote the backup, so a wrong row count here speaks
      // of the backup and not of the restore.
      restore(Way::Service, target, copy);
      EXPECT_EQ(rowsIn(copy), "2000");
    }
  }

  // A disk that is full already, under a new name.
  SmallFileSystem disk(file("full"), 64 * 1024, [&] { write("full/filler", std::string(60 * 1024, 'x')); });
  for (const Way way : ways) {
    if (way != Way::Server && !disk.forEveryone()) continue;
    SCOPED_TRACE(nameOf(way));
    EXPECT_THAT(failureOf([&] { backup(way, "full/new.fbk"); }), StartsWith("Backup:\r\n"));
    EXPECT_THAT(filesIn("full"), ElementsAre("filler"));
  }
  EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
}

// A place where nothing may be written: neither a new backup nor a database is made there, and what is there stays.
TEST_F(FirebirdManager, NothingIsWrittenOnAReadOnlyPlace) {
  addRows(2000);
  std::filesystem::create_directory(file("kept"));
  if (mount("tmpfs", file("kept").c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "no file system can be mounted";
  EXPORT(BackupConn)(nDMConexao, file("kept/earlier.fbk"), true, nullptr, false, false);
  const std::string earlier = read("kept/earlier.fbk");
  // Made read-only after the earlier backup has been written there, since nothing can be put in
  // the place later. That file serves below both as a target that must not change and as the
  // source of the restores.
  ASSERT_EQ(mount("tmpfs", file("kept").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m"), 0);
  ExecutarEDepois(
      [&] {
        for (const Way way : ways) {
          SCOPED_TRACE(nameOf(way));
          for (const std::string target : {"kept/new.fbk", "kept/earlier.fbk"}) {
            EXPECT_THAT(failureOf([&] { backup(way, target); }), StartsWith("Backup:\r\n"));
          }
          EXPECT_THAT(failureOf([&] { restore(way, "kept/earlier.fbk", "kept/new.fdb"); }), StartsWith("Restore:\r\n"));
          EXPECT_THAT(filesIn("kept"), ElementsAre("earlier.fbk"));
          EXPECT_EQ(read("kept/earlier.fbk"), earlier);
        }
      },
      [&] { umount2(file("kept").c_str(), MNT_DETACH); });
}

// The manager's own process is killed halfway: what the tool wrote by then never stands under the name, and the next
// call works as if there had been no such run, and removes what the killed one left beside the name.
TEST_F(FirebirdManager, AKilledCallerLeavesNoHalfBackupOrDatabaseUnderTheName) {
  addRows(20000);
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);
  // Holds the structure without rows, so its bytes differ from those of a full backup: a killed
  // run that had replaced it, wholly or in part, would show in the comparison.
  EXPORT(BackupConn)(nDMConexao, file("earlier.fbk"), true, nullptr, false, /*_AMetadataOnly=*/true);
  std::string earlier = read("earlier.fbk");
  // The tool ends with its caller; this process waits for it, as its new parent, before it looks at what it left.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Runs `call` in a child process that kills itself when the tool shows `line`, and returns once
  // the child and the tools it started are gone. The result is true just when the child died by
  // SIGKILL: if the line never came, the child leaves with code 0 and the caller's expectation
  // fails.
  const auto killedAt = [&](std::string_view line, const std::function<void()>& call) {
    // The child would end the parent's session on the server, whose socket it shares.
    connection().Close();
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
      // Gives the child a process group of its own, which the tool that it starts inherits. The
      // parent can then wait for that group by the negative number, without touching other
      // children such as the servers.
      setpgid(0, 0);
      frame.OnLine = [&](std::string_view shown, bool&) {
        if (shown.find(line) != shown.npos) raise(SIGKILL);
      };
      // Nothing may leave the child's branch: an exception going up would carry on the test run in
      // a second process. For the same reason it ends with _exit, which skips the clean-up that
      // belongs to the parent.
      try {
        call();
      } catch (...) {
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Collects the tools that passed to this process when the child died. The loop goes on after
    // an interrupted wait and ends when waitpid reports that the group has no process left, so no
    // tool is still writing when the folder is looked at.
    while (waitpid(-child, nullptr, 0) > 0 || errno == EINTR) {
    }
    connection().Open();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  };

  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    const std::string backup = Format("%s.fbk", nameOf(way));
    const std::string database = Format("%s.fdb", nameOf(way));
    // The local name `backup` hides the member function, hence `this->`.
    EXPECT_TRUE(killedAt("writing data for table LANCAMENTO", [&] { this->backup(way, backup, &frame); }));
    EXPECT_TRUE(killedAt("writing data for table LANCAMENTO", [&] { this->backup(way, "earlier.fbk", &frame); }));
    EXPECT_TRUE(killedAt("restoring data for table LANCAMENTO", [&] { restore(way, "whole.fbk", database, &frame); }));
    EXPECT_FALSE(std::filesystem::exists(file(backup)));
    EXPECT_FALSE(std::filesystem::exists(file(database)));
    EXPECT_EQ(read("earlier.fbk"), earlier);

    // Makes sure that the killed runs really left something beside the names. Without it, the
    // check after the next calls that nothing is left would pass even if there had been nothing to
    // remove.
    EXPECT_THAT(filesIn(""), Contains(EndsWith(".novo")));

    this->backup(way, backup);
    this->backup(way, "earlier.fbk");
    // The backup just made has replaced the one without rows, so the next way has to be compared
    // with the new bytes.
    earlier = read("earlier.fbk");
    restore(way, backup, database);
    EXPECT_EQ(rowsIn(database), "20000");
    EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A quiet backup writes no line that a killed caller's tool would fail on: the tool ends with the caller all the same,
// and writes no more into a file that nobody will put in place.
TEST_F(FirebirdManager, AQuietBackupEndsWithItsKilledCaller) {
  // Five times the rows of the test before, since here no line of the tool gives the moment: the
  // parent has to notice the growing file from outside and kill the caller while the backup is
  // still running.
  addRows(100000);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Way::Service is left out because there the server's own tool does the work; it is not in the
  // caller's process group and could not be collected below.
  for (const Way way : {Way::Embedded, Way::Server}) {
    SCOPED_TRACE(nameOf(way));
    const std::string backup = Format("quiet-%s.fbk", nameOf(way));
    connection().Close();
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      try {
        EXPORT(Backup)
        (databaseOf(way, "books.fdb"), "SYSDBA", server.password(), file(backup), false, nullptr, false,
         /*_AQuiet=*/true, "", connection().BibliotecaCliente, false);
      } catch (...) {
      }
      _exit(0);
    }
    // Killed once the tool has begun to write beside the name.
    const auto begun = [&] {
      for (const std::string& name : filesIn("")) {
        std::error_code error;
        if (name.starts_with(backup) && name.ends_with(".novo") && std::filesystem::file_size(file(name), error) > 0)
          return true;
      }
      return false;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!begun() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(begun());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Gathers how each process of the child's group ended. There must be at least one, and SIGKILL
    // must have ended it: a tool that ran to its end, or that failed on writing to a closed pipe,
    // would give another status.
    std::vector<int> tools;
    for (int status = 0; waitpid(-child, &status, 0) > 0 || errno == EINTR;) tools.push_back(status);
    ASSERT_THAT(tools, Not(IsEmpty()));
    for (const int status : tools) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_FALSE(std::filesystem::exists(file(backup)));
    connection().Open();
    // What it left beside the name goes at the next backup there.
    this->backup(way, backup);
    EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Two managers may write beside one name at once: what a live writer writes stays, and so does every file that is not
// one of ours, however like one it looks.
// A process number tells only of this machine's writers: in a folder that machines share, another's file stays.
TEST_F(FirebirdManager, OnlyWhatAWriterThatIsGoneLeftBesideTheNameIsRemoved) {
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);
  // This child ends at once and is waited for, so its number belongs to a process that is gone.
  // That number marks the files below as left by a dead writer.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string machine = this->machine();
  const char* here = machine.c_str();
  // The form is target, machine, process number, a count and .novo. Both files name this machine
  // and the dead process, one for the backup's target and one for the database's, so the two calls
  // below each have one to remove.
  const std::vector<std::string> abandoned{Format("new.fbk.%s.%d.1.novo", here, gone),
                                           Format("new.fdb.%s.%d.7.novo", here, gone)};
  // Each name misses that form in one point: a living process, another or no machine, a missing
  // count, a leading zero, something after .novo, a negative number, an extra part, or another
  // target. All must keep their content, so a looser match in the clean-up would show here by
  // name.
  const std::vector<std::string> others{
      Format("new.fbk.%s.%d.2.novo", here, getppid()),  // Another manager's, still at work.
      Format("new.fbk.%s-2.%d.1.novo", here, gone),     // Another machine's.
      Format("new.fbk.other.%d.1.novo", gone),
      Format("new.fbk.%d.1.novo", gone),  // No machine's.
      Format("new.fbk.%s.1.novo", here),
      Format("new.fbk.%s.%d.novo", here, gone),
      Format("new.fbk.%s.%d.01.novo", here, gone),
      Format("new.fbk.%s.%d.1.novo.old", here, gone),
      Format("new.fbk.%s.%d.1.novo", here, -gone),
      Format("new.fbk.%s.x.%d.1.novo", here, gone),
      Format("old.fbk.%s.%d.1.novo", here, gone),
      Format("anew.fbk.%s.%d.1.novo", here, gone),
  };
  for (const std::string& name : abandoned) write(name, "half");
  for (const std::string& name : others) write(name, "not ours to remove");
  // Fits the form in every part, with the dead process's number, but is a folder: a name alone
  // must not be enough for removal.
  std::filesystem::create_directory(file(Format("new.fdb.%s.%d.8.novo", here, gone)));
  // A writer that sleeps with its file open.
  const std::string folder = file("");
  // The child sends one byte through this pipe once its file exists and holds "half". Without that
  // signal the backup could run before the file is there, and the test would prove nothing.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t sleeper = fork();
  if (sleeper == 0) {
    // The child uses a plain buffer and system calls, with the folder's path prepared before the
    // fork, because a copy of a process that has other threads must not rely on locks they may
    // have held.
    char held[4096];
    std::snprintf(held, sizeof held, "%s/new.fbk.%s.%d.1.novo", folder.c_str(), here, static_cast<int>(getpid()));
    const int descriptor = ::open(held, O_CREAT | O_WRONLY, 0600);
    if (descriptor < 0 || ::write(descriptor, "half", 4) != 4 || ::write(ready[1], "", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // With its own writing end closed, the parent's read returns 0 if the child ends without its
  // signal, and the assertion fails; left open, the read would wait for ever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  close(ready[0]);
  const std::string sleepers = Format("new.fbk.%s.%d.1.novo", here, sleeper);

  backup(Way::Server, "new.fbk");
  restore(Way::Server, "whole.fbk", "new.fdb");
  // The sleeper has to outlive both calls, since its file is spared for the sake of a living
  // owner. Killed before them, it would make its file one of the abandoned.
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);

  for (const std::string& name : abandoned) EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
  for (const std::string& name : others) EXPECT_EQ(read(name), "not ours to remove") << name;
  EXPECT_TRUE(std::filesystem::is_directory(file(Format("new.fdb.%s.%d.8.novo", here, gone))));
  EXPECT_EQ(read(sleepers), "half");
  EXPECT_EQ(valueIn("new.fdb", "select NOME from EMPRESA"), "Ação Ltda");
}

// A name that is no path may be an alias of the server's for a database elsewhere: the database goes where the alias
// points, whichever way the tool reaches it.
TEST_F(FirebirdManager, ARestoreUnderAnAliasGoesWhereTheAliasPoints) {
  EXPORT(BackupConn)(nDMConexao, file("good.fbk"), true, nullptr, false, false);
  std::filesystem::create_directory(file("aliased"));
  // The server's, and that of the engine in the tool, which reads the settings of the root that it is given.
  const std::filesystem::path root = scratchFolder() / "firebird-server";
  // The temporary stream is closed at the end of the statement, so the aliases are on the disk
  // before the first restore asks for them. Each way has its own alias and its own file, so no way
  // can pass on what another one made.
  std::ofstream(root / "databases.conf") << Format("copia_embedded = %s\ncopia_server = %s\ncopia_service = %s\n",
                                                   file("aliased/embedded.fdb"), file("aliased/server.fdb"),
                                                   file("aliased/service.fdb"));
  // Lets the engine in the tool read the same databases.conf as the server for as long as this
  // object lives, so the embedded way knows its alias too.
  const EnvironmentSetting settings("FIREBIRD", root.string());
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    const std::string alias = "copia_" + nameOf(way);
    EXPORT(Restore)
    (way == Way::Embedded ? alias : Format("127.0.0.1/%d:%s", server.port(), alias), "SYSDBA",
     way == Way::Embedded ? "" : server.password(), file("good.fbk"), way == Way::Service, nullptr, false, false, "",
     connection().BibliotecaCliente, false);
    EXPECT_EQ(valueIn(Format("aliased/%s.fdb", nameOf(way)), "select NOME from EMPRESA"), "Ação Ltda");
  }
  // No file called like an alias may lie here: a restore that took the alias for a relative file
  // name would have made one.
  EXPECT_THAT(filesIn(""), ElementsAre("aliased", "books.fdb", "good.fbk"));
  // The shared server lives on after this test, and its later tests should not meet these aliases.
  std::filesystem::remove(root / "databases.conf");
}

// While the tool restores a database, no session finds one under its name.
TEST_F(FirebirdManager, NobodyOpensTheDatabaseThatARestoreIsMaking) {
  addRows(20000);
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    const std::string target = Format("%s.fdb", nameOf(way));
    std::vector<TnArquivoDoServidor> found;
    frame.OnLine = [&](std::string_view line, bool&) {
      if (line.find("restoring data for table LANCAMENTO") != line.npos) {
        // Asks the server in the middle of the restore, from within the display's hook, while rows
        // are being written. One answer is expected, Ausente: the name must still be free at that
        // moment, and the line has to come exactly once.
        found.push_back(ExaminarArquivoDoServidor(server.nameOf(file(target)), "SYSDBA", server.password()));
      }
    };
    restore(way, "whole.fbk", target, &frame);
    EXPECT_THAT(found, ElementsAre(TnArquivoDoServidor::Ausente));
    EXPECT_EQ(rowsIn(target), "20000");
  }
  EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
}

// What comes under the name while the tool restores stays, and the user is told where the database is.
TEST_F(FirebirdManager, ARestoreNeverReplacesWhatCameUnderTheNameMeanwhile) {
  addRows(20000);
  EXPORT(BackupConn)(nDMConexao, file("whole.fbk"), true, nullptr, false, false);
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    const std::string target = Format("%s.fdb", nameOf(way));
    frame.OnLine = [&](std::string_view line, bool&) {
      // The target is free when the restore starts, so the check at its beginning passes; the file
      // appears while rows are being restored. What is tried is thus the last step, where the
      // finished database takes its name.
      if (line.find("restoring data for table LANCAMENTO") != line.npos) write(target, "another's, come meanwhile");
    };
    // The name written beside the target, in full: for the embedded way embedded.fdb, this
    // machine, this process's number and 1. The message must give it exactly, as it is where the
    // user finds the restored database.
    const std::string restored = Format("%s.%s.%d.1.novo", target, machine(), getpid());
    EXPECT_EQ(failureOf([&] { restore(way, "whole.fbk", target, &frame); }),
              Format("Restore: o banco foi restaurado em %s e não pôde tomar o nome %s: File exists; use-o de lá, ou "
                     "dê-lhe o nome quando estiver livre",
                     file(restored), file(target)));
    EXPECT_EQ(read(target), "another's, come meanwhile");
    EXPECT_EQ(rowsIn(restored), "20000");
  }
}

TEST_F(FirebirdManager, TheServerTellsWhatLiesUnderAName) {
  EXPORT(BackupConn)(nDMConexao, file("old.fbk"), true, nullptr, false, false);
  write("short.txt", "less than a page");
  std::filesystem::create_directory(file("folder"));
  // Desconhecido covers whatever the server could not settle: a file shorter than a page, a
  // folder, and a refused login, even though that last one names a real database. Ausente is kept
  // for a path where nothing lies, with or without its folder.
  const std::tuple<std::string, std::string, TnArquivoDoServidor> cases[]{
      {"books.fdb", server.password(), TnArquivoDoServidor::Banco},
      {"old.fbk", server.password(), TnArquivoDoServidor::OutroArquivo},
      {"short.txt", server.password(), TnArquivoDoServidor::Desconhecido},
      {"none.fdb", server.password(), TnArquivoDoServidor::Ausente},
      {"no/such/folder.fdb", server.password(), TnArquivoDoServidor::Ausente},
      {"books.fdb", "wr0ng", TnArquivoDoServidor::Desconhecido},
      {"folder", server.password(), TnArquivoDoServidor::Desconhecido},
  };
  for (const auto& [name, password, found] : cases) {
    EXPECT_EQ(ExaminarArquivoDoServidor(server.nameOf(file(name)), "SYSDBA", password), found) << name;
  }
  // No server answers at this address, which tells nothing about the file. The answer has to be
  // Desconhecido and not Ausente, or a caller would take the name for free.
  EXPECT_EQ(ExaminarArquivoDoServidor("127.0.0.1/1:/x.fdb", "SYSDBA", "x"), TnArquivoDoServidor::Desconhecido);
}

TEST_F(FirebirdManager, ABackupIsNeverWrittenOverADatabase) {
  EXPORT(CriarDataBase)(nDMConexao, server.nameOf(file("other.fdb")), "", "");
  std::filesystem::create_symlink(file("books.fdb"), file("link.fdb"));
  std::filesystem::create_directory(file("sub"));
  // Opens both databases and reads from them, which asks more than the presence of their files:
  // one that had been partly overwritten could not be read.
  const auto intact = [&] {
    return valueIn("books.fdb", "select NOME from EMPRESA") == "Ação Ltda" &&
           valueIn("other.fdb", "select count(*) from RDB$FUNCTIONS") == "572";
  };

  const auto connectAs = [&](const std::string& host) {
    TnConnectionParams params = server.paramsOf(file("books.fdb"));
    params.host = host;
    open(params);
  };
  // The open database is named by another spelling of the host, a relative path, a path through a
  // subfolder and a link; the last case is a different database. A comparison of the names as
  // texts would miss most of these.
  const std::pair<const char*, std::string> cases[]{
      {"127.0.0.1", file("books.fdb")},  {"localhost", file("books.fdb")}, {"127.0.0.1", "books.fdb"},
      {"127.0.0.1", "sub/../books.fdb"}, {"localhost", file("link.fdb")},  {"127.0.0.1", file("other.fdb")},
  };
  for (const auto& [host, target] : cases) {
    for (const bool service : {false, true}) {
      SCOPED_TRACE(Format("%s %s %d", host, target, service));
      connectAs(host);
      EXPECT_THAT(failureOf([&] {
                    EXPORT(BackupConn)
                    (nDMConexao, target, service, nullptr, false, false);
                  }),
                  StartsWith("Backup: o arquivo de backup " + target));
      EXPECT_TRUE(intact());
      EXPECT_TRUE(connection().Connected());
    }
  }
  open({.database = file("books.fdb")});  // Embedded, where the tool itself opens the file.
  EXPECT_THAT(failureOf([&] {
                EXPORT(BackupConn)
                (nDMConexao, "./books.fdb", false, nullptr, false, false);
              }),
              AllOf(StartsWith("Backup: o arquivo de backup ./books.fdb é o próprio banco"),
                    EndsWith(": informe outro arquivo")));
  // The engine in this process has the file open, and has to let it go before the server opens it
  // for the check.
  connection().Close();
  EXPECT_TRUE(intact());

  // An earlier backup is no database, and gives way.
  open(server.paramsOf(file("books.fdb")));
  for (int time = 0; time < 2; ++time) EXPORT(BackupConn)(nDMConexao, file("books.fbk"), true, nullptr, false, false);
  EXPORT(RestoreConn)(nDMConexao, server.password(), file("books.fbk"), file("again.fdb"), true, nullptr, false, false);
  EXPECT_EQ(valueIn("again.fdb", "select NOME from EMPRESA"), "Ação Ltda");
}

TEST_F(FirebirdManager, ABackupWhoseServerDiesKeepsTheLastGoodOne) {
  for (const bool service : {false, true}) {
    FirebirdServer doomed(ownFolder(Format("doomedbackup%d", service)));
    const std::string database = doomed.nameOf(file(Format("doomed%d.fdb", service)));
    const std::string nightly = file(Format("nightly%d.fbk", service));
    TIBDatabase created;
    created.DatabaseName = database;
    created.Params = {"USER 'SYSDBA' PASSWORD '" + doomed.password() + "'"};
    created.CreateDatabase();
    const auto backup = [&](TnFraProgresso* progress) {
      EXPORT(Backup)
      (database, "SYSDBA", doomed.password(), nightly, service, progress, false, false, "",
       connection().BibliotecaCliente, false);
    };
    backup(nullptr);
    const std::string good = read(nightly);

    // Rows are added after the first backup, so the second one differs from it and runs long
    // enough to be interrupted. Had the new file taken the place of the old, the comparison of the
    // bytes would show it.
    TnSQLConnection other(firebird, doomed.paramsOf(file(Format("doomed%d.fdb", service))));
    other.Open();
    other.ExecuteDirect("create table LANCAMENTO (CODIGO integer, HISTORICO varchar(200))");
    other.ExecuteDirect(R"(execute block as declare i integer = 0; begin
        while (i < 20000) do begin insert into LANCAMENTO values (:i, lpad('', 150, 'x')); i = i + 1; end end)");
    other.Close();
    // Once the rows have reached the file.
    frame.OnLine = [&](std::string_view line, bool&) {
      if (line.find("20000 records written") != line.npos) doomed.kill();
    };
    EXPECT_THAT(failureOf([&] { backup(&frame); }), StartsWith("Backup:\r\n"));
    // The hook refers to `doomed`, which ends with this round, so it must not stay in the frame.
    frame.OnLine = {};
    EXPECT_EQ(read(nightly), good);
  }
  EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
}

// The caller's progress display may raise while the tool writes: the call raises that, the tool is stopped, and what it
// wrote beside the last good backup goes.
TEST_F(FirebirdManager, ABackupWhoseProgressDisplayRaisesKeepsTheLastGoodOneAndLeavesNothingBeside) {
  addRows(20000);
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    const std::string nightly = Format("%s.fbk", nameOf(way));
    backup(way, nightly);
    const std::string good = read(nightly);
    frame.OnLine = [](std::string_view line, bool&) {
      if (line.find("writing data for table LANCAMENTO") != line.npos) throw Exception("a janela foi fechada");
    };
    // The exact text is expected, without the "Backup:" that a failure of the tool starts with:
    // what the display raised reaches the caller as it was raised.
    EXPECT_EQ(failureOf([&] { backup(way, nightly, &frame); }), "a janela foi fechada");
    frame.OnLine = {};
    EXPECT_EQ(read(nightly), good);
  }
  EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
}

TEST_F(FirebirdManager, ABackupThroughALinkOnAFullDiskKeepsTheLastGoodOneAndTheLink) {
  std::string good;
  // The good backup and the link to it are made by the function given to the file system, while
  // there is room in its 1 MB. The rows added below then make a new backup some three times as
  // large as the whole disk.
  SmallFileSystem disk(file("full"), 1 << 20, [&] {
    EXPORT(BackupConn)(nDMConexao, file("full/keep.fbk"), true, nullptr, false, false);
    good = read("full/keep.fbk");
    std::filesystem::create_symlink("keep.fbk", file("full/keeplink.fbk"));
  });
  // Leads to the backup in two steps, over keeplink.fbk to keep.fbk, from a folder on another file
  // system. The new file still has to be written in the folder where the real one lies, and a link
  // followed just once would be replaced itself.
  std::filesystem::create_symlink(file("full/keeplink.fbk"), file("outer.fbk"));
  addRows(20000);  // Some 3 MB of backup, which no run of equal bytes shortens.

  for (const bool service : {false, true}) {
    if (service && !disk.forEveryone()) continue;
    for (const std::string link : {"full/keeplink.fbk", "outer.fbk"}) {
      SCOPED_TRACE(Format("%s %d", link, service));
      EXPECT_THAT(failureOf([&] {
                    EXPORT(BackupConn)
                    (nDMConexao, file(link), service, nullptr, false, false);
                  }),
                  StartsWith("Backup:\r\n"));
      EXPECT_EQ(read("full/keep.fbk"), good);
      EXPECT_TRUE(std::filesystem::is_symlink(file(link)));
      EXPECT_THAT(filesIn("full"), ElementsAre("keep.fbk", "keeplink.fbk"));
      EXPECT_TRUE(connection().Connected());
    }
  }
}

TEST_F(FirebirdManager, ABackupTakesThePlaceOfAnEarlierOne) {
  for (const bool service : {false, true}) {
    const std::string nightly = Format("nightly%d.fbk", service);
    EXPORT(BackupConn)(nDMConexao, file(nightly), service, nullptr, false, false);
    // The company is added between the two backups of one name, so the row count tells which of
    // them was restored. The first round adds code 2 and expects 2 rows, the second adds code 3
    // and expects 3; one row fewer would mean that the earlier backup is still there.
    ExecutarSQLDireto(Format("insert into EMPRESA values (%d, 'Filial')", 2 + service));
    EXPORT(BackupConn)(nDMConexao, file(nightly), service, &frame, false, false);
    const std::string copy = Format("copy%d.fdb", service);
    EXPORT(RestoreConn)(nDMConexao, server.password(), file(nightly), file(copy), service, nullptr, false, false);
    EXPECT_EQ(valueIn(copy, "select count(*) from EMPRESA"), service ? "3" : "2");
  }

  // Through a link, the file that it points at is replaced, and the link stays.
  std::filesystem::create_directory(file("kept"));
  EXPORT(BackupConn)(nDMConexao, file("kept/books.fbk"), true, nullptr, false, false);
  std::filesystem::permissions(file("kept/books.fbk"), std::filesystem::perms::owner_read);
  // Its owner reads it back, whoever writes the new one: this process, or the server as itself.
  constexpr uid_t owner = 65534;
  // Just a privileged process may give a file away, so the test stops here for any other user. The
  // new backup has to take over this owner and the read-only permission, which are read again
  // below.
  ASSERT_EQ(chown(file("kept/books.fbk").c_str(), owner, owner), 0);
  std::filesystem::create_symlink("kept/books.fbk", file("latest.fbk"));
  ExecutarSQLDireto("insert into EMPRESA values (4, 'Matriz')");
  for (const bool service : {false, true})
    EXPORT(BackupConn)(nDMConexao, file("latest.fbk"), service, nullptr, false, false);
  EXPECT_TRUE(std::filesystem::is_symlink(file("latest.fbk")));
  EXPECT_THAT(filesIn("kept"), ElementsAre("books.fbk"));
  EXPECT_EQ(std::filesystem::status(file("kept/books.fbk")).permissions(), std::filesystem::perms::owner_read);
  struct stat kept {};
  ASSERT_EQ(stat(file("kept/books.fbk").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_uid, owner);
  EXPECT_EQ(kept.st_gid, owner);
  EXPORT(RestoreConn)
  (nDMConexao, server.password(), file("latest.fbk"), file("latest.fdb"), true, nullptr, false, false);
  // Three companies from before and the one added after kept/books.fbk was first written: four
  // rows show that the file behind the link is the new backup.
  EXPECT_EQ(valueIn("latest.fdb", "select count(*) from EMPRESA"), "4");
}

// A backup kept from other users' eyes: the new one is never open to them, neither while it is written nor after.
TEST_F(FirebirdManager, ABackupOverAPrivateOneIsNeverOpenToOthers) {
  // Gives permissions in octal and the owner, such as "600 65534", so one text compares both. The
  // mask 07777 leaves out the bits that tell the kind of file.
  const auto modeAndOwner = [](const struct stat& status) {
    char text[32];
    std::snprintf(text, sizeof text, "%o %d", status.st_mode & 07777, static_cast<int>(status.st_uid));
    return std::string(text);
  };
  addRows(2000);
  constexpr uid_t owner = 65534;
  std::filesystem::create_directory(file("private"));
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    const std::string nightly = Format("private/%s.fbk", nameOf(way));
    backup(way, nightly);
    ASSERT_EQ(chmod(file(nightly).c_str(), 0600), 0);
    ASSERT_EQ(chown(file(nightly).c_str(), owner, owner), 0);
    std::vector<std::string> seen;
    // Looks at the file beside the name while the tool is writing rows into it. Checking the
    // finished backup alone would miss a time in which other users could have read it. One entry
    // is expected, so the line comes once and there is one such file.
    frame.OnLine = [&](std::string_view line, bool&) {
      if (line.find("writing data for table LANCAMENTO") == line.npos) return;
      for (const std::string& name : filesIn("private")) {
        struct stat written {};
        if (name.ends_with(".novo") && stat(file("private/" + name).c_str(), &written) == 0) {
          seen.push_back(modeAndOwner(written));
        }
      }
    };
    backup(way, nightly, &frame);
    frame.OnLine = {};
    EXPECT_THAT(seen, ElementsAre("600 65534"));
    struct stat kept {};
    ASSERT_EQ(stat(file(nightly).c_str(), &kept), 0);
    EXPECT_EQ(modeAndOwner(kept), "600 65534");
    restore(Way::Service, nightly, Format("%s.fdb", nameOf(way)));
    EXPECT_EQ(rowsIn(Format("%s.fdb", nameOf(way))), "2000");
  }
}

// A user other than root, whose earlier backup is kept from writing, or is another user's: the system's rules for that
// file stand, and the backup fails as the tool fails on it, instead of putting a new file in its place.
TEST_F(FirebirdManager, ABackupKeepsAnEarlierOneThatItsCallerMayNotWrite) {
  constexpr uid_t nobody = 65534;
  EXPORT(BackupConn)(nDMConexao, file("good.fbk"), true, nullptr, false, false);
  const std::string good = read("good.fbk");
  // Goes from the test's folder up to the scratch folder and lets other users pass through each.
  // Without that the child would fail on the path, and the test would pass for the wrong reason.
  for (std::filesystem::path folder = file(""); folder != scratchFolder().parent_path();
       folder = folder.parent_path()) {
    std::filesystem::permissions(folder, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  }
  std::filesystem::create_directory(file("theirs"));
  // The folder belongs to the unprivileged user, who may therefore make, rename and remove files
  // in it. Replacing either backup by a new file would be possible; just the rules of the backup
  // files themselves stand against it.
  ASSERT_EQ(chown(file("theirs").c_str(), nobody, nobody), 0);
  for (const char* name : {"theirs/kept.fbk", "theirs/root.fbk"})
    std::filesystem::copy_file(file("good.fbk"), file(name));
  ASSERT_EQ(chown(file("theirs/kept.fbk").c_str(), nobody, nobody), 0);
  std::filesystem::permissions(file("theirs/kept.fbk"), std::filesystem::perms::owner_read);

  connection().Close();  // The child would end the parent's session on the server, whose socket it shares.
  for (const std::string target : {"theirs/kept.fbk", "theirs/root.fbk"}) {
    SCOPED_TRACE(target);
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
      // The group goes first: after setuid the process no longer has the right to change it. The
      // exit codes tell the parent what happened: 0 for the expected failure, 1 for a backup that
      // succeeded, 2 for a change of user that did not work, 3 for another error.
      if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
      try {
        backup(Way::Server, target);
      } catch (const std::exception& error) {
        _exit(std::string_view(error.what()).starts_with("Backup:") ? 0 : 3);
      }
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read(target), good);
  }
  connection().Open();
  EXPECT_THAT(filesIn("theirs"), ElementsAre("kept.fbk", "root.fbk"));
}

// A name that leaves the folder no room for the longer one written beside it: the tool writes under the name, over the
// earlier backup as over none, in every way it reaches the database.
TEST_F(FirebirdManager, ABackupUnderANameWithNoRoomBesideItTakesThePlaceOfAnEarlierOne) {
  const std::string name = std::string(240, 'n') + ".fbk";
  const long longest = pathconf(file("").c_str(), _PC_NAME_MAX);
  // The name has 244 bytes. Under a limit of 255 it fits, while the 20 more that are reckoned for
  // the longer name make 264 and do not. On a folder with other limits the test would not try what
  // it is for, so it stops.
  ASSERT_GT(std::ssize(name) + 20, longest) << "the folder takes the longer name";
  ASSERT_LE(std::ssize(name), longest);
  int companies = 1;
  for (const Way way : ways) {
    SCOPED_TRACE(nameOf(way));
    backup(way, name);
    // The counter follows the number of rows: it starts at 1, and the three ways expect 2, 3 and
    // 4. The new code is the counter plus 10, so 12, 13 and 14, which keeps it apart from the
    // first company's.
    ExecutarSQLDireto(Format("insert into EMPRESA values (%d, 'Filial')", ++companies + 10));
    backup(way, name);
    const std::string copy = Format("long-%s.fdb", nameOf(way));
    restore(Way::Service, name, copy);
    EXPECT_EQ(valueIn(copy, "select count(*) from EMPRESA"), std::to_string(companies));
  }
}

TEST_F(FirebirdManager, ACallThatClosesTheConnectionRefusesWhileTheCallerHasATransactionOpen) {
  EXPORT(BackupConn)(nDMConexao, file("before.fbk"), true, nullptr, false, false);
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("insert into EMPRESA values (2, 'Filial')");
  expectClosingCallsRefuse(connection());
  nDMConexao.Commit();
  // Two rows, seen from another connection after the commit: the refused calls neither closed the
  // connection nor rolled back its open insert.
  EXPECT_EQ(valueIn("books.fdb", "select count(*) from EMPRESA"), "2");
  EXPECT_THAT(filesIn(""), ElementsAre("before.fbk", "books.fdb"));
}

// The connection's clone is the caller's too, and closes with it: work left open there would be rolled back as well.
TEST_F(FirebirdManager, ACallThatClosesTheConnectionRefusesWhileTheCloneHasATransactionOpen) {
  EXPORT(BackupConn)(nDMConexao, file("before.fbk"), true, nullptr, false, false);
  TnSQLConnection& clone = connection().CloneConnection();
  clone.StartTransaction();
  clone.ExecuteDirect("insert into EMPRESA values (2, 'Filial')");
  // The clone is the holder here, while the main connection has no transaction of its own. A check
  // that looked at the main connection alone would let the calls close both.
  expectClosingCallsRefuse(clone);
  clone.Commit();
  EXPECT_EQ(valueIn("books.fdb", "select count(*) from EMPRESA"), "2");
  EXPECT_THAT(filesIn(""), ElementsAre("before.fbk", "books.fdb"));
}

TEST_F(FirebirdManager, TheEmptyCopyHasTheTablesAndNoRows) {
  // The dot is in the folder's name and the database's name has no extension. The backup made on
  // the way must be v1.2/empty.fbk; a search for the last dot in the whole path would take
  // ".2/empty" for the extension.
  std::filesystem::create_directory(file("v1.2"));
  EXPORT(CriarDataBaseVazia)(nDMConexao, file("v1.2/empty"), "", "", /*_AInactiveIndices=*/true);
  EXPECT_EQ(valueIn("v1.2/empty", "select count(*) from EMPRESA"), "0");
  EXPECT_EQ(valueIn("v1.2/empty", indexIsInactive), "1");
  EXPECT_TRUE(FileExists(file("v1.2/empty.fbk")));

  EXPORT(CriarDataBaseVazia)(nDMConexao, server.nameOf(file("hosted.fdb")), "", "", false);
  EXPECT_EQ(valueIn("hosted.fdb", "select count(*) from EMPRESA"), "0");
  EXPECT_EQ(ExecutarSQL("select * from EMPRESA").RecordCount(), 1);
}

TEST_F(FirebirdManager, TheEmptyCopyLeavesTheCustomersBackupBesideItAlone) {
  EXPORT(BackupConn)(nDMConexao, file("copia.fbk"), true, nullptr, false, false);
  const std::string customers = read("copia.fbk");
  // With copia.fbk and copia.1.fbk both taken, the copy's own backup has to move on to the next
  // free number, copia.2.fbk.
  write("copia.1.fbk", "another of the customer's files");

  EXPORT(CriarDataBaseVazia)(nDMConexao, file("copia.fdb"), "", "", false);
  EXPECT_EQ(valueIn("copia.fdb", "select count(*) from EMPRESA"), "0");
  EXPECT_EQ(read("copia.fbk"), customers);
  EXPECT_EQ(read("copia.1.fbk"), "another of the customer's files");
  EXPECT_TRUE(FileExists(file("copia.2.fbk")));

  // A copy that cannot be made takes its backup with it.
  EXPECT_THAT(failureOf([&] {
                EXPORT(CriarDataBaseVazia)
                (nDMConexao, file("copia.fdb"), "", "", false);
              }),
              HasSubstr("já existe"));
  // The second, failed call needed a backup of its own as well. The listing holds no copia.3.fbk,
  // and the files from before are all still there.
  EXPECT_THAT(filesIn(""), ElementsAre("books.fdb", "copia.1.fbk", "copia.2.fbk", "copia.fbk", "copia.fdb"));
  EXPORT(RestoreConn)(nDMConexao, server.password(), file("copia.fbk"), file("again.fdb"), true, nullptr, false, false);
  EXPECT_EQ(valueIn("again.fdb", "select count(*) from EMPRESA"), "1");
}

TEST_F(FirebirdManager, ACreatedDatabaseHasItsFunctions) {
  EXPORT(CriarDataBase)(nDMConexao, server.nameOf(file("d'arc.fdb")), "", "");

  ASSERT_THAT(dialogs, IsEmpty());
  EXPECT_EQ(valueIn("d'arc.fdb", "select count(*) from RDB$FUNCTIONS where RDB$MODULE_NAME is not null"), "572");
  // Calls two of the declared functions, so they must not just be listed but also run. A month
  // after 31 January 2021 is cut to 28 February, ltrim leaves "a", and the dialect adds 3:
  // together "2021-02-28a3".
  EXPECT_EQ(valueIn("d'arc.fdb",
                    "select cast(ADD_MONTHS(timestamp '2021-01-31', 1) as date) || ltrim('  a') || "
                    "MON$SQL_DIALECT from MON$DATABASE"),
            "2021-02-28a3");
  EXPECT_EQ(valueIn("d'arc.fdb", "select RDB$MESSAGE from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = 'ERROR'"),
            "not supported");
}

// A colon in a local file's name is no host's: an absolute path names a file of this machine. A backup's name may hold
// one; a database's may not, for the engine and the server would both read a host there, and the call says so before
// it makes anything.
TEST_F(FirebirdManager, AColonInALocalFileNameIsNoHost) {
  EXPORT(BackupConn)(nDMConexao, file("copia:2023.fbk"), true, nullptr, false, false);
  EXPORT(RestoreConn)
  (nDMConexao, server.password(), file("copia:2023.fbk"), file("livro.fdb"), true, nullptr, false, false);
  EXPECT_EQ(valueIn("livro.fdb", "select NOME from EMPRESA"), "Ação Ltda");

  const std::string refused = "tem dois-pontos, e o Firebird tomaria o que vem antes deles pelo nome de um servidor";
  // The path without a server in front. The call through the service passes it behind the server's
  // address, yet the message must name this path alone.
  const std::string named = file("livro:2023.fdb");
  const std::pair<const char*, std::function<void()>> calls[]{
      {"Restore", [&] { restore(Way::Embedded, "copia:2023.fbk", "livro:2023.fdb"); }},
      {"Restore", [&] { restore(Way::Service, "copia:2023.fbk", "livro:2023.fdb"); }},
      {"Restore",
       [&] {
         EXPORT(RestoreConn)
         (nDMConexao, server.password(), file("copia:2023.fbk"), named, false, nullptr, false, false);
       }},
      {"CriarDataBaseVazia",
       [&] {
         EXPORT(CriarDataBaseVazia)
         (nDMConexao, named, "", "", false);
       }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_THAT(failureOf(call), AllOf(StartsWith(Format("%s: o caminho %s ", name, named)), HasSubstr(refused)));
  }
  // The one export that shows its failure.
  EXPORT(CriarDataBase)(nDMConexao, named, "", "");
  EXPECT_THAT(dialogs, ElementsAre(AllOf(StartsWith("CriarDataBase: o caminho " + named), HasSubstr(refused))));
  // CriarDataBaseVazia would write a backup before it restores; no such file here shows that the
  // name was refused before any work began.
  EXPECT_THAT(filesIn(""), ElementsAre("books.fdb", "copia:2023.fbk", "livro.fdb"));
}

// Its functions take a while to declare: whoever opens the name meanwhile, as whoever finds it after a killed caller,
// finds the database whole or not at all.
TEST_F(FirebirdManager, ADatabaseBeingCreatedIsFoundWholeOrNotAtAll) {
  for (const bool hosted : {false, true}) {
    const std::string name = Format("new%d.fdb", hosted);
    SCOPED_TRACE(name);
    std::atomic<bool> done = false;
    std::string found = "nothing";
    // Looks for the name every 5 ms and opens the database the moment it appears, counting its
    // functions. "nothing" remains when the creation ended before it was seen; a smaller number or
    // an error text would mean that the name was there too early. `found` needs no lock, since it
    // is read after the thread has been joined.
    std::thread watcher([&] {
      while (!done && !std::filesystem::exists(file(name))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (done) return;
      try {
        found = valueIn(name, "select count(*) from RDB$FUNCTIONS where RDB$MODULE_NAME is not null");
      } catch (const std::exception& error) {
        found = error.what();
      }
    });
    ExecutarEDepois(
        [&] {
          EXPORT(CriarDataBase)
          (nDMConexao, hosted ? server.nameOf(file(name)) : file(name), "", "");
        },
        [&] {
          done = true;
          watcher.join();
        });
    EXPECT_THAT(dialogs, IsEmpty());
    EXPECT_THAT(found, testing::AnyOf("nothing", "572"));
    EXPECT_EQ(valueIn(name, "select count(*) from RDB$FUNCTIONS where RDB$MODULE_NAME is not null"), "572");
    EXPECT_THAT(filesIn(""), Not(Contains(EndsWith(".novo"))));
  }
}

TEST_F(FirebirdManager, AFailedCreationIsShownAndLoggedAndSparesWhatIsThere) {
  const std::string existing = server.nameOf(file("books.fdb"));
  // The creation must do without an open connection, since a customer may have no database yet;
  // closing it here tries that. The log is emptied so that the comparison below sees just the
  // three failures.
  connection().Close();
  log.clear();
  EXPORT(CriarDataBase)(nDMConexao, existing, "", "");
  EXPORT(CriarDataBase)(nDMConexao, server.nameOf(file("new.fdb")), "", "wr0ng' x");
  write("mine.fdb", "the customer's, not a database");
  EXPORT(CriarDataBase)(nDMConexao, server.nameOf(file("mine.fdb")), "", "");

  // One dialog for each attempt, in order: a database that exists, a wrong password with an
  // apostrophe and a blank in it, and a file that is no database. The log must hold the same texts
  // with the function's name in front.
  ASSERT_THAT(dialogs, ElementsAre(AllOf(EndsWith("\r\n" + existing), Not(HasSubstr(server.password()))),
                                   AllOf(HasSubstr("password"), Not(HasSubstr("wr0ng"))), EndsWith("mine.fdb")));
  EXPECT_THAT(
      log, ElementsAre("CriarDataBase: " + dialogs[0], "CriarDataBase: " + dialogs[1], "CriarDataBase: " + dialogs[2]));
  EXPECT_EQ(valueIn("books.fdb", "select count(*) from EMPRESA"), "1");
  EXPECT_EQ(read("mine.fdb"), "the customer's, not a database");
}

TEST_F(FirebirdManager, ACreationOnAFullDiskLeavesNothingBehind) {
  // 16 KB are too few for a new database, so the creation fails after it has begun to write. It is
  // tried with the engine in this process and through the server, and neither may leave a file.
  SmallFileSystem disk(file("full"), std::size_t{16} * 1024);
  if (!disk.forEveryone()) GTEST_SKIP() << "no full disk can be made here for the engine in this process";
  const std::string names[]{file("full/embedded.fdb"), server.nameOf(file("full/hosted.fdb"))};
  for (const std::string& name : names) EXPORT(CriarDataBase)(nDMConexao, name, "", "");

  ASSERT_EQ(dialogs.size(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_THAT(dialogs[i], EndsWith("\r\n" + names[i]));
  EXPECT_THAT(filesIn("full"), IsEmpty());
}

TEST_F(FirebirdManager, AUserIsAddedChangedAndRemoved) {
  const std::string whoAmI = "select current_user from RDB$DATABASE";
  // The password holds an apostrophe, blanks and what looks like a switch that would make the user
  // an administrator. The login below succeeds with the whole text, so it was passed on as one
  // value.
  EXPORT(AddUser)(nDMConexao, "ana", "d'um -admin yes", "", "Ana", "", "Conceição");
  EXPECT_EQ(valueIn(as("ana", "d'um -admin yes"), whoAmI), "ANA");
  EXPECT_THAT(users(), Contains("ANA;Ana;;Conceição"));
  failureOf([&] { EXPORT(AddUser)(nDMConexao, "ana", "other", "", "", "", ""); });

  EXPORT(ModifyUser)(nDMConexao, "ana", "segunda", "", "Ana", "Maria", "");
  EXPECT_THAT(users(), Contains("ANA;Ana;Maria;"));
  failureOf([&] { valueIn(as("ana", "d'um -admin yes"), whoAmI); });
  // An empty password means that the old one stays: the login that follows still uses "segunda".
  // The names are different, as an empty one clears what was there, which the line
  // "ANA;Ana;Maria;" showed before.
  EXPORT(ModifyUser)(nDMConexao, "ana", "", "", "Aninha", "", "");
  EXPECT_EQ(valueIn(as("ana", "segunda"), whoAmI), "ANA");

  failureOf([&] { EXPORT(DeleteUser)(nDMConexao, "ana maria"); });
  EXPECT_THAT(failureOf([&] { EXPORT(ModifyUser)(nDMConexao, "ana", "", "", "-admin", "", ""); }), HasSubstr("hyphen"));
  EXPORT(DeleteUser)(nDMConexao, "ana");
  EXPECT_THAT(users(), Not(Contains(StartsWith("ANA;"))));
  failureOf([&] { EXPORT(DeleteUser)(nDMConexao, "ana"); });
  failureOf([&] { EXPORT(ModifyUser)(nDMConexao, "ana", "third", "", "", "", ""); });
  EXPECT_EQ(failureOf([&] { EXPORT(PegarUser)(nDMConexao, nullptr); }), "PegarUser: _AUsr não poder ser nil");
}

TEST_F(FirebirdManager, RefusesAUserThatCouldNeverLogIn) {
  // An empty name, one of blanks alone, one with an apostrophe, one with an accent, one that
  // begins with a digit, and an empty password. The call itself must refuse them, in its own name,
  // and the list of users afterwards shows that none was made.
  const std::pair<const char*, const char*> refused[]{
      {"", "segredo"},     {"  ", "segredo"},   {"o'brien2", "segredo"},
      {"joão", "segredo"}, {"2ana", "segredo"}, {"ana", ""},
  };
  for (const auto& [name, password] : refused) {
    SCOPED_TRACE(name);
    EXPECT_THAT(failureOf([&] {
                  EXPORT(AddUser)
                  (nDMConexao, name, password, "", "", "", "");
                }),
                StartsWith("AddUser: "));
  }
  EXPECT_THAT(users(), AllOf(Not(Contains(StartsWith(";"))), Not(Contains(StartsWith("O'BRIEN2"))),
                             Not(Contains(StartsWith("ANA;")))));

  // The other side of the rule: after the first letter, digits, underscore and dollar sign are
  // taken. The case does not count, since the user is added as "Obrien_2$", logs in as "obrien_2$"
  // and is known as OBRIEN_2$.
  EXPORT(AddUser)(nDMConexao, "Obrien_2$", "segredo", "", "", "", "");
  EXPECT_EQ(valueIn(as("obrien_2$", "segredo"), "select current_user from RDB$DATABASE"), "OBRIEN_2$");
  EXPORT(DeleteUser)(nDMConexao, "obrien_2$");
}

// The server stops at a login under a name of more than 31 bytes, and takes every session with it.
TEST_F(FirebirdManager, AUserNameLongerThanTheServerTakesIsRefusedBeforeAnyLogin) {
  // One byte more than the 31 that are allowed, so a limit that is off by one would show.
  const std::string longName(32, 'A');
  EXPORT(BackupConn)(nDMConexao, file("good.fbk"), true, nullptr, false, false);
  const std::pair<const char*, std::function<void()>> calls[]{
      {"CriarDataBase",
       [&] {
         EXPORT(CriarDataBase)
         (nDMConexao, server.nameOf(file("new.fdb")), longName, "x");
       }},
      {"Backup",
       [&] {
         EXPORT(Backup)
         (server.nameOf(file("books.fdb")), longName, "x", file("new.fbk"), true, nullptr, false, true, "", "", false);
       }},
      {"Restore",
       [&] {
         EXPORT(Restore)
         (server.nameOf(file("new.fdb")), longName, "x", file("good.fbk"), true, nullptr, false, true, "", "", false);
       }},
      {"CriarDataBaseVazia",
       [&] {
         EXPORT(CriarDataBaseVazia)
         (nDMConexao, file("new.fdb"), longName, "x", false);
       }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    // The creation tells the user instead of raising.
    const std::string failure = name == std::string_view("CriarDataBase") ? (call(), dialogs.back()) : failureOf(call);
    EXPECT_THAT(failure, AllOf(StartsWith(Format("%s: ", name)), HasSubstr("31 bytes")));
    // A row read after each refused call tells that the server is still up, which it would not be
    // had the long name reached a login.
    EXPECT_EQ(valueIn("books.fdb", "select count(*) from EMPRESA"), "1");
  }
  EXPECT_THAT(filesIn(""), ElementsAre("books.fdb", "good.fbk"));
}

TEST_F(FirebirdManager, CreatesADatabaseForAnOwnerWithAnApostropheInThePassword) {
  EXPORT(AddUser)(nDMConexao, "rui", "d'ouro", "", "", "", "");
  // Users belong to the server and not to books.fdb, so this one would outlast the test and meet
  // the others. The second function removes it even when the creation fails.
  ExecutarEDepois(
      [&] {
        ExecutarSQLDireto("grant create database to user RUI");
        EXPORT(CriarDataBase)(nDMConexao, server.nameOf(file("rui.fdb")), "rui", "d'ouro");
        EXPECT_THAT(dialogs, IsEmpty());
        EXPECT_EQ(valueIn("rui.fdb", "select trim(MON$OWNER) from MON$DATABASE"), "RUI");
      },
      [&] {
        EXPORT(DeleteUser)
        (nDMConexao, "rui");
      });
}

TEST_F(FirebirdManager, ListsSessionsDatabasesAndTheVersion) {
  // The entry that is there before the call must still be there after it: the listing adds to the
  // caller's lines and does not clear them. The databases below are checked the same way, hence
  // count + 1 lines.
  TStringList sessions{"kept"};
  EXPORT(PegarUsuarios)(nDMConexao, &sessions);
  EXPECT_THAT(sessions, ElementsAre("kept", testing::MatchesRegex("SYSDBA em 127.0.0.1/[0-9]+ no .*dbadmin_tests")));

  // Inside the caller's transaction, whose snapshot of the sessions is older than a session that came later.
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("insert into EMPRESA values (2, 'Filial')");
  // The first look at a monitoring table fixes what the transaction sees of the sessions. The
  // other connection opens after this line on purpose, so a listing made inside the transaction
  // would miss it.
  EXPECT_EQ(ExecutarSQL("select count(*) from MON$ATTACHMENTS").RecordCount(), 1);
  TnSQLConnection later(firebird, server.paramsOf(file("books.fdb")));
  later.Open();
  TStringList inside;
  EXPORT(PegarUsuarios)(nDMConexao, &inside);
  EXPECT_TRUE(connection().InTransaction());
  nDMConexao.Commit();
  TStringList outside;
  EXPORT(PegarUsuarios)(nDMConexao, &outside);
  EXPECT_THAT(inside, testing::UnorderedElementsAreArray(outside));
  EXPECT_THAT(inside, testing::SizeIs(2));  // The caller and the later one.
  EXPECT_EQ(valueIn("books.fdb", "select count(*) from EMPRESA"), "2");

  TStringList databases{"kept"};
  // Both numbers start at -1, which no answer can be, so values of zero or more were set by the
  // call.
  std::int32_t attachments = -1;
  std::int32_t count = -1;
  EXPORT(PegarDataBases)(nDMConexao, &databases, attachments, count);
  EXPECT_THAT(databases, AllOf(Contains("kept"), Contains(file("books.fdb")), testing::SizeIs(count + 1)));
  EXPECT_GE(attachments, 1);

  EXPECT_THAT(EXPORT(Versao)(nDMConexao), testing::MatchesRegex(R"(3\.0\.[0-9]+ ODS 12\.[0-9])"));
}

TEST_F(FirebirdManager, ACallerAloneReadsOneSessionInsideItsTransactionAndAfter) {
  expectOneSessionAroundATransaction("insert into EMPRESA values (2, 'Filial')");
  EXPECT_EQ(valueIn("books.fdb", "select count(*) from EMPRESA"), "2");

  // Embedded, where the engine is in this process with every attachment.
  EXPORT(CriarDataBase)(nDMConexao, file("local.fdb"), "", "");
  // The second part repeats the check with the embedded engine. It needs another statement, as the
  // new database has no EMPRESA table, and the table's entry in RDB$RELATIONS then shows that the
  // commit took place.
  open({.database = file("local.fdb")});
  expectOneSessionAroundATransaction("create table FILIAL (CODIGO integer)");
  EXPECT_EQ(
      valueIn({.database = file("local.fdb")}, "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'FILIAL'"),
      "1");
}

TEST_F(FirebirdManager, ARefusedListingRaises) {
  // The wrong login does not fail here, as this connection has not been opened yet; it fails
  // inside the calls, which have to raise it.
  TnSQLConnection stranger(firebird, as("SYSDBA", "wr0ng"));
  TnDMConexao module(&stranger);
  TStringList lines;
  std::int32_t attachments = -1;
  std::int32_t count = -1;

  EXPECT_THAT(failureOf([&] {
                EXPORT(PegarDataBases)
                (module, &lines, attachments, count);
              }),
              testing::MatchesRegex(".*[^.] sqlcode:-[0-9]+ IBErrorCode:335[0-9]+"));
  // A refused listing sets the attachments to 0 and leaves the count as the caller had it. The
  // test holds both, so a caller that reads them after a failure can rely on these values.
  EXPECT_EQ(attachments, 0);
  EXPECT_EQ(count, -1);
  EXPECT_THAT(failureOf([&] { EXPORT(PegarUser)(module, &lines); }), Not(HasSubstr("wr0ng")));
  EXPECT_THAT(lines, IsEmpty());
}

using RunnerOnAFirebirdServer = FirebirdManager;

TEST_F(RunnerOnAFirebirdServer, UpgradesThroughAnAddressAndRefusesAWrongPassword) {
  const std::string address = Format("firebird://SYSDBA@127.0.0.1:%d%s", server.port(), file("remote.fdb"));
  // Runs the command line program as a user would, with the password in its environment and not
  // among the arguments or in the address. The address has just the user, and the output and the
  // log can be searched for a password that came out.
  const auto dbmig = [&](const std::string& password, const std::string& arguments) {
    return runShell(Format("DBMIG_PASSWORD=%s %s %s %s", password, shellQuoted((programFolder() / "dbmig").string()),
                           arguments, shellQuoted(address)));
  };
  const std::string upgrade = "upgrade --to 21.3.0 --log upgrade.log";
  const std::string tables = "select count(*) from RDB$RELATIONS";

  host::firebird::createDatabase(server.paramsOf(file("remote.fdb")));
  const CommandResult created = dbmig(server.password(), "init --sample");
  ASSERT_EQ(created.exitCode, 0) << created.output;
  const std::string before = valueIn("remote.fdb", tables);

  const CommandResult refused = dbmig("wr0ng", upgrade);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_THAT(refused.output + read("upgrade.log"), AllOf(HasSubstr("password"), Not(HasSubstr("wr0ng"))));
  // The number of tables stands for the state of the database: it must be the same after the
  // refused run and must differ after the upgrade that follows, so a run that did nothing could
  // not pass for a successful one.
  EXPECT_EQ(valueIn("remote.fdb", tables), before);

  const CommandResult upgraded = dbmig(server.password(), upgrade);
  EXPECT_EQ(upgraded.exitCode, 0) << upgraded.output;
  EXPECT_THAT(upgraded.output + read("upgrade.log"), Not(HasSubstr(server.password())));
  EXPECT_NE(valueIn("remote.fdb", tables), before);
}

}  // namespace
}  // namespace tests
