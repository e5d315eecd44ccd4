#include <filesystem>
#include <system_error>

#include "host/text.h"
#include "servers/firebird/firebird.h"

namespace host::firebird {
namespace {

/// A key of 8192-byte pages holds about 2 KB; one of 4096-byte pages about half that, which some of the keys that the
/// releases create exceed.
constexpr std::int64_t smallestPage = 8192;

/// The tools' user option; the password comes from ISC_PASSWORD, so that it shows in no command line.
std::string userOption(const TnConnectionParams& params) { return Format("-user %s", dialect().userName(params)); }

std::string quotedPath(const std::string& path) {
  return path.find_first_of(" '\"") == std::string::npos ? path : '"' + path + '"';
}

std::optional<Dialect::Finding> pageSize(TnSQLConnection& connection) {
  const std::int64_t page =
      connection.Query("select mon$page_size as PAGE_SIZE from mon$database").First()["PAGE_SIZE"].AsInteger();
  if (page >= smallestPage) return {};
  const TnConnectionParams& params = connection.Settings();
  const std::string database = quotedPath(dialect().databaseName(params));
  return Dialect::Finding{
      true, Format("the database has pages of %d bytes, too small for keys that the releases create.\n"
                   "Copy it to a database with pages of 8192 bytes, and upgrade the copy:\n"
                   "  gbak -b %s %s copy.fbk\n"
                   "  gbak -c -page_size 8192 %s copy.fbk NEW.fdb\n"
                   "(on a server, with the password in ISC_PASSWORD; NEW.fdb where the database should be)",
                   page, userOption(params), database, userOption(params))};
}

// Others' attachments are in sight of SYSDBA, the database's owner and a session in the administrator role alone; the
// runner connects in no role, where a user granted that role is like any other. A stop would refuse every upgrade by
// such a user: what goes unchecked is told, and the upgrade goes on.
std::optional<Dialect::Finding> sessionsInSight(TnSQLConnection& connection) {
  const TnClientDataSet user = connection.Query(
      Format("select trim(current_user) as NAME, (select trim(rdb$owner_name) from rdb$relations where "
             "rdb$relation_name = 'RDB$DATABASE') as OWNER from rdb$database where not %s",
             administers));
  if (user.IsEmpty()) return {};
  const std::string name = user.First()["NAME"].AsString();
  const std::string owner = user.First()["OWNER"].AsString();
  return Dialect::Finding{
      false, Format("the user %0:s is neither SYSDBA nor the database's owner%1:s,\n"
                    "and the server shows it only its own sessions: those of every other user went unchecked, both\n"
                    "whether one is connected as the upgrade begins and whether one has written, in a transaction\n"
                    "still open, to a table that a release changes (or holds a statement prepared on it), which the\n"
                    "release would lose. Those of %0:s itself were checked. Make sure that no one else is connected\n"
                    "until the upgrade ends; or, to have them checked, upgrade as SYSDBA%2:s. A grant of the role\n"
                    "RDB$ADMIN does not do it: the upgrade connects in no role, and such a user sees only its own.",
                    name, owner == "SYSDBA" ? "" : " (" + owner + ")", owner == "SYSDBA" ? "" : ", as " + owner)};
}

// The server's own connection names its garbage collector only when it collects in the background.
std::optional<Dialect::Finding> garbageCollection(TnSQLConnection& connection) {
  if (connection.Settings().host.empty()) return {};
  if (connection.Query("select 1 from mon$attachments where mon$system_flag = 1 and mon$user = 'Garbage Collector'")
          .IsEmpty())
    return {};
  return Dialect::Finding{
      false,
      "the server collects garbage in the background, which was seen to hang Firebird 3 when a large table is\n"
      "dropped. For the upgrade, set GCPolicy = cooperative for this database in the server's databases.conf\n"
      "(or in firebird.conf), and restart the server."};
}

/// A file that fills up stops a release midway. Old row versions stay until the end of the upgrade, so a release that
/// rewrites a large table may need about as much room again. Only an embedded database's file is in sight.
std::optional<Dialect::Finding> freeSpace(TnSQLConnection& connection) {
  const TnConnectionParams& params = connection.Settings();
  if (!params.host.empty()) return {};
  const std::filesystem::path file = std::filesystem::absolute(params.database);
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  const auto space = std::filesystem::space(file.parent_path(), error);
  if (error || space.available >= size) return {};
  constexpr std::uintmax_t megabyte = std::uintmax_t{1024} * 1024;
  return Dialect::Finding{
      true, Format("the database takes %d MB, and its file system has %d MB free: it needs at least "
                   "as much free as the database takes.\nFree room there, or move the file.",
                   static_cast<std::int64_t>(size / megabyte), static_cast<std::int64_t>(space.available / megabyte))};
}

/// A restore with -i leaves the indices inactive, and those of keys stay so until they are activated: the keys are not
/// checked, and a release that makes a foreign key onto such a table fails midway. Foreign keys are activated after the
/// keys that they refer to.
std::optional<Dialect::Finding> inactiveKeys(TnSQLConnection& connection) {
  constexpr std::string_view inactive =
      "select trim(i.rdb$index_name) from rdb$indices i join rdb$relation_constraints c "
      "on c.rdb$index_name = i.rdb$index_name where i.rdb$index_inactive = 1 "
      "order by iif(c.rdb$constraint_type = 'FOREIGN KEY', 1, 0), i.rdb$index_name";
  std::vector<std::string> names;
  for (const Registro& index : connection.Query(Format("select NAME from (%s) as k (NAME)", inactive))) {
    names.push_back(index["NAME"].AsString());
  }
  if (names.empty()) return {};
  constexpr std::size_t shown = 5;
  const std::size_t count = names.size();
  if (count > shown) {
    names.resize(shown);
    names.push_back(Format("%d more", static_cast<int>(count - shown)));
  }
  return Dialect::Finding{
      true,
      Format("%d keys of the database are inactive, as a restore with -i leaves them: their rows are not checked,\n"
             "and releases that rely on them fail (%s).\n"
             "Activate them in isql, with no one else connected:\n"
             "  set term ^;\n"
             "  execute block as declare name varchar(63); begin\n"
             "    for %s\n"
             "    into name do execute statement 'alter index ' || name || ' active';\n"
             "  end^\n"
             "  commit^",
             static_cast<int>(count), Join(names, ", "), inactive)};
}

}  // namespace

std::vector<Dialect::Finding> upgradeFindings(TnSQLConnection& connection) {
  std::vector<Dialect::Finding> findings;
  for (const auto check : {sessionsInSight, pageSize, inactiveKeys, garbageCollection, freeSpace}) {
    if (auto finding = check(connection)) findings.push_back(std::move(*finding));
  }
  return findings;
}

std::string damageAdvice(std::string_view error, const TnConnectionParams& params) {
  const auto says = [&](std::string_view sign) { return error.find(sign) != std::string_view::npos; };
  if (says("no permission for read-write access")) {
    // Also to read: the engine writes the header of every database that is not marked read-only.
    return Format(
        "Firebird opens a database only where it may write its file, unless the database is marked read-only. To "
        "read it as it is, someone who may write the file marks it so:\n  gfix -mode read_only %s %s",
        userOption(params), quotedPath(dialect().databaseName(params)));
  }
  constexpr std::array signs{"internal Firebird consistency check", "database file appears corrupt",
                             "database file appears damaged",       "DB appears damaged",
                             "is of wrong type (expected",          "checksum error"};
  // A scribbled page header may have the bit of an encrypted page set; the database may also really be encrypted.
  const bool encrypted = says("page appears encrypted");
  if (!encrypted && std::ranges::none_of(signs, says)) return {};
  const std::string database = quotedPath(dialect().databaseName(params));
  const std::string user = userOption(params);
  return Format(
      "The database file is damaged%s, and upgrading it again will fail again. With no one connected, check it:\n"
      "  gfix -v -full %s %s\n"
      "Then keep a copy of the damaged file, and copy what can be read into a new one:\n"
      "  gfix -mend %s %s\n"
      "  gbak -b -g -ig %s %s mended.fbk\n"
      "  gbak -c %s mended.fbk NEW.fdb\n"
      "Rows on damaged pages may be lost: compare the new database with the last good backup before you upgrade it.\n"
      "Where gfix or gbak fail too, upgrade the last good backup instead (on a server, with the password in "
      "ISC_PASSWORD).",
      encrypted ? " (unless it is encrypted, and this Firebird lacks the plug-in that decrypts it)" : "", user,
      database, user, database, user, database, user);
}

}  // namespace host::firebird
