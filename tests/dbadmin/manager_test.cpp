#include "dbadmin/manager_test.h"

#include <fstream>

#include "host/process.h"
#include "platform/display.h"
#include "platform/native_files.h"

namespace tests {

namespace fs = std::filesystem;

ManagerTest::ManagerTest(std::string_view manager)
    : formerSearchPath_(std::getenv("PATH")), library_(dlopen(libraryOf(manager).c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!library_) throw Exception(dlerror());
  host::hostFolder() = folder_.path() / "host";
  fs::create_directory(host::hostFolder());
  fs::current_path(host::hostFolder());
  setenv("PATH", (file("") + ':' + formerSearchPath_).c_str(), /*overwrite=*/1);
  host::theDisplay() = {
      .onDialog = [this](std::string_view text) { dialogs.emplace_back(text); },
      .onLog = [this](std::string_view text, std::string_view source) { log.push_back(Format("%s: %s", source, text)); },
  };
}

ManagerTest::~ManagerTest() {
  nDMConexao = TnDMConexao();
  host::theDisplay() = {};
  setenv("PATH", formerSearchPath_.c_str(), /*overwrite=*/1);
  fs::current_path(formerFolder_);
  dlclose(library_);
}

fs::path ManagerTest::libraryOf(std::string_view manager) {
  return fs::read_symlink("/proc/self/exe").replace_filename(manager) += ".so";
}

void* ManagerTest::exported(const char* name) const {
  void* function = dlsym(library_, name);
  if (!function) throw Exception(dlerror());
  return function;
}

void ManagerTest::connect(const host::Server& server, TnConnectionParams params) {
  connection_ = std::make_unique<TnSQLConnection>(server, std::move(params));
  nDMConexao = TnDMConexao(connection_.get());
  connection_->Open();
  connection_->OnStatement = [this](std::string_view sql) { log.emplace_back(sql); };
}

std::string ManagerTest::file(std::string_view name) const { return folder_.path() / "host" / name; }

std::string ManagerTest::read(std::string_view name) const {
  std::ifstream content(file(name));
  return {std::istreambuf_iterator<char>(content), {}};
}

void ManagerTest::write(std::string_view name, std::string_view content) const { std::ofstream(file(name)) << content; }

void ManagerTest::standIn(std::string_view tool, std::string_view script) const {
  write(tool, Format("#!/bin/sh\nprintf '|%%s' \"$@\" > arguments\n%s\n", script));
  fs::permissions(file(tool), fs::perms::owner_all);
}

std::string ManagerTest::failureOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const Exception& error) {
    return error.what();
  }
  ADD_FAILURE() << "Nothing was raised";
  return {};
}

namespace {

struct Managers : ManagerTest {
  Managers() : ManagerTest("DbAdminMSSQL") {}
};

TEST_F(Managers, ExportTheirFunctionsAndNothingElse) {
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
