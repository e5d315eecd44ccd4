#include "servers/firebird/copy.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "host/process.h"
#include "host/text.h"
#include "servers/firebird/firebird.h"
#include "servers/firebird/recovery.h"
#include "servers/server.h"

namespace host::firebird {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t megabyte = std::uintmax_t{1024} * 1024;

/// Where a copy is made, beside the database; a kill leaves them to the next run, which takes them away.
/// The note holds the name under which the original is kept, from just before the copy takes its place until the run
/// has said where it is: a kill in between leaves the saying to the next run.
struct CopyFiles {
  fs::path database;
  fs::path backup;
  fs::path copy;
  fs::path note;
};

/// The backup and the copy are named for the run that makes them: a server's service manager goes on with a restore
/// whose runner was killed, holding the copy's name, and would keep the next run from making its own under it.
CopyFiles copyFilesOf(const fs::path& database) {
  fs::path stem = database;
  stem.replace_extension();
  const std::string extension = database.has_extension() ? database.extension().string() : ".fdb";
  const std::string made = Format("%s.dbmig-copy-%d", stem.string(), static_cast<int>(getpid()));
  return {database, made + ".fbk", made + extension, stem.string() + ".dbmig-copy.kept"};
}

/// Whether `name` is of a backup or copy that a run made beside `database`, as `copyFilesOf` names them.
bool madeByACopy(const fs::path& database, const std::string& name) {
  fs::path stem = database.filename();
  stem.replace_extension();
  const std::string extension = database.has_extension() ? database.extension().string() : ".fdb";
  const std::string prefix = stem.string() + ".dbmig-copy";
  if (!name.starts_with(prefix)) return false;
  std::string rest = name.substr(prefix.size());
  if (rest.ends_with(".fbk")) {
    rest.resize(rest.size() - 4);
  } else if (rest.ends_with(extension)) {
    rest.resize(rest.size() - extension.size());
  } else {
    return false;
  }
  // Without a number, as an earlier build named them.
  return rest.empty() ||
         (rest.size() > 1 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos);
}

/// The run that made a backup beside `database`, by its name; none for another file, or one named without it.
std::optional<pid_t> runOfBackup(const fs::path& database, const std::string& name) {
  if (!madeByACopy(database, name) || !name.ends_with(".fbk")) return std::nullopt;
  fs::path stem = database.filename();
  stem.replace_extension();
  const std::string number = name.substr(0, name.size() - 4).substr(stem.string().size() + std::strlen(".dbmig-copy"));
  if (number.size() < 2) return std::nullopt;
  return static_cast<pid_t>(std::stol(number.substr(1)));
}

void writeNote(const fs::path& note, const fs::path& kept) {
  const int file = open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string text = kept.string() + '\n';
  const bool written =
      file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(file) == 0;
  const int error = errno;
  if (file >= 0) close(file);
  if (!written) throw Exception(Format("cannot write %s: %s", note.string(), std::strerror(error)));
}

/// The original that a run cut off after the copy took its place kept beside it, as its note names it.
std::optional<fs::path> keptOriginal(const CopyFiles& files) {
  std::ifstream note(files.note);
  std::string kept;
  if (!note || !std::getline(note, kept) || kept.empty()) return std::nullopt;
  std::error_code error;
  if (!fs::exists(kept, error) || fs::equivalent(kept, files.database, error)) return std::nullopt;
  return fs::path(kept);
}

std::string keptText(const fs::path& kept) {
  return Format(
      "the database is a copy through gbak, which a run that was cut off put in its place; the original is "
      "kept as %s",
      kept.string());
}

/// The name the original keeps beside its copy, which says when it was put aside.
fs::path keptName(const fs::path& database) {
  fs::path stem = database;
  stem.replace_extension();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  const std::string base = stem.string() + ".before-copy-" + stamp.data();
  const std::string extension = database.extension().string();
  fs::path kept = base + extension;
  for (int second = 2; fs::exists(kept); ++second) kept = Format("%s-%d%s", base, second, extension);
  return kept;
}

/// The database's file as this process sees it, or why it cannot reach it.
std::optional<fs::path> fileInReach(TnSQLConnection& connection, std::string& why) {
  const TnConnectionParams& params = connection.Settings();
  if (!params.host.empty() && !loopback(params.host)) {
    why = Format("the server %s is another computer, whose files this runner cannot reach", params.host);
    return std::nullopt;
  }
  const fs::path file =
      Trim(connection.Query("select mon$database_name as NAME from mon$database").First()["NAME"].AsString());
  std::error_code error;
  if (!file.is_absolute() || !fs::is_regular_file(file, error)) {
    why = Format("the server's file %s is out of this runner's sight", file.string());
    return std::nullopt;
  }
  if (access(file.parent_path().c_str(), W_OK | X_OK) != 0) {
    why = Format("this runner may not write in the folder %s", file.parent_path().string());
    return std::nullopt;
  }
  return file;
}

/// The room that the copy must leave free besides, from DBMIG_KEEP_FREE_MB, for the disk's other users.
std::uintmax_t roomToKeep() {
  const char* setting = std::getenv("DBMIG_KEEP_FREE_MB");
  if (setting == nullptr || *setting == '\0') return 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(setting, &end, 10);
  if (*end != '\0') throw Exception(Format("DBMIG_KEEP_FREE_MB is a number of megabytes, not %s", setting));
  return value * megabyte;
}

/// The backup and the restored file are each at most as large as the database; only the backup goes again.
std::optional<std::string> lackOfRoom(const fs::path& file) {
  const std::uintmax_t size = fs::file_size(file);
  const std::uintmax_t kept = roomToKeep();
  const std::uintmax_t available = fs::space(file.parent_path()).available;
  if (available >= 2 * size + kept) return std::nullopt;
  return Format("the copy needs %d MB free beside the database (twice the %d MB that it takes%s), and there are %d MB",
                static_cast<std::int64_t>((2 * size + kept) / megabyte), static_cast<std::int64_t>(size / megabyte),
                kept == 0 ? "" : Format(", and %d MB to keep free", static_cast<std::int64_t>(kept / megabyte)),
                static_cast<std::int64_t>(available / megabyte));
}

std::string quoted(const Name& name) { return '"' + StringReplace(name, "\"", "\"\"") + '"'; }

/// The backup tool takes a SIMILAR TO pattern of the tables whose rows it leaves out: each name stands for itself.
std::string namesPattern(const Names& tables) {
  std::vector<std::string> escaped;
  for (const Name& table : tables) {
    std::string literal;
    for (const char c : table) {
      if (std::string_view("[]()|^-+*%_?{}\\").find(c) != std::string_view::npos) literal += '\\';
      literal += c;
    }
    escaped.push_back(literal);
  }
  return Join(escaped, "|");
}

/// What the copy must hold as the database does: the rows of the runner's own tables, and the number of rows of every
/// other table.
std::map<Name, std::string> contentsOf(TnSQLConnection& connection, const Names& without) {
  std::map<Name, std::string> contents;
  for (const Registro& row :
       connection.Query("select trim(rdb$relation_name) as NAME from rdb$relations where rdb$system_flag = 0 and "
                        "rdb$view_blr is null and rdb$external_file is null and coalesce(rdb$relation_type, 0) = 0")) {
    const Name table = row["NAME"].AsString();
    if (std::ranges::find(without, table) != without.end()) continue;
    if (!table.starts_with("DBMIG_")) {
      contents[table] =
          connection.Query("select count(*) as N from " + quoted(table)).First()["N"].AsString() + " row(s)";
      continue;
    }
    std::multiset<std::string> rows;
    for (const Registro& ownRow : connection.Query("select * from " + quoted(table))) {
      std::vector<std::string> values;
      for (const Variant& value : ownRow.Fields()) values.push_back(value.IsNull() ? "null" : value.AsString());
      rows.insert(Join(values, ", "));
    }
    std::string text;
    for (const std::string& line : rows) text += "(" + line + ") ";
    contents[table] = text;
  }
  return contents;
}

/// The database's owner.
std::string ownerOf(TnSQLConnection& connection) {
  return Trim(connection.Query("select mon$owner as OWNER from mon$database").First()["OWNER"].AsString());
}

/// What of the database's settings a copy must keep.
std::string settingsOf(TnSQLConnection& connection) {
  const Registro settings =
      connection
          .Query(
              "select m.mon$page_size as PAGE_SIZE, m.mon$forced_writes as FORCED_WRITES, m.mon$sql_dialect as "
              "DIALECT, m.mon$sweep_interval as SWEEP, trim(d.rdb$character_set_name) as CHARSET "
              "from mon$database m cross join rdb$database d")
          .First();
  return Format("page size %s, forced writes %s, dialect %s, sweep interval %s, character set %s",
                settings["PAGE_SIZE"].AsString(), settings["FORCED_WRITES"].AsString(), settings["DIALECT"].AsString(),
                settings["SWEEP"].AsString(), settings["CHARSET"].AsString());
}

std::string differences(const std::map<Name, std::string>& expected, const std::map<Name, std::string>& found) {
  std::vector<std::string> lines;
  for (const auto& [table, contents] : expected) {
    const auto copied = found.find(table);
    if (copied == found.end()) {
      lines.push_back(table + " is missing");
    } else if (copied->second != contents) {
      lines.push_back(
          Format("%s holds %s instead of %s", table, copied->second.substr(0, 200), contents.substr(0, 200)));
    }
  }
  for (const auto& [table, contents] : found) {
    if (!expected.contains(table)) lines.push_back(table + " is new");
  }
  return Join(lines, "; ");
}

/// The backup tool on the database's file, the embedded engine's in a process of its own, or the server's through
/// its service manager. The password goes in the environment, never on a command line.
void runBackupTool(const TnConnectionParams& params, std::vector<std::string> arguments, const fs::path& lockFolder,
                   const std::string& user = {}) {
  arguments.insert(arguments.begin(), {"-user", user.empty() ? dialect().userName(params) : user});
  if (!params.host.empty()) {
    const std::string host = params.host.find(':') != std::string::npos && !params.host.starts_with('[')
                                 ? '[' + params.host + ']'
                                 : params.host;
    arguments.insert(arguments.begin(),
                     {"-se", Format("%s%s:service_mgr", host, params.port != 0 ? Format("/%d", params.port) : "")});
  }
  TnComando command{"gbak.exe", arguments, {}, /*endsWithCaller=*/true};
  // Through the service manager the server does the work, and the tool waits for it.
  command.waitsOnAServer = !params.host.empty();
  if (!params.password.empty()) command.environment["ISC_PASSWORD"] = params.password;
  // An engine of its own, which the kill of this process leaves nowhere in the runner's locks.
  if (params.host.empty()) command.environment["FIREBIRD_LOCK"] = lockFolder.string();
  std::string output;
  if (const int code = WinExec32AndRedirectOutput(command, output); code != 0) {
    throw Exception(Format("%s failed (code %d): %s", command.CommandLine(), code, Trim(output)));
  }
}

/// A file that a server made may be out of this process's reach to read: the server then answers for it, as it does
/// for the database.
void syncFile(const fs::path& path, bool madeByAServer = false) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0 && errno == EACCES && madeByAServer) return;
  const bool synced = file >= 0 && fsync(file) == 0;
  const int error = errno;
  if (file >= 0) close(file);
  if (!synced) throw Exception(Format("cannot write %s through to the disk: %s", path.string(), std::strerror(error)));
}

