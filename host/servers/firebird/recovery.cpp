#include "servers/firebird/recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/text.h"
#include "servers/firebird/copy.h"
#include "servers/firebird/firebird.h"

namespace host::firebird {
namespace {

/// Taken for a moment to clear a relation id, and dropped at once.
constexpr std::string_view stopgap = "DBMIG_REPARO";

/// An engine that dies while it creates a table has already written the pages of the new relation under its id, in
/// the system transaction, which nothing rolls back. The relation itself is rolled back, so the id is offered again,
/// and every later table that takes it fails to create its first index. A table without indices takes the id and its
/// pages anyway, and dropping it frees both.
constexpr std::string_view orphanIdQuery =
    "select d.rdb$relation_id as ID from rdb$database d "
    "where exists (select 1 from rdb$pages p where p.rdb$relation_id = d.rdb$relation_id) "
    "and not exists (select 1 from rdb$relations r where r.rdb$relation_id = d.rdb$relation_id)";

bool tableExists(TnSQLConnection& connection, std::string_view table) {
  return !connection.Query(Format("select 1 from rdb$relations where rdb$relation_name = '%s'", table)).IsEmpty();
}

bool stopgapExists(TnSQLConnection& connection) { return tableExists(connection, stopgap); }

/// Drops the stopgap, and gives what that mended beyond the drop. A run killed while the engine made the stopgap over
/// the pages of a relation id may leave it listed over pages that were never written, which the engine can neither
/// read nor free: the stopgap never holds a row, so a copy through gbak without its rows, in which it is dropped,
/// leaves nothing of it.
std::string dropStopgap(TnSQLConnection& connection) {
  try {
    connection.ExecuteDirect(Format("drop table %s", stopgap));
    return {};
  } catch (const EDatabaseError& error) {
    if (damageAdvice(error.what(), connection.Settings()).empty()) throw;
  }
  const std::string left = Format("the runner's own table %s, which a kill left over pages never written", stopgap);
  copyInPlace(connection, {Name(stopgap)}, left);
  return "dropped " + left + ", in a copy of the database";
}

/// An engine that dies while it drops a table has already freed the table's pages, and the pages' rows, in the system
/// transaction, while the drop itself is rolled back. The table is still listed, and the engine can neither read it nor
/// drop it again.
/// The pages have no index, so each table and each page is read once, and grouped by the relation's id: asking for
/// each table's pages read all of them again for every table. A table without pages has only its own row in its group.
constexpr std::string_view hollowTablesQuery =
    "select trim(max(NAME)) as NAME from ("
    "select r.rdb$relation_id as ID, r.rdb$relation_name as NAME, 0 as HAS_PAGES from rdb$relations r "
    "where r.rdb$system_flag = 0 and r.rdb$view_blr is null and r.rdb$external_file is null "
    "and coalesce(r.rdb$relation_type, 0) = 0 "
    "union all select p.rdb$relation_id, null, 1 from rdb$pages p where p.rdb$page_type = 4) as t "
    "group by ID having max(HAS_PAGES) = 0 and max(NAME) is not null order by 1";

/// What the mark of an embedded engine's crash says of the database as it is now.
struct EngineCrash {
  enum class State {
    /// The database is the file the engine crashed on, and only a copy through gbak mends it.
    ToCopy,
    /// The database was copied since, by a run cut off before it took the mark away or by hand.
    Copied,
    /// The engine crashed on this file again, in a run that had found the mark: before it copied the database, or on
    /// the copy that it made. A copy through this runner does not get through.
    CrashedAgain,
  };
  State state = State::ToCopy;
  std::string step;         ///< Of the first crash.
  std::string again;        ///< Of the crash after it.
  bool copyCutOff = false;  ///< A run began to copy this file for it, and was cut off.
  bool onTheCopy = false;   ///< The file is the copy that a run made for the crash.
};

/// The crash that the mark beside the file `database` tells of.
std::optional<EngineCrash> engineCrashOf(const std::string& database) {
  std::ifstream mark(engineCrashMark(database));
  if (!mark) return std::nullopt;
  const std::string current = fileIdentity(database);
  EngineCrash crash;
  bool first = true;
  bool known = false;  ///< Whether an entry names the file it was of.
  bool ofThisFile = false;
  for (std::string line; std::getline(mark, line);) {
    if (line.empty()) continue;
    const std::vector<std::string> words = Split(line, ' ');
    const std::string& kind = words[0];
    if ((kind != "crash" && kind != "again" && kind != "copy" && kind != "copied") || words.size() < 2) {
      // An earlier build's mark, of the file as it is.
      if (first) crash.step = line;
      first = false;
      continue;
    }
    const std::string& file = words[1];
    const std::size_t stepAt = kind.size() + file.size() + 2;
    const std::string step = line.size() > stepAt ? line.substr(stepAt) : std::string();
    const bool here = file == "-" || file == current;
    known = known || file != "-";
    ofThisFile = ofThisFile || (file != "-" && file == current);
    if (first && kind != "copy" && kind != "copied") crash.step = step;
    first = false;
    if (!here) continue;
    if (kind == "again" && crash.state != EngineCrash::State::CrashedAgain) {
      crash.state = EngineCrash::State::CrashedAgain;
      crash.again = step;
    }
    if (kind == "copy") crash.copyCutOff = true;
    if (kind == "copied" && file != "-") crash.onTheCopy = true;
  }
  // The copy, made in a run that has not ended yet or that was cut off, and on which the engine did not crash.
  if ((known && !ofThisFile) || (crash.onTheCopy && crash.state != EngineCrash::State::CrashedAgain))
    crash.state = EngineCrash::State::Copied;
  return crash;
}

/// The crash that the mark beside the database tells of; none on a server, whose engine is not the runner's.
std::optional<EngineCrash> engineCrash(TnSQLConnection& connection) {
  const TnConnectionParams& params = connection.Settings();
  if (!params.host.empty()) return std::nullopt;
  return engineCrashOf(params.database);
}

std::string engineCrashText(const std::string& step) {
  return Format("a crash of the database engine in the last run%s", step.empty() ? "" : " during " + step);
}

std::string crashedAgainText(const EngineCrash& crash) {
  return Format(
      "%s, and again in a run after it, %s%s", engineCrashText(crash.step),
      crash.onTheCopy ? "on the copy through gbak that it had made for it" : "before it had copied the database",
      crash.again.empty() ? "" : " (during " + crash.again + ")");
}

/// The database that this run copied for a crash of its engine, whose mark stays until the run ends: a crash on the
/// copy meanwhile is one on the copy, which the next run does not copy again.
std::string copiedThisRun;

/// A run that ends without a crash takes the mark away: the copy went through.
void removeTheMarkOfTheCopy() {
  if (const auto crash = engineCrashOf(copiedThisRun); crash && crash->state == EngineCrash::State::Copied) {
    std::error_code ignored;
    std::filesystem::remove(engineCrashMark(copiedThisRun), ignored);
  }
}

/// Writes the mark anew, in one rename: a kill leaves the old mark or the new one.
void writeMark(const std::string& database, const std::string& text) {
  const std::filesystem::path mark = engineCrashMark(database);
  std::filesystem::path written = mark;
  written += ".new";
  {
    std::ofstream file(written, std::ios::trunc);
    file << text;
    file.flush();
    if (!file) throw Exception(Format("cannot write %s", written.string()));
  }
  std::filesystem::rename(written, mark);
}

std::string markText(const std::string& database) {
  std::ifstream mark(engineCrashMark(database));
  return {std::istreambuf_iterator<char>(mark), {}};
}

}  // namespace

std::filesystem::path engineCrashMark(const std::string& file) {
  std::filesystem::path mark = file;
  mark.replace_extension(".dbmig-crash");
  return mark;
}

std::string fileIdentity(const std::string& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return "-";
  // The node alone: the number of the device may change when the computer starts again.
  return Format("%d", static_cast<std::uint64_t>(status.st_ino));
}

std::optional<std::int64_t> orphanRelationId(TnSQLConnection& connection) {
  for (const Registro& row : connection.Query(orphanIdQuery)) return row["ID"].AsInteger();
  return std::nullopt;
}

Names hollowTables(TnSQLConnection& connection) {
  Names hollow;
  for (const Registro& row : connection.Query(hollowTablesQuery)) hollow.push_back(row["NAME"].AsString());
  return hollow;
}

std::vector<std::string> crashLeftovers(TnSQLConnection& connection) {
  std::vector<std::string> found;
  if (const auto crash = engineCrash(connection)) {
    switch (crash->state) {
      case EngineCrash::State::ToCopy:
        found.push_back(engineCrashText(crash->step) + ": the upgrade copies the database through gbak" +
                        (crash->copyCutOff ? " (the copy that a run began for it was cut off)" : ""));
        break;
      case EngineCrash::State::Copied:
        found.push_back(Format("the mark of %s, which the database was copied after: the upgrade takes it away",
                               engineCrashText(crash->step)));
        break;
      case EngineCrash::State::CrashedAgain:
        found.push_back(crashedAgainText(*crash) +
                        ": a copy by this runner does not get through, and the upgrade stops with the commands to "
                        "copy it by hand");
        break;
    }
  }
  const Names hollow = hollowTables(connection);
  for (const Name& table : hollow) {
    found.push_back(table == stopgap
                        ? Format("the drop of the runner's own table %s, which a kill cut off", stopgap)
                        : Format("the table %s, whose drop a kill cut off: the upgrade copies the database without it "
                                 "through gbak",
                                 table));
  }
  if (std::ranges::find(hollow, stopgap) == hollow.end() && stopgapExists(connection))
    found.push_back(Format("the runner's own table %s, left by a mend that was cut off", stopgap));
  if (tableExists(connection, "DBMIG_PROVA_INDICE"))
    found.push_back("the runner's own table DBMIG_PROVA_INDICE, left by a check of an index that was cut off");
  if (const auto id = orphanRelationId(connection))
    found.push_back(Format("relation id %d, which pages of a table never created hold", *id));
  for (const auto& left : halfMadeCopies(connection))
    found.push_back(Format("%s, left by a copy of the database that was cut off", left.string()));
  if (const auto placed = copyCutOffAfterItsPlacing(connection)) found.push_back(*placed);
  return found;
}

std::vector<std::string> mendCrashLeftovers(TnSQLConnection& connection) {
  std::vector<std::string> mended = removeHalfMadeCopies(connection);
  // An engine that crashes, unlike one that is killed, may have written a page only in part or from a state of its
  // own that was already wrong, past what the checks below can see: the copy writes every table and record anew, and
  // checks that it holds what the database did.
  // Each crash is copied for once: a run that crashes again before the copy is in place would crash so every time.
  if (const auto crash = engineCrash(connection)) {
    const std::string database = connection.Settings().database;
    const std::string why = engineCrashText(crash->step);
    // A write of the mark that a kill cut off leaves its new text beside it; the mark itself is whole.
    std::filesystem::path cutOffWrite = engineCrashMark(database);
    cutOffWrite += ".new";
    std::error_code ignored;
    std::filesystem::remove(cutOffWrite, ignored);
    bool keep = false;
    switch (crash->state) {
      case EngineCrash::State::CrashedAgain:
        throw Exception(Format(
            "only a copy of the database through gbak mends %s, and this runner cannot make it. "
            "The upgrade has changed nothing; %s\n"
            "  the mark of the crash, %s, goes by itself once another file is in the database's "
            "place (as mv puts it); after a copy over the file itself, remove it",
            crashedAgainText(*crash), backupAndRestore(connection.Settings()), engineCrashMark(database).string()));
      case EngineCrash::State::Copied:
        mended.push_back(Format("took away the mark of %s, which the database was copied after", why));
        break;
      case EngineCrash::State::ToCopy: {
        const std::string before = markText(database);
        const std::string cutOff = before + "\ncopy " + fileIdentity(database) + "\n";
        writeMark(database, cutOff);
        const Names hollow = hollowTables(connection);
        try {
          copyInPlace(connection, hollow.size() == 1 ? hollow : Names{}, why);
        } catch (const std::exception&) {
          // Refused before anything changed, with the commands: no copy was cut off.
          writeMark(database, before);
          throw;
        }
        mended.push_back("copied the database through gbak after " + why +
                         (crash->copyCutOff ? ", the copy that the last run began for it having been cut off" : ""));
        // The mark stays, telling the copy, until the run ends: should the engine crash on the copy as well, the
        // next run stops with the commands instead of copying again, and crashing again, once each run.
        if (const std::string copy = fileIdentity(database); copy != "-") {
          writeMark(database, cutOff + "copied " + copy + "\n");
          if (copiedThisRun.empty()) std::atexit(removeTheMarkOfTheCopy);
          copiedThisRun = database;
          keep = true;
        }
        break;
      }
    }
    if (!keep) std::filesystem::remove(engineCrashMark(database));
  }
  Names hollow = hollowTables(connection);
  // The stopgap never holds a row and has no index: a drop that a kill cut off leaves nothing of it that another
  // drop, in a new attachment, cannot finish.
  if (std::ranges::find(hollow, stopgap) != hollow.end()) {
    connection.ExecuteDirect(Format("drop table %s", stopgap));
    mended.push_back(Format("finished the drop of the runner's own table %s", stopgap));
    hollow = hollowTables(connection);
  }
  // A kill cuts off one drop; many tables without their pages are damage, which a copy of the tables does not mend.
  if (hollow.size() > 1) {
    throw Exception(
        Format("the database file appears damaged: %d tables are listed without the pages of their rows (%s)",
               hollow.size(), Join(hollow, ", ")));
  }
  // The engine still lists the table and can neither read it nor finish the drop; a copy leaves it out.
  if (!hollow.empty()) {
    copyInPlace(connection, hollow, Format("the drop of %s that a kill of the engine cut off", Join(hollow, ", ")));
    mended.push_back(Format("finished the drop of %s in a copy of the database", Join(hollow, ", ")));
  }

  // A run that died while it mended leaves the stopgap, which goes like any table.
  if (stopgapExists(connection)) {
    if (std::string copied = dropStopgap(connection); !copied.empty()) mended.push_back(std::move(copied));
  }
  // So does the table that tries an index at a new width before a retype.
  if (tableExists(connection, "DBMIG_PROVA_INDICE")) connection.ExecuteDirect("drop table DBMIG_PROVA_INDICE");

  // Each round frees one id; more than a few would be a sign of damage that this does not understand.
  constexpr int rounds = 16;
  for (int round = 0; const auto id = orphanRelationId(connection); ++round) {
    if (round == rounds) {
      throw Exception(Format("relation id %d still holds pages of a table that does not exist; %s", *id,
                             backupAndRestore(connection.Settings())));
    }
    try {
      connection.ExecuteDirect(Format("create table %s (X integer)", stopgap));
      if (std::string copied = dropStopgap(connection); !copied.empty()) {
        mended.push_back(std::move(copied));
        break;
      }
    } catch (const EDatabaseError& error) {
      // A copy through the backup tool writes the relations anew, and leaves the pages of none behind.
      copyInPlace(connection, {},
                  Format("the pages of a table that does not exist under relation id %d, which cannot be freed (%s)",
                         *id, error.what()));
      mended.push_back(Format("left the pages of relation id %d behind in a copy of the database", *id));
      break;
    }
    mended.push_back(Format("freed relation id %d, which pages of a table never created held", *id));
  }
  // A killed commit also leaves versions of the catalogue's rows that no one will see, whose entries in the
  // catalogue's indices the engine's own check calls errors until the rows are read and the engine collects them. A
  // run killed while it collected them leaves the rest to the next, so each run reads the catalogue, which is quick.
  for (const std::string_view catalogue :
       {"rdb$relations", "rdb$relation_fields", "rdb$fields", "rdb$indices", "rdb$index_segments",
        "rdb$relation_constraints", "rdb$formats", "rdb$security_classes", "rdb$user_privileges", "rdb$pages",
        "rdb$dependencies"}) {
    connection.Query(Format("select count(*) as N from %s", catalogue));
  }
  return mended;
}

}  // namespace host::firebird

