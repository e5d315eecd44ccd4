#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

/// A customer's database whose table GRANDE a kill of the engine left listed without its pages, which only a copy
/// through the backup tool mends.
class CopyThroughBackup : public RunnerOnFirebird {
 protected:
  /// An upgrade whose first release makes the runner copy the database, as it must to mend a hollow table.
  const std::string target = "--to 21.3.1 --without-tables";

  /// The sample, with objects and rows of the customer's own, owned by DONO, in pages of 16 KB. GRANDE is made after
  /// the restore, by the engine: of the pages that the restore writes, no kill of the drop left the table hollow.
  void makeCustomerDatabase() {
    succeeds("init", "--sample");
    isql(
        "create generator G_PEDIDO;\nset generator G_PEDIDO to 4711;\n"
        "create table \"Itens do pedido\" (ID integer not null primary key, DESCRICAO varchar(60), "
        "NOTA blob sub_type text, FOTO blob sub_type binary);\n"
        "create index IX_ITENS_DESCRICAO on \"Itens do pedido\" (DESCRICAO);\n"
        "create view V_ITENS as select ID, DESCRICAO from \"Itens do pedido\";\n"
        "set term ^;\n"
        "create trigger TR_ITENS for \"Itens do pedido\" before insert as begin\n"
        "  if (new.ID is null) then new.ID = gen_id(G_PEDIDO, 1); end^\n"
        "create procedure P_CONTA returns (N integer) as begin\n"
        "  select count(*) from \"Itens do pedido\" into :N; suspend; end^\n"
        "set term ;^\n"
        "insert into \"Itens do pedido\" (DESCRICAO, NOTA, FOTO) values ('Açaí com pão de queijo', "
        "'Observação: não é fácil', x'00FF10EE');\n"
        "insert into \"Itens do pedido\" (DESCRICAO, NOTA) values ('Coração', 'ÀÉÎÕÜ ç ñ');\n"
        "create role LEITOR;\ngrant select on \"Itens do pedido\" to LEITOR;\n"
        "grant select on V_ITENS to user MARIA;\ngrant execute on procedure P_CONTA to user MARIA;\n"
        "comment on table \"Itens do pedido\" is 'Itens dos pedidos, à mão';\n"
        "comment on column \"Itens do pedido\".NOTA is 'Anotação';\ncommit;\n");
    const std::string file = database->file();
    const std::string backup = shellQuoted(file + ".fbk");
    const std::string restored = shellQuoted(file + ".restored");
    mustRun(Format("gbak -b -user SYSDBA %s %s && gbak -c -p 16384 -user DONO %s %s && mv %s %s && rm %s",
                   shellQuoted(file), backup, backup, restored, restored, shellQuoted(file), backup));
    createLargeTable();
  }

  /// A kill of the runner at the first of `calls` of its own, in the database's folder where `folder` is given.
  static std::string killedAt(const std::string& calls, const fs::path& folder = {}) {
    return Format("strace -f -qq -o /dev/null %s -e trace=%s -e inject=%s:signal=KILL:when=1 ",
                  folder.empty() ? std::string() : "-P " + shellQuoted(folder.string()), calls, calls);
  }

  /// Whether a run has begun to write a file of its copy beside the database's: `extension` is ".fbk" for the backup,
  /// ".fdb" for the copy that is restored from it.
  bool copyBegun(std::string_view extension) const {
    const fs::path file = database->file();
    return std::ranges::any_of(beside(), [&](const fs::path& made) {
      return made.filename().string().starts_with(file.stem().string() + ".dbmig-copy-") &&
             made.extension() == extension;
    });
  }

  /// A database whose table GRANDE a kill of the engine left listed without its pages, beside the large table OUTRA,
  /// so that its copy through the backup tool takes a while. Gives the rows that the copy and the upgrade must leave.
  std::vector<std::string> hollowDatabaseToCopy() {
    succeeds("init", "--sample");
    createLargeTable();
    createLargeTable("OUTRA");
    auto hollow = withAHollowTable("GRANDE", 400);
    EXPECT_TRUE(hollow) << "the engine was never killed in the middle of the drop";
    if (!hollow) return {};
    isql("drop table GRANDE;\ncommit;\n");
    succeeds("upgrade", target);
    auto expected = contents();
    database = std::move(hollow);
    return expected;
  }