/// "firebird:firebird 0640": the owner, group and mode of a file, as `ls` would name them.
std::string rightsText(const struct stat& file) {
  const passwd* user = getpwuid(file.st_uid);
  const group* team = getgrgid(file.st_gid);
  return Format("%s:%s %04o", user != nullptr ? std::string(user->pw_name) : std::to_string(file.st_uid),
                team != nullptr ? std::string(team->gr_name) : std::to_string(file.st_gid), file.st_mode & 07777);
}

/// Gives the copy the owner, group and mode of the database's file, so that whoever opened the database (a server
/// running as its own user, the application's user) opens the copy too. Says how the copy is where it could not give
/// them all ("is root:root 0660, and ..."), or nothing.
std::string giveRightsOf(const fs::path& database, const fs::path& copy) {
  struct stat original {};
  struct stat made {};
  if (stat(database.c_str(), &original) != 0 || stat(copy.c_str(), &made) != 0)
    return Format("cannot read the owner and mode of the files: %s", std::strerror(errno));
  const mode_t mode = original.st_mode & 07777;
  // The owner first: a change of owner may take bits off the mode, which is then given again.
  const bool owned = made.st_uid == original.st_uid && made.st_gid == original.st_gid;
  const bool given = (owned || chown(copy.c_str(), original.st_uid, original.st_gid) == 0) &&
                     ((owned && (made.st_mode & 07777) == mode) || chmod(copy.c_str(), mode) == 0);
  if (given) return {};
  return Format("is %s, and this runner cannot make it %s as the database is (%s)", rightsText(made),
                rightsText(original), std::strerror(errno));
}