namespace host::firebird {

std::vector<std::string> remakeTablesMadeInAnotherCharacterSet(TnSQLConnection& connection, const Names& tables) {
  if (tables.empty()) return {};
  const auto quotedName = [](const std::string& name) { return "\"" + StringReplace(name, "\"", "\"\"") + "\""; };
  std::vector<std::string> listed;
  for (const Name& table : tables) listed.push_back(Format("'%s'", StringReplace(table, "'", "''")));
  // The texts of a table that an earlier build made took the database's default character set, which the
  // application's keys do not meet where it is another than theirs.
  const auto found = connection.Query(Format(
      "select trim(rf.rdb$relation_name) as TABLE_NAME, list(distinct trim(cs.rdb$character_set_name), ', ') as SETS "
      "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source join "
      "rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id where rf.rdb$relation_name in (%s) "
      "and (f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1)) and "
      "cs.rdb$character_set_name <> 'UTF8' group by rf.rdb$relation_name order by 1",
      Join(listed, ", ")));
  std::vector<std::string> mended;
  std::vector<std::string> held;
  for (const Registro& row : found) {
    const std::string table = row["TABLE_NAME"].AsString();
    const std::string sets = row["SETS"].AsString();
    const std::int64_t rows =
        connection.Query(Format("select count(*) as N from %s", quotedName(table))).First()["N"].AsInteger();
    if (rows > 0) {
      held.push_back(Format("%s, with %d row(s) in texts of %s", table, rows, sets));
      continue;
    }
    connection.ExecuteDirect(Format("drop table %s", quotedName(table)));
    mended.push_back(
        Format("dropped the empty table %s, made with texts of %s by the run that was cut off, for the "
               "release to make it again in UTF8",
               table, sets));
  }
  if (!held.empty()) {
    throw Exception(Format(
        "the release that was cut off had made tables whose texts took the database's default character set, which "
        "its keys do not meet: %s. Keep their rows elsewhere and empty them: the release then makes them again in "
        "UTF8; once it has finished, put the rows back",
        Join(held, "; ")));
  }
  return mended;
}

}  // namespace host::firebird
