/*
 * Gives each test a process set up as the managers' host and checks which functions the managers'
 * libraries export. The constructor loads one library, makes a new scratch folder the host's
 * folder, the working folder and the head of PATH, and sends the host's dialogs and log lines into
 * the test's own lists; the destructor puts the search path, working folder and display back. A
 * script from `standIn` is therefore found before an installed tool, and what it writes can be
 * read by its bare name. `SmallFileSystem` stands apart: it makes a folder refuse writes by
 * whichever of three means the process has the rights for.
 */
#include "dbadmin/manager_test.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <fstream>

#include "host/process.h"
#include "platform/display.h"
#include "platform/native_files.h"

namespace tests {

namespace fs = std::filesystem;

ManagerTest::ManagerTest(std::string_view manager)
    : formerSearchPath_(std::getenv("PATH")), library_(dlopen(libraryOf(manager).c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!library_) throw Exception(dlerror());
  // Counts across the whole process, so that a second test works in manager2/host and sees nothing
  // that the first one left in manager1/host.
  static int count = 0;
  folder_ = scratchFolder() / Format("manager%d", ++count) / "host";
  host::hostFolder() = folder_;
  fs::create_directories(host::hostFolder());
  fs::current_path(host::hostFolder());
  setenv("PATH", (file("") + ':' + formerSearchPath_).c_str(), /*overwrite=*/1);
  // Both handlers hold `this`, so the destructor has to clear the display before the lists they
  // fill are gone.
  host::theDisplay() = {
      .onDialog = [this](std::string_view text) { dialogs.emplace_back(text); },
      .onLog = [this](std::string_view text,
                      std::string_view source) { log.push_back(Format("%s: %s", source, text)); },
  };
}

ManagerTest::~ManagerTest() {
  host::theDisplay() = {};
  setenv("PATH", formerSearchPath_.c_str(), /*overwrite=*/1);
  fs::current_path(formerFolder_);
  dlclose(library_);
}

fs::path ManagerTest::libraryOf(std::string_view manager) { return programFolder() / Format("%s.so", manager); }

void* ManagerTest::exported(const char* name) const {
  void* function = dlsym(library_, name);
  if (!function) throw Exception(dlerror());
  return function;
}

void ManagerTest::connect(const host::Server& server, const TnConnectionParams& params) {
  // Ends the old connection before the new one is built; the assignment alone would build the new
  // one first and have both alive for a moment.
  connection_.reset();
  connection_ = std::make_unique<CurrentConnection>(server, params);
  connection_->OnStatement = [this](std::string_view sql) { log.emplace_back(sql); };
}

void ManagerTest::expectOneSessionAroundATransaction(const std::string& write) {
  const auto sessions = [&] {
    TStringList lines;
    EXPORT(PegarUsuarios)(nDMConexao, &lines);
    return lines;
  };
  const TStringList before = sessions();
  nDMConexao.StartTransaction();
  ExecutarSQLDireto(write);
  const TStringList inside = sessions();
  EXPECT_TRUE(connection().InTransaction());
  nDMConexao.Commit();
  const TStringList after = sessions();
  EXPECT_THAT(before, testing::SizeIs(1));
  // Compared with the earlier list itself, since a count of one would also pass if another session
  // had taken the place of the caller's.
  EXPECT_THAT(inside, testing::ElementsAreArray(before));
  EXPECT_THAT(after, testing::ElementsAreArray(before));
}

std::string ManagerTest::file(std::string_view name) const { return folder_ / name; }

std::string ManagerTest::read(std::string_view name) const { return readFile(file(name)); }

std::vector<std::string> ManagerTest::filesIn(std::string_view folder) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file(folder))) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

std::string ManagerTest::machine() {
  // Zero-filled, with the last byte kept from `gethostname`, so that a name cut short still ends
  // in a zero. A name such as "pc_1.lan" comes out as "pc-1-lan".
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return "-";
  std::string written = name.data();
  for (char& c : written) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '-';
  }
  return written.empty() ? "-" : written;
}

void ManagerTest::write(std::string_view name, std::string_view content) const { std::ofstream(file(name)) << content; }

void ManagerTest::standIn(std::string_view tool, std::string_view script) const {
  // The shell's printf repeats its format for each argument, so `a b` is recorded as "|a|b". The
  // record is made before `script` runs, and is there even when the script fails.
  write(tool, Format("#!/bin/sh\nprintf '|%%s' \"$@\" > arguments\n%s\n", script));
  fs::permissions(file(tool), fs::perms::owner_all);
}

SmallFileSystem::SmallFileSystem(std::filesystem::path folder, std::size_t bytes, const std::function<void()>& first)
    : folder_(std::move(folder)) {
  fs::create_directories(folder_);
  const std::string options = Format("size=%d", static_cast<std::int64_t>(bytes));
  const bool mounted = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  // Comes after the mount, which would hide files written earlier, and before the folder or the
  // file size is restricted, which could stop it from writing.
  if (first) first();
  if (mounted) return;
  if (geteuid() != 0) {
    how_ = How::ReadOnly;
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    return;
  }
  how_ = How::LimitedFiles;
  getrlimit(RLIMIT_FSIZE, &formerLimit_);
  // A write past the limit then fails as on a full disk, instead of killing the writer.
  signal(SIGXFSZ, SIG_IGN);
  // Lowers the soft limit alone, so that the destructor can raise it again within the unchanged
  // hard one.
  const rlimit limit{.rlim_cur = bytes, .rlim_max = formerLimit_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
}

SmallFileSystem::~SmallFileSystem() {
  switch (how_) {
    // Detaching succeeds even while something still has a file open there.
    case How::Mounted: umount2(folder_.c_str(), MNT_DETACH); break;
    case How::ReadOnly: fs::permissions(folder_, fs::perms::owner_all); break;
    case How::LimitedFiles:
      setrlimit(RLIMIT_FSIZE, &formerLimit_);
      signal(SIGXFSZ, SIG_DFL);
      break;
  }
}

namespace {

struct Managers : ManagerTest {
  Managers() : ManagerTest("DbAdminMSSQL") {}
};

TEST_F(Managers, ExportTheirFunctionsAndNothingElse) {
  // Each list is in the order in which nm sorts names under LC_ALL=C, so a new export goes in its
  // sorted place, not at the end.
  const std::pair<const char*, const char*> managers[]{
      {"DbAdminFireBird",
       "AddUser Backup BackupConn CriarDataBase CriarDataBaseVazia DeleteUser ModifyUser PegarDataBases PegarPlan "
       "PegarUser PegarUsuarios Restore RestoreConn Versao"},
      {"DbAdminOracle",
       "AddUser Backup BackupConn CriarDataBase DeleteUser ModifyUser PegarDataBases PegarUsuarios Restore RestoreConn "
       "Versao"},
      {"DbAdminMSSQL", "CriarDataBase PegarUsuarios Versao"},
      {"DbAdminPostgreSQL", "CriarDataBase PegarUsuarios Versao"},
  };
  for (const auto& [manager, exports] : managers) {
    std::string symbols;
    const TnComando nm{"nm", {"-D", "--defined-only", "--format=just-symbols", libraryOf(manager)}, {{"LC_ALL", "C"}}};
    ASSERT_EQ(WinExec32AndRedirectOutput(nm, symbols), 0) << symbols;
    EXPECT_EQ(Trim(StringReplace(symbols, "\n", " ")), exports);
  }
}

}  // namespace
}  // namespace tests