/// Takes away what the copy made, also on its way out with an error.
class MadeFiles {
 public:
  explicit MadeFiles(const CopyFiles& files) : files_(files) {}
  MadeFiles(const MadeFiles&) = delete;
  MadeFiles& operator=(const MadeFiles&) = delete;
  ~MadeFiles() {
    std::error_code ignored;
    fs::remove(files_.backup, ignored);
    fs::remove(files_.note, ignored);
    if (!placed) fs::remove(files_.copy, ignored);
    if (!lockFolder.empty()) fs::remove_all(lockFolder, ignored);
  }
  bool placed = false;
  fs::path lockFolder;

 private:
  const CopyFiles& files_;
};

}  // namespace

bool loopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

std::string backupAndRestore(const TnConnectionParams& params, const Names& unfinishedDrops) {
  const std::string database = dialect().databaseName(params);
  const std::string login = Format("-user %s", dialect().userName(params));
  std::string drops;
  for (const Name& table : unfinishedDrops) drops += Format("drop table %s; ", table);
  return Format(
      "with no one connected, back the database up and restore it%s:\n"
      "    gbak -b -g%s %s %s upgrade.fbk\n"
      "    gbak -c %s upgrade.fbk %s.restored\n"
      "%s"
      "  then put the restored file in the place of the database, and upgrade again",
      params.host.empty() ? "" : " (ISC_PASSWORD gives the tools the password)",
      unfinishedDrops.empty() ? "" : Format(" -skip_data '%s'", namesPattern(unfinishedDrops)), login, database, login,
      database,
      drops.empty() ? "" : Format("    echo '%scommit;' | isql-fb -q %s %s.restored\n", drops, login, database));
}