  /// Kills the runner as soon as it has begun to write the file of its copy with `extension`, and checks that the
  /// original is left in its place and that the run after it, at once, finishes the copy and the upgrade.
  void aRunAtOnceAfterAKillFinishes(std::string_view extension) {
    const auto expected = hollowDatabaseToCopy();
    if (HasFailure()) return;

    const int killed = runAnd("upgrade", target, "Copying the database", [&](pid_t process) {
      while (!copyBegun(extension)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      kill(process, SIGKILL);
    });
    EXPECT_TRUE(WIFSIGNALED(killed));
    EXPECT_TRUE(isTrue(hollowQuery("GRANDE"), *database));

    EXPECT_THAT(succeeds("upgrade", target), HasSubstr("The database is at release 21.3.1."));
    EXPECT_EQ(difference(expected, contents()), "");
  }

  /// Everything of the database that a copy must keep: its settings, its objects, its generators and its rows. The
  /// file's own name is left out.
  std::string everything() const {
    std::string all = isql(
                          "set list on;\n"
                          "select mon$owner, mon$page_size, mon$forced_writes, mon$sql_dialect, mon$sweep_interval, "
                          "mon$read_only from mon$database;\n"
                          "select rdb$character_set_name from rdb$database;\n"
                          "set term ^;\nexecute block returns (G varchar(63), V bigint) as begin\n"
                          "  for select trim(rdb$generator_name) from rdb$generators where rdb$system_flag = 0 "
                          "order by 1 into :G do begin\n"
                          "    execute statement 'select gen_id(\"' || G || '\", 0) from rdb$database' into :V;\n"
                          "    suspend; end end^\nset term ;^\n")
                          .output;
    all += mustRun("isql-fb -x -user SYSDBA " + shellQuoted(database->file()));
    for (const std::string& table : contents()) all += table + "\n";
    return StringReplace(all, database->file(), "DATABASE");
  }
};

// The copy keeps every object, row and setting of the customer's, and the database's owner, but for the table whose
// drop it finishes. A server's service manager restores as the runner's user: there the runner says whose it was.
TEST_P(CopyThroughBackup, KeepsEverythingOfTheCustomersButTheDroppedTable) {
  makeCustomerDatabase();
  auto hollow = withAHollowTable("GRANDE", 400);
  ASSERT_TRUE(hollow) << "the engine was never killed in the middle of the drop";
  isql("drop table GRANDE;\ncommit;\n");
  succeeds("upgrade", target);
  const std::string expected = everything();
  ASSERT_THAT(expected, HasSubstr("DONO"));
  database = std::move(hollow);
  // The file's owner and mode are the customer's too: a server or an application that runs as a user of its own must
  // open the database that the copy puts in its place.
  const std::string file = database->file();
  if (const passwd* nobody = getpwnam("nobody");
      nobody != nullptr && geteuid() == 0 && !database->address().starts_with("firebird://")) {
    ASSERT_EQ(chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  const std::string report = succeeds("upgrade", target);

  EXPECT_THAT(report, HasSubstr("Copied the database through gbak"));
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(std::tuple(after.st_uid, after.st_gid, after.st_mode & 07777),
            std::tuple(before.st_uid, before.st_gid, before.st_mode & 07777));
  std::string found = everything();
  std::string kept = expected;
  if (database->address().starts_with("firebird://")) {
    // The grants that the runner's user gave are the owner's own in the copy, which names no grantor for them.
    kept = StringReplace(kept, " GRANTED BY SYSDBA;", ";");
    EXPECT_THAT(report, testing::ContainsRegex("owned by [A-Z]+.*instead of DONO|DONO.*owner"));
    found = StringReplace(found, "MON$OWNER                       SYSDBA ", "MON$OWNER                       DONO   ");
  }
  const auto lines = [](const std::string& text) {
    std::vector<std::string> all = Split(text, '\n');
    std::ranges::sort(all);
    return all;
  };
  EXPECT_EQ(difference(lines(kept), lines(found)), "");
}

// A kill of the runner while the copy is restored, as soon as the copy's file is there, leaves the original in its
// place, and the run after it, at once, finishes the copy and the upgrade, though a server's service manager still
// restores the copy of the killed run.
TEST_P(CopyThroughBackup, ARunAtOnceAfterAKillDuringTheRestoreFinishes) { aRunAtOnceAfterAKillFinishes(".fdb"); }

// A kill of the runner while the copy is backed up, as soon as the backup's file is there, leaves the original in its
// place, and the run after it, at once, finishes the copy and the upgrade.
TEST_P(CopyThroughBackup, ARunAtOnceAfterAKillDuringTheBackupFinishes) { aRunAtOnceAfterAKillFinishes(".fbk"); }

// A kill of the runner as it keeps the original under its second name, as it puts the copy in its place, and just
// after, leaves under the database's name the original or the finished copy; the next run finishes, and the original
// is kept whole beside it.
TEST_P(CopyThroughBackup, AKillAroundTheRenameLeavesTheOriginalOrTheCopy) {
  succeeds("init", "--sample");
  createLargeTable();
  auto hollow = withAHollowTable("GRANDE", 400);
  ASSERT_TRUE(hollow) << "the engine was never killed in the middle of the drop";
  isql("drop table GRANDE;\ncommit;\n");
  succeeds("upgrade", target);
  const auto expected = contents();

  for (const auto& [moment, calls, inFolder] :
       {std::tuple{"keeping the original", "link,linkat", false},
        std::tuple{"putting the copy in place", "rename,renameat,renameat2", false},
        std::tuple{"just after the rename", "fsync", true}}) {
    SCOPED_TRACE(moment);
    database = hollow->copy();
    const fs::path file = database->file();
    const std::string killer = killedAt(calls, inFolder ? file.parent_path() : fs::path());
    const auto [code, killedRun] =
        runShell(StringReplace(commandLine("upgrade", target), " exec ", " exec " + killer) + " 2>&1");
    EXPECT_NE(code, 0) << killedRun;
    ASSERT_THAT(killedRun, HasSubstr("Copying the database"));
    EXPECT_THAT(killedRun, testing::Not(HasSubstr("dbmig:")));

    EXPECT_THAT(succeeds("upgrade", target), HasSubstr("The database is at release 21.3.1."));
    EXPECT_EQ(difference(expected, contents()), "");
    const std::vector<fs::path> kept = beside();
    ASSERT_EQ(kept.size(), 1U) << testing::PrintToString(kept);
    EXPECT_THAT(isql("set list on;\n" + hollowQuery("GRANDE") + ";\n", 0, kept[0]).output,
                testing::ContainsRegex("CONSTANT +1"));
    fs::remove(kept[0]);
  }
}

// A kill just after the copy is put in place leaves the original beside it, and a run says where.
TEST_P(CopyThroughBackup, AKillJustAfterTheRenameStillSaysWhereTheOriginalIs) {
  succeeds("init", "--sample");
  createLargeTable();
  database = withAHollowTable("GRANDE", 400);
  ASSERT_TRUE(database) << "the engine was never killed in the middle of the drop";
  const fs::path file = database->file();

  const auto [code, killedRun] = runShell(
      StringReplace(commandLine("upgrade", target), " exec ", " exec " + killedAt("fsync", file.parent_path())) +
      " 2>&1");
  EXPECT_NE(code, 0) << killedRun;
  const std::string report = succeeds("upgrade", target);

  const std::vector<fs::path> kept = beside();
  ASSERT_EQ(kept.size(), 1U) << testing::PrintToString(kept);
  EXPECT_THAT(killedRun + report, HasSubstr(kept[0].string()));
}

// A server killed while it restores the copy leaves the original in its place, and once it is back, the next run
// finishes.
TEST_P(CopyThroughBackup, AServerKilledDuringTheRestoreLeavesTheOriginal) {
  if (!database->address().starts_with("firebird://")) GTEST_SKIP() << "only a server restores the copy itself";
  const auto expected = hollowDatabaseToCopy();
  if (HasFailure()) return;

  runAnd("upgrade", target, "Copying the database", [&](pid_t) {
    while (!copyBegun(".fdb")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FirebirdServer::instance().kill();
  });
  FirebirdServer::instance().restart();
  password = FirebirdServer::instance().password();
  EXPECT_TRUE(isTrue(hollowQuery("GRANDE"), *database));

  EXPECT_THAT(succeeds("upgrade", target), HasSubstr("The database is at release 21.3.1."));
  EXPECT_EQ(difference(expected, contents()), "");
}

INSTANTIATE_TEST_SUITE_P(, CopyThroughBackup, testing::Values(TTipoCon::Firebird), serverName);

}  // namespace
}  // namespace tests
