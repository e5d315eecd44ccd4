#pragma once

#include <dlfcn.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "common/gerenciador.h"
#include "support/database_test.h"
#include "support/system.h"

namespace tests {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::Not;
using testing::StartsWith;

/// A test of one manager, loaded as the host loads it. The host's folder is an empty one of the test's own, and is
/// also the working folder and the first on the search path.
class ManagerTest : public testing::Test {
 protected:
  explicit ManagerTest(std::string_view manager);
  ~ManagerTest() override;

  static std::filesystem::path libraryOf(std::string_view manager);
  void* exported(const char* name) const;

  /// Opens the connection of `nDMConexao`.
  void connect(const host::Server& server, const TnConnectionParams& params);
  TnSQLConnection& connection() { return *connection_; }

  /// The caller, alone on its database, reads the same one session of its own before its transaction, inside it after
  /// `write`, and after it: the listing inside opens none that stays. It leaves the transaction open.
  void expectOneSessionAroundATransaction(const std::string& write);

  /// A path in the host's folder.
  std::string file(std::string_view name) const;
  std::string read(std::string_view name) const;
  /// The names in a folder of the host's, sorted.
  std::vector<std::string> filesIn(std::string_view folder) const;
  void write(std::string_view name, std::string_view content) const;
  /// This machine's name as a manager writes it into the name of a file beside another: letters, digits and dashes.
  static std::string machine();
  /// Puts a shell script in a tool's place. It leaves its arguments in the file "arguments", each after a bar.
  void standIn(std::string_view tool, std::string_view script = {}) const;

  TStringList dialogs;
  TStringList log;  ///< The host's log lines, and every statement that the connection announces.
  TnFraProgresso frame;

 private:
  std::filesystem::path folder_;
  std::filesystem::path formerFolder_ = std::filesystem::current_path();
  std::string formerSearchPath_;
  void* library_;
  std::unique_ptr<CurrentConnection> connection_;
};

/// A folder where writing fails, for as long as this lives. As root it is a file system of its own that holds no more
/// than `bytes`. Where none can be mounted, a user other than root gets a folder that nobody may write in, and root a
/// limit of `bytes` to each file that a tool started from here writes: this process itself would die of that limit.
/// `first` puts in it what is to be there before it fills up.
class SmallFileSystem {
 public:
  SmallFileSystem(std::filesystem::path folder, std::size_t bytes, const std::function<void()>& first = {});
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  /// Whether a server, and the engine inside this process, find it so too.
  bool forEveryone() const { return how_ != How::LimitedFiles; }

 private:
  enum class How { Mounted, ReadOnly, LimitedFiles };

  std::filesystem::path folder_;
  How how_ = How::Mounted;
  rlimit formerLimit_{};
};

}  // namespace tests

/// An export of the manager under test, with the type that its header gives it: `EXPORT(Versao)(nDMConexao)`.
#define EXPORT(name) (reinterpret_cast<decltype(name)*>(exported(#name)))