void copyInPlace(TnSQLConnection& connection, const Names& unfinishedDrops, const std::string& why) {
  const TnConnectionParams params = connection.Settings();
  const auto cannot = [&](const std::string& reason) {
    return Exception(
        Format("only a copy of the database through gbak mends %s, and this runner cannot make it: %s. "
               "The upgrade has changed nothing; %s",
               why, reason, backupAndRestore(params, unfinishedDrops)));
  };
  std::string unreachable;
  const auto file = fileInReach(connection, unreachable);
  if (!file) throw cannot(unreachable);
  if (const auto lack = lackOfRoom(*file)) throw cannot(*lack);
  const CopyFiles files = copyFilesOf(*file);
  const auto expected = contentsOf(connection, unfinishedDrops);
  const std::string owner = ownerOf(connection);
  const std::string settings = settingsOf(connection);
  std::string ownedBy;

  std::cout << "Copying the database through gbak into " << files.copy.string() << ", to mend " << why << "..."
            << std::endl;
  MadeFiles made(files);
  if (params.host.empty()) {
    std::string folder = fs::temp_directory_path() / Format("dbmig-locks-%d-copy-XXXXXX", getpid());
    if (mkdtemp(folder.data()) == nullptr) throw cannot(Format("cannot make a folder: %s", std::strerror(errno)));
    made.lockFolder = folder;
  }
  connection.Close();
  TnConnectionParams ofCopy = params;
  ofCopy.database = files.copy.string();
  try {
    std::vector<std::string> backup{"-b", "-g"};
    if (!unfinishedDrops.empty()) backup.insert(backup.end(), {"-skip_data", namesPattern(unfinishedDrops)});
    backup.insert(backup.end(), {files.database.string(), files.backup.string()});
    runBackupTool(params, backup, made.lockFolder);
    // The embedded engine makes the copy its owner's; a server's service manager, the runner's user's.
    runBackupTool(params, {"-c", files.backup.string(), files.copy.string()}, made.lockFolder,
                  params.host.empty() ? owner : std::string());
    fs::remove(files.backup);

    TnSQLConnection copy(serverOf(TTipoCon::Firebird), ofCopy);
    copy.Open();
    for (const Name& table : unfinishedDrops) copy.ExecuteDirect("drop table " + quoted(table));
    const Names hollow = hollowTables(copy);
    if (!hollow.empty()) throw Exception("the copy lists tables without pages: " + Join(hollow, ", "));
    if (const auto id = orphanRelationId(copy)) throw Exception(Format("the copy has pages of relation id %d", *id));
    if (const std::string differ = differences(expected, contentsOf(copy, {})); !differ.empty())
      throw Exception("the copy differs from the database: " + differ);
    if (const std::string copied = settingsOf(copy); copied != settings)
      throw Exception(Format("the copy has %s, and the database %s", copied, settings));
    if (const std::string copyOwner = ownerOf(copy); copyOwner != owner) {
      ownedBy = Format(
          " The copy is owned by %s instead of %s, who owned the database: a server restores a copy as the "
          "user that makes it, and the rights that %s gave are now the owner's own.",
          copyOwner, owner, copyOwner);
    }
    copy.Close();
    // A file that the embedded engine made is the runner's: one that only its owner may open is of no use in the
    // database's place. A server can open what its service manager made, so there the run goes on, and says so.
    if (const std::string rights = giveRightsOf(files.database, files.copy); !rights.empty()) {
      if (params.host.empty()) throw Exception("the copy " + rights);
      ownedBy += " The copy " + rights + ".";
    }
    syncFile(files.copy, !params.host.empty());
  } catch (const std::exception& error) {
    // The original is as it was: the runner goes back to it to end the run.
    connection.Open();
    throw cannot(error.what());
  }

  // No one may have come in meanwhile, whose changes would go to the original.
  connection.Open();
  if (!connection.Query(dialect().otherSessionsQuery()).IsEmpty())
    throw cannot("another session connected to the database while the copy was made");
  connection.Close();
  // The original stays under its own name until the copy takes it over in one rename: a kill leaves one or the
  // other in the database's place, never neither.
  const fs::path kept = keptName(files.database);
  try {
    writeNote(files.note, kept);
  } catch (const std::exception& error) {
    connection.Open();
    throw cannot(error.what());
  }
  if (link(files.database.c_str(), kept.c_str()) != 0) {
    const int error = errno;
    connection.Open();
    throw cannot(Format("cannot keep the original as %s: %s", kept.string(), std::strerror(error)));
  }
  if (rename(files.copy.c_str(), files.database.c_str()) != 0) {
    const int error = errno;
    unlink(kept.c_str());
    connection.Open();
    throw cannot(Format("cannot put the copy in the place of the database: %s", std::strerror(error)));
  }
  made.placed = true;
  syncFile(files.database.parent_path());
  connection.Open();
  std::cout << "Copied the database through gbak to mend " << why << ", and put the copy in its place; the original "
            << "is kept as " << kept.string() << '.' << ownedBy << std::endl;
}

void awaitBackupsOfCutOffCopies(TnSQLConnection& connection) {
  constexpr auto longest = std::chrono::minutes(3);
  if (connection.Settings().host.empty()) return;
  std::string unreachable;
  const auto file = fileInReach(connection, unreachable);
  if (!file) return;
  std::vector<std::string> backups;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(file->parent_path(), error)) {
    const auto run = runOfBackup(*file, entry.path().filename().string());
    if (run && kill(*run, 0) != 0 && errno == ESRCH) backups.push_back(entry.path().string());
  }
  if (backups.empty()) return;
  // The service's session names neither a process nor a program.
  const auto backingUp = [&] {
    return !connection
                .Query(
                    "select 1 from mon$attachments where mon$system_flag = 0 and mon$attachment_id <> "
                    "current_connection and mon$remote_pid is null and mon$remote_process is null")
                .IsEmpty();
  };
  if (!backingUp()) return;
  std::cout << "The server's service manager still backs up the database for a copy that a run which was cut off "
               "began ("
            << Join(backups, ", ") << "); waiting for it to end..." << std::endl;
  for (const auto until = std::chrono::steady_clock::now() + longest; backingUp();) {
    // Past that, the check of other sessions names it, and says what to do.
    if (std::chrono::steady_clock::now() > until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  std::cout << "The backup ended." << std::endl;
}

std::vector<std::filesystem::path> halfMadeCopies(TnSQLConnection& connection) {
  std::vector<fs::path> left;
  std::string unreachable;
  const auto file = fileInReach(connection, unreachable);
  if (!file) return left;
  std::error_code error;
  // A kill between keeping the original and putting the copy in its place leaves the original under both names.
  fs::path stem = *file;
  stem.replace_extension();
  const std::string kept = stem.filename().string() + ".before-copy-";
  for (const fs::directory_entry& entry : fs::directory_iterator(file->parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (madeByACopy(*file, name) || (name.starts_with(kept) && fs::equivalent(entry.path(), *file, error)))
      left.push_back(entry.path());
  }
  return left;
}

std::optional<std::string> copyCutOffAfterItsPlacing(TnSQLConnection& connection) {
  std::string unreachable;
  const auto file = fileInReach(connection, unreachable);
  if (!file) return std::nullopt;
  const auto kept = keptOriginal(copyFilesOf(*file));
  if (!kept) return std::nullopt;
  return keptText(*kept);
}

std::vector<std::string> removeHalfMadeCopies(TnSQLConnection& connection) {
  std::vector<std::string> removed;
  for (const fs::path& left : halfMadeCopies(connection)) {
    std::error_code error;
    if (fs::remove(left, error)) removed.push_back("took away " + left.string() + ", left by a copy that was cut off");
  }
  std::string unreachable;
  const auto file = fileInReach(connection, unreachable);
  if (!file) return removed;
  const CopyFiles files = copyFilesOf(*file);
  if (const auto kept = keptOriginal(files)) removed.push_back(keptText(*kept));
  std::error_code error;
  fs::remove(files.note, error);
  return removed;
}

}  // namespace host::firebird
