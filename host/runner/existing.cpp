// A database that the application made, and not the runner, is taken in at the release that the user names. What that
// release has is learnt from the chain itself: it runs on an empty model, and the model's tables and columns at that
// release, and after it, are compared with the database's.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

#include "conversion/codes_taken.h"
#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/current_connection.h"
#include "data/statement.h"
#include "host/sql.h"
#include "host/text.h"
#include "platform/notices.h"
#include "runner/commands.h"
#include "runner/preflight.h"
#include "runner/recovery.h"
#include "runner/release_record.h"
#include "servers/firebird/firebird.h"
#include "servers/server.h"

namespace host {
namespace {

namespace fs = std::filesystem;

/// Each table with its columns.
using Shape = std::map<Name, std::set<Name>>;

/// Each table with its columns, and with those of them that take no null, from one reading of the catalogue.
struct Columns {
  Shape all;
  Shape notNull;
};

/// The runner's own tables are no part of a release.
Columns columnsOf(TnSQLConnection& connection) {
  const Catalog catalog(connection);
  Columns columns;
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    if (table.starts_with("DBMIG_")) continue;
    auto& all = columns.all[table];
    auto& notNull = columns.notNull[table];
    for (const Column& column : catalog.columns(table)) {
      all.insert(column.name);
      if (column.notNull) notNull.insert(column.name);
    }
  }
  return columns;
}

/// What `later` has and `at` has not.
Shape added(const Shape& at, const Shape& later) {
  Shape more;
  for (const auto& [table, columns] : later) {
    const auto found = at.find(table);
    if (found == at.end()) {
      more[table];
      continue;
    }
    for (const Name& column : columns) {
      if (!found->second.contains(column)) more[table].insert(column);
    }
  }
  return more;
}

/// An empty database for the model, which goes with the object. The chain changes some tables on one kind of server
/// alone, so it is of the database's own kind: for Firebird an embedded file, which needs no server; otherwise a
/// database beside it on its server.
class ModelDatabase {
 public:
  explicit ModelDatabase(const Address& address) : server_(serverOf(address.kind)), params_(address.params) {
    if (address.kind == TTipoCon::Firebird) {
      removeLeftOverFolders();
      std::string folder = (fs::temp_directory_path() / (std::string(folderPrefix) + "XXXXXX")).string();
      if (mkdtemp(folder.data()) == nullptr)
        throw Exception(Format("cannot create a folder for the model: %s", std::strerror(errno)));
      folder_ = folder;
      // Held while the model is in use: a folder whose lock no one holds is the leftover of a killed comparison.
      lock_ = open((folder_ / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0)
        throw Exception(Format("cannot lock the folder of the model: %s", std::strerror(errno)));
      params_ = {.database = (folder_ / "model.fdb").string()};
      firebird::createDatabase(params_, /*durable=*/false);
      return;
    }
    constexpr std::string_view prefix = "dbmig_modelo_";
    const std::string name = Format("%s%d", prefix, static_cast<int>(getpid()));
    const std::string create = server_.dialect->createDatabase(name);
    if (create.empty()) throw Exception("this kind of server cannot hold the model that the database is compared with");
    try {
      // Named as the runner's, so that a run after a kill waits for the server to let a killed runner's link go.
      const auto link = server_.connect(address.params);
      server_.dialect->nameRunnerLink(*link);
      dropLeftOver(*link, prefix);
      dropRecordedLeftOvers(*link, address.params);
      record(address.params, name);
      link->execute(create, false);
      // Cut off between the two, the model stays unmarked and is left over: better than dropping a database that
      // may be the customer's.
      try {
        if (const std::string mark = server_.dialect->markModel(name); !mark.empty()) link->execute(mark, false);
      } catch (const EDatabaseError&) {
        link->execute(server_.dialect->dropDatabase(name), false);
        throw;
      }
    } catch (const EDatabaseError& error) {
      throw Exception(
          Format("the database is compared with a model of the release, made in a database of its own on "
                 "the same server, which the user cannot create: %s\n"
                 "Let the user create databases (alter role %s createdb), or take the database in as one who may.",
                 error.what(), server_.dialect->userName(address.params)));
    }
    params_.database = name;
    drop_ = server_.dialect->dropDatabase(name);
    dropFrom_ = address.params;
  }
  ModelDatabase(const ModelDatabase&) = delete;
  ModelDatabase& operator=(const ModelDatabase&) = delete;
  ~ModelDatabase() {
    try {
      if (!drop_.empty()) {
        const auto link = server_.connect(dropFrom_);
        server_.dialect->nameRunnerLink(*link);
        link->execute(drop_, false);
        dropped_ = true;
      }
    } catch (const std::exception& error) {
      std::cerr << "dbmig: the model database " << params_.database << " is left over: " << error.what() << '\n';
    }
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    // A model left on the server keeps its record, for the next run to drop it.
    if (!record_.empty() && (drop_.empty() || dropped_)) fs::remove(record_, ignored);
    if (lock_ >= 0) close(lock_);
  }

  const Server& server() const { return server_; }
  const TnConnectionParams& params() const { return params_; }

 private:
  /// The models of comparisons that were killed midway, which no one uses. One that this user may not drop stays.
  void dropLeftOver(Driver& link, std::string_view prefix) const {
    for (const Registro& model : link.query(server_.dialect->unusedModelsQuery(prefix))) {
      try {
        link.execute(server_.dialect->dropDatabase(model["NAME"].AsString()), false);
      } catch (const EDatabaseError&) {
      }
    }
  }

  /// Where the model is on the server, and by which name, from before it is made until it is dropped: a run killed
  /// in between, before the model was marked or while the server still held its session, leaves the record, and the
  /// next run drops the model that it names. A record is held locked while its runner lives.
  static constexpr std::string_view recordPrefix = "dbmig-model-on-server-";

  static std::string serverText(const TnConnectionParams& params) {
    return Format("%s\t%d", params.host, static_cast<int>(params.port));
  }

  void record(const TnConnectionParams& params, const std::string& name) {
    record_ = fs::temp_directory_path() / Format("%s%d", recordPrefix, static_cast<int>(getpid()));
    lock_ = open(record_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) {
      throw Exception(Format("cannot make the record %s of the model: %s", record_.string(), std::strerror(errno)));
    }
    const std::string text = serverText(params) + '\t' + name + '\n';
    if (write(lock_, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || fsync(lock_) != 0)
      throw Exception(Format("cannot write the record %s of the model: %s", record_.string(), std::strerror(errno)));
  }

  /// The models that the records of killed runs name on this server, whatever their mark and their sessions: the
  /// runner that made them is gone. A record of a model on another server, or one that cannot be dropped, stays.
  void dropRecordedLeftOvers(Driver& link, const TnConnectionParams& params) const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
      if (!entry.path().filename().string().starts_with(recordPrefix)) continue;
      const int lock = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (lock < 0) continue;
      if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line);
        const auto fields = Split(line, '\t');
        bool gone = fields.size() != 3;
        if (!gone && serverText(params) == fields[0] + '\t' + fields[1]) {
          try {
            link.execute(server_.dialect->dropDatabase(fields[2]), false);
            gone = true;
          } catch (const EDatabaseError&) {
          }
        }
        std::error_code ignored;
        if (gone) fs::remove(entry.path(), ignored);
      }
      close(lock);
    }
  }

  static constexpr std::string_view folderPrefix = "dbmig-model-";
  static constexpr std::string_view lockName = "in-use.lock";

  /// The folders of comparisons that were killed midway. One without a lock may be in the hands of a runner that
  /// makes none, and stays.
  static void removeLeftOverFolders() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
      if (!entry.path().filename().string().starts_with(folderPrefix)) continue;
      const int lock = open((entry.path() / lockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
      if (lock < 0) continue;
      if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
      }
      close(lock);
    }
  }

  Server server_;
  TnConnectionParams params_;
  int lock_ = -1;
  fs::path folder_;
  std::string drop_;
  bool dropped_ = false;
  fs::path record_;
  TnConnectionParams dropFrom_;
};

/// A row of the model, by its primary key.
struct KeyedRow {
  Name table;
  Names fields;
  std::vector<Variant> values;

  std::string text() const {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < fields.size(); ++i) parts.push_back(Format("%s %s", fields[i], values[i]));
    return Format("%s (%s)", table, Join(parts, ", "));
  }
};
using KeyedRows = std::map<std::string, KeyedRow>;

/// Every keyed row of the model's tables.
KeyedRows keyedRows(TnSQLConnection& connection) {
  const Catalog catalog(connection);
  KeyedRows rows;
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    if (table.starts_with("DBMIG_")) continue;
    const auto key = catalog.primaryKey(table);
    if (!key) continue;
    for (const Registro& row : connection.Query(Format("select %s from %s", Join(key->fields, ", "), table))) {
      KeyedRow keyed{table, key->fields, {}};
      for (const Variant& value : row.Fields()) keyed.values.push_back(value);
      rows.emplace(keyed.text(), std::move(keyed));
    }
  }
  return rows;
}

/// Two releases whose schemas are the same: only the rows that the later one writes tell them apart.
struct Neighbours {
  Release earlier = 0;
  Release later = 0;
  std::vector<KeyedRow> written;  ///< The rows that `later` writes.
};

/// The columns that take no null at a release next to the one that the database is taken at.
struct NeighbourNulls {
  Release release = 0;
  Shape notNulls;
};

struct Model {
  Shape at;  ///< The tables and columns of the release.
  Shape notNullsAt;
  /// The release before and the one after, where there are: a release may change no more than whether columns take
  /// null.
  std::vector<NeighbourNulls> neighbourNulls;
  Shape later;             ///< Those that the releases after it add, less those that a database may have had all along.
  std::set<Name> viewsAt;  ///< The views of the release.
  std::set<Name> laterViews;           ///< Those that the releases after it make.
  std::vector<Neighbours> neighbours;  ///< The release and a neighbour that no schema change tells apart.
};

/// The model of the release, made by running the chain on a database of its own. That takes minutes, and the
/// customer's server is asked at each release whether it is still there, so that a server gone meanwhile is met then.
Model modelOf(const Address& address, Release release, const std::vector<Plugin>& chain, TnSQLConnection& customer) {
  const std::string oneRow = customer.Dialect().oneRowSource();
  const std::string stillThere = "select 1" + (oneRow.empty() ? std::string() : " from " + oneRow);
  const ModelDatabase database(address);
  CurrentConnection connection(database.server(), database.params());
  baseline::install(baseline::Sample::Without);
  bool changedSchema = false;
  connection.OnStatement = [&](std::string_view sql) {
    if (StatementScan(sql).changesSchema()) changedSchema = true;
  };

  // Reading a whole schema takes a while, so it is read at the release, after the next one and at the end, which
  // misses only what a later release adds and a still later one drops again.
  Model model;
  // A view that a later release makes, read by its name after each.
  const auto readLaterViews = [&] {
    for (const Name& view : Catalog(nDMConexao.Conexao()).all(ObjectKind::View)) {
      if (!model.viewsAt.contains(view)) model.laterViews.insert(view);
    }
  };
  const auto readLater = [&] {
    for (auto& [table, columns] : added(model.at, columnsOf(connection).all)) model.later[table].merge(columns);
    readLaterViews();
  };
  // A table that a later release makes and a still later one drops again is read by its name alone, after each.
  const auto readLaterTables = [&] {
    for (const Name& table : Catalog(nDMConexao.Conexao()).all(ObjectKind::Table)) {
      if (!table.starts_with("DBMIG_") && !model.at.contains(table)) model.later[table];
    }
    readLaterViews();
  };
  const auto readAt = [&] {
    Columns columns = columnsOf(connection);
    model.at = std::move(columns.all);
    model.notNullsAt = std::move(columns.notNull);
    const auto views = Catalog(nDMConexao.Conexao()).all(ObjectKind::View);
    model.viewsAt = {views.begin(), views.end()};
  };
  if (release == parseRelease(baseline::release)) readAt();
  // The rows before the release and before its successor, in case either changes no table.
  KeyedRows before;
  for (auto plugin = chain.begin(); plugin != chain.end(); ++plugin) {
    customer.Query(stillThere);
    const bool ofThePair = plugin->release() == release || plugin->previous() == release;
    if (ofThePair) before = keyedRows(connection);
    if (plugin->release() == release)
      model.neighbourNulls.push_back({plugin->previous(), columnsOf(connection).notNull});
    changedSchema = false;
    TnDMConvBase dm;
    plugin->convert(dm);
    if (ofThePair && !changedSchema) {
      Neighbours pair{plugin->previous(), plugin->release(), {}};
      for (auto& [text, row] : keyedRows(connection)) {
        if (!before.contains(text)) pair.written.push_back(std::move(row));
      }
      model.neighbours.push_back(std::move(pair));
    }
    if (plugin->release() == release) readAt();
    if (plugin->previous() == release)
      model.neighbourNulls.push_back({plugin->release(), columnsOf(connection).notNull});
    if (plugin->previous() == release || (plugin->release() > release && plugin + 1 == chain.end())) {
      readLater();
    } else if (plugin->release() > release) {
      readLaterTables();
    }
  }
  for (const std::string& table : baseline::sampleTables()) {
    if (!model.at.contains(table)) model.later.erase(table);
  }
  // What the model's releases had to tell concerns no one's rows.
  notices::take();
  return model;
}

/// What does not fit, one line each.
std::vector<std::string> misfits(const Model& model, const Shape& database, const Shape& databaseNotNulls,
                                 const std::set<Name>& databaseViews) {
  std::vector<std::string> lines;
  // A column that takes null at the release and not at a neighbour, or the other way round, tells them apart.
  const auto has = [](const Shape& shape, const Name& table, const Name& column) {
    const auto found = shape.find(table);
    return found != shape.end() && found->second.contains(column);
  };
  for (const auto& [neighbour, notNulls] : model.neighbourNulls) {
    for (const auto& [table, columns] : model.at) {
      for (const Name& column : columns) {
        const bool here = has(model.notNullsAt, table, column);
        if (here == has(notNulls, table, column) || !has(database, table, column) ||
            has(databaseNotNulls, table, column) == here)
          continue;
        const std::string other = releaseText(neighbour);
        lines.push_back(Format("column %s.%s %s, as at release %s (dbmig init --existing %s)", table, column,
                               here ? "takes null" : "takes no null", other, other));
      }
    }
  }
  for (const auto& [table, columns] : model.at) {
    const auto found = database.find(table);
    if (found == database.end()) {
      lines.push_back(Format("table %s is missing", table));
      continue;
    }
    for (const Name& column : columns) {
      if (!found->second.contains(column)) lines.push_back(Format("column %s.%s is missing", table, column));
    }
  }
  for (const auto& [table, columns] : model.later) {
    const auto found = database.find(table);
    if (found == database.end()) continue;
    if (!model.at.contains(table)) {
      // As a statement reaches it: on PostgreSQL a name that only quotes make differs from the release's by its case.
      TnSQLConnection& connection = nDMConexao.Conexao();
      lines.push_back(
          Format("table %s, of a later release, is there", connection.Dialect().reachable(connection, table)));
      continue;
    }
    for (const Name& column : columns) {
      if (found->second.contains(column))
        lines.push_back(Format("column %s.%s, of a later release, is there", table, column));
    }
  }
  for (const Name& view : model.laterViews) {
    if (databaseViews.contains(view)) lines.push_back(Format("view %s, of a later release, is there", view));
  }
  return lines;
}

/// Rows that a release changes where it writes none, each with a condition that holds for a row still to be changed,
/// as the release itself picks it. A database where the condition finds a row has not had the release; one where none
/// is found and a row bears what the release leaves (`left`: the version that it writes into the history, as it
/// writes it) has had it, though the customer changed the row after.
struct RowsChanged {
  std::string_view release;
  std::string_view table;
  std::string_view key;
  std::string_view condition;
  std::string_view left;
  std::string_view change;
};
constexpr RowsChanged rowsChanged[] = {
    {"22.10.1", "EVENTO", "CODIGOEVENTO",
     "CODIGOESTRUT = '04.02.99.01' and INCIDESOCIALIRRF <> 9 and not exists (select 1 from EVENTOHISTORICO EH where "
     "EH.CODIGOEVENTO = EVENTO.CODIGOEVENTO and EH.INCIDESOCIALIRRF = 9)",
     "CODIGOESTRUT = '04.02.99.01' and exists (select 1 from EVENTOHISTORICO EH where EH.CODIGOEVENTO = "
     "EVENTO.CODIGOEVENTO and EH.INCIDESOCIALIRRF = 9 and EH.TIPOALTERACAOESOCIAL = 2 and EH.EVENTOMOTIVOALTERACAO = "
     "'3' and EH.ALTERACAOESOCIAL = '7')",
     "the income-tax incidence 9 that it gives the pay items of structure 04.02.99.01, with a version of it in their "
     "history"},
};

/// Where no table tells two releases apart, the rows that the later one writes do: a database at the earlier one has
/// none of them, and one at the later one has them all. Taken for the wrong one, it would miss the later one's rows
/// for good, or get them twice. Rows that the later one changes tell too. Where nothing tells, the database is taken
/// at the earlier one, which costs only a run of the later one that finds its work done, where the later one would
/// lose that work for good: the release to record is returned, with a line that says so in `note`.
Release checkNeighbour(const Neighbours& pair, Release release, std::string& note) {
  const std::string earlier = releaseText(pair.earlier);
  const std::string later = releaseText(pair.later);
  if (pair.written.empty()) {
    for (const RowsChanged& rows : rowsChanged) {
      if (rows.release != later) continue;
      const auto unchanged = nDMConexao.Conexao().Query(
          Format("select %s as ROW_KEY from %s where %s order by 1", rows.key, rows.table, rows.condition));
      if (unchanged.IsEmpty()) {
        if (release == pair.later &&
            !nDMConexao.Conexao().Query(Format("select 1 as FOUND from %s where %s", rows.table, rows.left)).IsEmpty())
          return release;
        continue;
      }
      if (release == pair.earlier) return release;
      // Taken at the later one, these rows would never be changed.
      throw Exception(
          Format("the database is not at release %0:s: its tables are those of %0:s and %1:s alike, and its rows lack "
                 "%2:s (%3:s (%4:s %5:s) among them). It is at %1:s: dbmig init --existing %1:s",
                 later, earlier, rows.change, rows.table, rows.key, unchanged.First()["ROW_KEY"]));
    }
    if (release == pair.earlier) return release;
    note = Format(
        "Neither the tables nor the rows of the database tell release %0:s from %1:s, so it is taken at %0:s: the "
        "upgrade then runs %1:s, which finds done whatever of it is done already.",
        earlier, later);
    return pair.earlier;
  }
  std::vector<const KeyedRow*> present;
  std::vector<const KeyedRow*> absent;
  for (const KeyedRow& row : pair.written) {
    std::vector<std::string> conditions;
    for (std::size_t i = 0; i < row.fields.size(); ++i)
      conditions.push_back(Format("%s = %s", row.fields[i], ValorParaSQL(row.values[i])));
    const bool found = !nDMConexao.Conexao()
                            .Query(Format("select 1 as FOUND from %s where %s", row.table, Join(conditions, " and ")))
                            .IsEmpty();
    (found ? present : absent).push_back(&row);
  }
  if (release == pair.earlier && present.empty()) return release;
  if (release == pair.later && absent.empty()) return release;
  if (absent.empty()) {
    throw Exception(
        Format("the database is not at release %0:s: its tables are those of %0:s and %1:s alike, and it has "
               "the rows that %1:s writes (%2:s among them). It is at %1:s: dbmig init --existing %1:s",
               earlier, later, present.front()->text()));
  }
  if (present.empty()) {
    throw Exception(
        Format("the database is not at release %0:s: its tables are those of %1:s and %0:s alike, and it "
               "lacks the rows that %0:s writes (%2:s among them). It is at %1:s: dbmig init --existing %1:s",
               later, earlier, absent.front()->text()));
  }
  throw Exception(Format(
      "releases %0:s and %1:s both fit the database's tables, and it has %2:d of the %3:d rows that %1:s writes (%4:s, "
      "but not %5:s): which one it is at cannot be told. Once it has all of them or none, take it in at %1:s or at %0:s",
      earlier, later, static_cast<int>(present.size()), static_cast<int>(pair.written.size()), present.front()->text(),
      absent.front()->text()));
}

}  // namespace

namespace {

/// A name that a database holds: its kind (T table, V view, S sequence, I index, U primary or unique key, F foreign
/// key, K a key of either kind, H check, R trigger) and the table that it is on, the name itself for a table, a view
/// or a sequence.
struct Named {
  char kind;
  Name table;
};

/// The names that the server makes up itself differ from one database to another: none is the application's.
bool madeUpByTheServer(const Name& name) { return name.starts_with("RDB$") || name.starts_with("INTEG_"); }

/// Every name of `tables` (as `drops::presentOn` reads them) and of the database's views and sequences.
std::map<Name, Named> namesOf(const Catalog& catalog, const std::map<Name, drops::Expected>& tables) {
  std::map<Name, Named> names;
  const auto add = [&](const Name& name, char kind, const Name& table) {
    if (!madeUpByTheServer(name) && !name.starts_with("DBMIG_")) names.try_emplace(name, Named{kind, table});
  };
  for (const auto& [table, has] : tables) {
    add(table, 'T', table);
    for (const Key& key : catalog.exists(ObjectKind::Table, table) ? catalog.keys(table) : std::vector<Key>{})
      add(key.name, key.kind == Key::Kind::Foreign ? 'F' : 'U', table);
    for (const Name& key : has.keys) add(key, 'K', table);
    for (const Name& index : has.indices) add(index, 'I', table);
    for (const Name& check : has.checks) add(check, 'H', table);
    for (const Name& trigger : has.triggers) add(trigger, 'R', table);
  }
  for (const Name& view : catalog.all(ObjectKind::View)) add(view, 'V', view);
  for (const Name& sequence : catalog.all(ObjectKind::Sequence)) add(sequence, 'S', sequence);
  return names;
}

/// Runs each release of the chain on the database of `nDMConexao`, each statement of its own told to `record`.
/// `statement` gets each statement that the release sends, its schema editor's too, before the model hears of it.
void runChain(const std::vector<Plugin>& chain, const std::function<void(const std::string& release)>& before,
              const std::function<void(const std::string& release)>& after,
              const std::function<void(std::string_view sql)>& statement = {}) {
  for (const Plugin& plugin : chain) {
    const std::string release = releaseText(plugin.release());
    before(release);
    {
      // The statements of the release's own, by which it changes rows.
      const auto announced = nDMConexao.Conexao().OnStatement;
      nDMConexao.Conexao().OnStatement = [announced, &statement](std::string_view sql) {
        if (statement) statement(sql);
        drops::recordStatement(sql);
        if (announced) announced(sql);
      };
      const RunningRelease running(release);
      TnDMConvBase dm;
      plugin.convert(dm);
      nDMConexao.Conexao().OnStatement = announced;
    }
    after(release);
  }
}

/// A line's name without the mark of a statement sent on Firebird alone.
std::string withoutServer(const std::string& name) {
  return name.starts_with(drops::firebirdAlone) ? name.substr(drops::firebirdAlone.size()) : name;
}

/// The refusal of a database that another run recorded at `release` already, and that this one cannot take in so.
Exception recordedAlready(Release release) {
  return Exception(Format("the database has a recorded release already (%s): see status", host::releaseText(release)));
}

/// Whether a release makes a column as wide as the customer's column that it copies there: the chain runs once more
/// on a database without the sample, each source of `copies` widened as a customer would before its release, and the
/// made column's width, read as the copy is sent, tells. A line each (`drops::asWideAsItsSource`). A copy that the
/// release does not send there, or a source that is not as the model met it, fails the model: without the line, the
/// copy would be met only at its step.
void writeWidthsOfCopies(const std::vector<Plugin>& chain,
                         const std::map<std::string, std::vector<drops::CopyOfASource>>& copies, std::ostream& out) {
  if (copies.empty()) return;
  const ModelDatabase database({TTipoCon::Firebird, {}});
  const CurrentConnection connection(database.server(), database.params());
  baseline::install(baseline::Sample::Without);
  drops::onPartLost([](const Name&, char, const std::string&) {});
  // Those of the running release, but for a source under a key or an index, which a customer cannot widen without
  // them.
  std::optional<std::vector<drops::CopyOfASource>> running;
  std::map<std::pair<Name, Name>, bool> followed;
  const auto typeOf = [](const Name& table, const Name& column) {
    TnSQLConnection& link = nDMConexao.Conexao();
    std::optional<Column> found;
    link.AskUnannounced([&] {
      if (Catalog(link).exists(ObjectKind::Table, table)) found = findNamed(Catalog(link).columns(table), column);
    });
    return found;
  };
  const auto before = [&](const std::string& release) {
    followed.clear();
    running.reset();
    const auto found = copies.find(release);
    if (found == copies.end()) return;
    running.emplace();
    TnSQLConnection& link = nDMConexao.Conexao();
    for (const drops::CopyOfASource& copy : found->second) {
      bool keyed = false;
      link.AskUnannounced([&] {
        const Catalog catalog(link);
        if (!catalog.exists(ObjectKind::Table, copy.source)) return;
        for (const Key& key : catalog.keys(copy.source)) keyed = keyed || contains(key.fields, copy.sourceColumn);
        for (const Index& index : catalog.indices(copy.source))
          keyed = keyed || contains(index.fields, copy.sourceColumn);
      });
      if (!keyed) running->push_back(copy);
    }
    std::set<std::pair<Name, Name>> widened;
    for (const drops::CopyOfASource& copy : *running) {
      if (!widened.insert({copy.source, copy.sourceColumn}).second) continue;
      const auto column = typeOf(copy.source, copy.sourceColumn);
      if (!column || column->type != copy.type)
        throw Exception(
            Format("the model cannot try %s's copy of %s.%s into %s.%s over a widened column: without the "
                   "sample, the column is not as the release met it there",
                   release, copy.source, copy.sourceColumn, copy.table, copy.column));
      link.ExecuteDirect(link.Dialect().retypeColumn(copy.source, *column, *drops::widenedAsACustomerWould(copy.type)));
    }
  };
  const auto statement = [&](std::string_view sql) {
    if (!running) return;
    for (const drops::WrittenFromReads& one : drops::writtenFromReadsOf(sql)) {
      for (const drops::CopyOfASource& copy : *running) {
        if (UpperCase(one.table) != copy.table ||
            std::ranges::none_of(one.columns, [&](const Name& column) { return UpperCase(column) == copy.column; }))
          continue;
        const auto column = typeOf(copy.table, copy.column);
        if (column) followed[{copy.table, copy.column}] = column->type != copy.type;
      }
    }
  };
  const auto after = [&](const std::string& release) {
    if (!running) return;
    for (const drops::CopyOfASource& copy : *running) {
      const auto how = followed.find({copy.table, copy.column});
      if (how == followed.end())
        throw Exception(
            Format("the model cannot tell the width that %s gives %s.%s over a widened %s.%s: without the "
                   "sample, the release sent no copy into it",
                   release, copy.table, copy.column, copy.source, copy.sourceColumn));
      out << drops::line(release, copy.table, drops::asWideAsItsSource,
                         drops::asWideAsItsSourceLine(copy.column, how->second));
    }
    running.reset();
  };
  runChain(chain, before, after, statement);
  drops::onPartLost({});
  notices::take();
}

}  // namespace

void writeDrops(const std::filesystem::path& file, const std::vector<Plugin>& chain) {
  // Only a model that this wrote before is written over: a database or anything else given by mistake stays.
  if (fs::exists(file)) {
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    const std::string release = first.substr(0, first.find('\t'));
    const auto isRelease = [&] {
      try {
        return releaseText(parseRelease(release)) == release;
      } catch (const std::exception&) {
        return false;
      }
    };
    if (!fs::is_regular_file(file) || (!first.empty() && (release == first || !isRelease())))
      throw Exception(Format("%s is no model of the chain that this wrote before: it is left as it is", file.string()));
  }
  // The conditions of the releases' deletes and updates on a database without the sample, each after its kind of line:
  // one that comes out the same on both
  // was written by the release, where one built from the rows it read would pick other rows on another database.
  std::map<std::pair<std::string, Name>, std::set<std::string>> conditionsWithoutRows;
  {
    const ModelDatabase bare({TTipoCon::Firebird, {}});
    const CurrentConnection connection(bare.server(), bare.params());
    baseline::install(baseline::Sample::Without);
    std::string at;
    drops::onPartLost([&](const Name& table, char kind, const std::string& name) {
      if ((kind == 'c' || kind == 'p') && !name.empty())
        conditionsWithoutRows[{at, table}].insert(std::string(1, kind) + name);
    });
    runChain(
        chain, [&](const std::string& release) { at = release; }, [](const std::string&) {});
    drops::onPartLost({});
    notices::take();
  }
  const ModelDatabase database({TTipoCon::Firebird, {}});
  const CurrentConnection connection(database.server(), database.params());
  // With the sample's own tables, which some databases had before a release made them.
  baseline::install(baseline::Sample::With);
  // Another recorder of the same model (two builds at once) writes a file of its own: none writes into another's.
  const fs::path written = Format("%s.new.%d", file.string(), static_cast<int>(getpid()));
  std::ofstream out(written, std::ios::trunc);
  // A model that fails on the way is not left beside the program.
  struct Unfinished {
    const fs::path& file;
    bool done = false;
    explicit Unfinished(const fs::path& made) : file(made) {}
    Unfinished(const Unfinished&) = delete;
    Unfinished(Unfinished&&) = delete;
    Unfinished& operator=(Unfinished&&) = delete;
    Unfinished& operator=(const Unfinished&) = delete;
    ~Unfinished() {
      std::error_code ignored;
      if (!done) fs::remove(file, ignored);
    }
  } unfinished(written);
  // What the release may find on a table that it drops: what the table has when the release starts, when it is
  // dropped, and when the release ends (where it was made anew), since a run after one that was cut off finds any.
  std::map<Name, drops::Expected> dropped;
  const auto add = [](drops::Expected& to, const drops::Expected& from) {
    for (const auto member :
         {&drops::Expected::columns, &drops::Expected::triggers, &drops::Expected::indices, &drops::Expected::keys,
          &drops::Expected::referring, &drops::Expected::views, &drops::Expected::checks, &drops::Expected::users,
          &drops::Expected::defaults, &drops::Expected::notNull}) {
      (to.*member).insert((from.*member).begin(), (from.*member).end());
    }
  };
  // What the application has on a table, in capitals where the release drops it and in small letters where it keeps it.
  const auto writeHas = [&](const std::string& release, const Name& table, const drops::Expected& has, bool goes) {
    constexpr std::array<std::pair<char, std::set<Name> drops::Expected::*>, 9> kinds{{
        {'T', &drops::Expected::triggers},
        {'I', &drops::Expected::indices},
        {'K', &drops::Expected::keys},
        {'R', &drops::Expected::referring},
        {'V', &drops::Expected::views},
        {'H', &drops::Expected::checks},
        {'U', &drops::Expected::users},
        {'O', &drops::Expected::defaults},
        {'L', &drops::Expected::notNull},
    }};
    for (const auto& [kind, member] : kinds) {
      const char letter = goes ? kind : static_cast<char>(kind - 'A' + 'a');
      for (const Name& name : has.*member) out << drops::line(release, table, letter, name);
    }
  };
  std::map<Name, drops::Expected> atStart;
  std::map<Name, drops::Expected> beforeParts;
  drops::onPartDropped([&](const Name& table, const drops::Expected& has) { add(beforeParts[table], has); });
  // What a release takes from a table that it keeps, and what the application has there meanwhile.
  std::map<Name, drops::Parts> lost;
  /// Added and retyped columns, fills and referencing columns, and the keys and NOT NULLs made.
  std::map<std::pair<char, Name>, std::set<std::string>> typed;
  // The columns whose rows the release has changed so far, "*" for any: a key or NOT NULL made over them afterwards
  // is only asked at its step.
  std::map<Name, std::set<Name>> changed;
  const auto unchanged = [&](const Name& table, const Names& fields) {
    if (!atStart.contains(table)) return false;
    const std::set<Name>& columns = changed[table];
    return !columns.contains("*") &&
           std::ranges::none_of(fields, [&](const Name& field) { return columns.contains(field); });
  };
  // The tables whose rows the release deletes or updates, each with how; the conditions of its unasked deletes, where
  // each can be asked before the release, and the columns that its updates set.
  std::map<Name, std::set<std::string>> rowChanges;
  std::map<Name, std::set<std::string>> conditions;
  std::set<Name> unaskable;
  std::map<Name, std::set<Name>> updated;
  // The columns that the release has retyped so far, and those that it updates before it retypes them: a narrowing of
  // a column that the release writes only afterwards meets the values that the customer's rows hold as it begins.
  std::map<Name, std::set<Name>> retypedSoFar;
  std::map<Name, std::set<Name>> updatedFirst;
  /// The same of its updates, each of which has a condition that can be asked, or the table is among the unaskable.
  std::map<Name, std::set<std::string>> updateConditions;
  std::set<Name> updatesUnaskable;
  std::set<Name> writtenSoFar;
  // By table, how many statements of the release's have written it so far, how many of them were its updates, the
  // columns that those set, and those that the update being recorded sets; and the tables that the editor's updates
  // wrote.
  std::map<Name, int> writers;
  std::map<Name, std::size_t> lastWriter;
  std::map<Name, int> updatesCounted;
  // The same of its inserts of one row written out, with the rows, each by its columns.
  std::map<Name, int> insertsCounted;
  // The statements that have updated rows of the table so far, each once: an insert adds rows and changes none that a
  // condition picks, and a delete leaves none that it would pick but those that it deletes.
  std::map<Name, int> rowChangers;
  std::map<Name, std::size_t> lastRowChanger;
  std::map<Name, std::vector<std::map<Name, std::string>>> insertedSoFar;
  const auto equalitiesOf = [](const std::string& condition) { return drops::equalitiesOf(condition); };
  // Whether two conditions pick no row in common, each comparing a column with another value.
  const auto apart = [](const std::map<Name, std::string>& one, const std::map<Name, std::string>& other) {
    return std::ranges::any_of(one, [&](const auto& term) {
      const auto found = other.find(term.first);
      return found != other.end() && found->second != term.second;
    });
  };
  // Whether a condition picks none of `rows`, each by its columns and their values as written: each holds another
  // value than the condition compares one of its columns with.
  const auto picksNoneOf = [&](const std::string& condition, const std::vector<std::map<Name, std::string>>& rows) {
    const auto equal = equalitiesOf(condition);
    if (!equal || equal->empty()) return false;
    return std::ranges::all_of(rows, [&](const std::map<Name, std::string>& row) {
      std::map<Name, std::string> held;
      for (const auto& [column, value] : row) {
        const bool quoted = value.size() >= 2 && value.front() == '\'' && value.back() == '\'';
        held[column] = quoted ? value.substr(1, value.size() - 2) : value;
      }
      return apart(*equal, held);
    });
  };
  // By table, the conditions of the release's updates of it so far.
  std::map<Name, std::vector<std::string>> updateConditionsSoFar;
  // The same, each with the columns that it sets.
  std::map<Name, std::vector<std::pair<std::string, std::set<Name>>>> updatesSoFar;
  std::map<Name, std::set<Name>> updatedSoFar;
  std::map<Name, std::set<Name>> thisUpdate;
  std::set<Name> editorWrote;
  // Whether the condition of the update just recorded can be asked before the release; where it cannot, whether it
  // picks the rows that it picks now besides those that the release inserted before it.
  bool lastUpdateAsked = false;
  bool lastUpdateRowsAsNow = false;
  // The tables that the release makes and then updates or deletes from while they have no primary key, with how.
  std::map<Name, std::string> keyless;
  // The statements in their order: a unique key or index made before the release first reads or writes the rows of its
  // table is asked before the release's first change, as its primary keys are. Each word of a change of the schema
  // with the last statement that names it, and each table's columns with the first that reads or writes them.
  std::size_t statements = 0;
  std::map<std::string, std::size_t> lastInSchema;
  std::map<Name, std::map<Name, std::size_t>> firstWritten;
  // The names that the application has as the release begins: one that the release makes is the customer's where a
  // database holds it then.
  std::map<Name, Named> namesAtStart;
  std::string release;
  // The columns that the release compares in a way that a collation taking texts that differ for equal changes, by
  // table, each with the line; and the columns and characters of the texts that it writes, each told once.
  std::map<Name, std::map<Name, std::string>> comparedNow;
  std::map<std::tuple<Name, Name, std::string>, std::string> textsSeen;
  const auto recordPart = [&](const Name& table, char kind, const std::string& name) {
    if (kind == 'A') changed[table].insert(name.substr(0, name.find(' ')));
    if (kind == 'w' || kind == 'E') firstWritten[table].try_emplace(name.substr(0, name.find(' ')), statements);
    if (kind == 'd') {
      rowChanges[table].insert(name);
      if (name == "u") {
        if (const auto [last, first] = lastRowChanger.try_emplace(table, statements);
            first || last->second != statements) {
          last->second = statements;
          ++rowChangers[table];
        }
      }
      // The editor's fill of a column made NOT NULL writes the table with no statement of the release's that names it.
      changed.try_emplace(table);
      if (!atStart.contains(table) && !Catalog(nDMConexao.Conexao()).primaryKey(table)) {
        const std::string how = name == "u" ? "u" : "d";
        if (keyless[table].find(how) == std::string::npos) keyless[table] += how;
      }
    } else if (kind == 'c' || kind == 'p') {
      // Asked before the release, the condition must read what it reads when the release deletes or updates: only
      // tables that were there, none of which the release has written by then. An update's own table too, where an
      // earlier statement may have given its rows the values that the condition picks.
      std::set<std::string> words;
      StatementScan(name).forEachNameUsed([&](const std::string& word) { words.insert(word); });
      if (kind == 'p') words.insert(table);
      const Catalog now(nDMConexao.Conexao());
      // Its own table written before only by the release's updates of it, none of which set a column that the
      // condition reads, holds the rows that it picks as the release began: updates of other rows one by one.
      const std::set<Name>& setBefore = updatedSoFar[table];
      // Or where each of those updates picks other rows than this one, by another value of a column of both.
      const auto equal = kind == 'p' ? equalitiesOf(name) : std::nullopt;
      const std::vector<std::string>& earlier = updateConditionsSoFar[table];
      const bool otherRowsBefore =
          equal && !equal->empty() && std::ranges::all_of(earlier, [&](const std::string& condition) {
            const auto before = equalitiesOf(condition);
            return before && apart(*equal, *before);
          });
      const bool untouched =
          otherRowsBefore || (!setBefore.contains("*") && std::ranges::none_of(words, [&](const std::string& word) {
            return setBefore.contains(word);
          }));
      // So does one that it inserted rows into before, each written out, where the condition picks none of them.
      const bool onlyOtherColumnsUpdated = kind == 'p' &&
                                           writers[table] == updatesCounted[table] + insertsCounted[table] &&
                                           !editorWrote.contains(table) && untouched &&
                                           (insertsCounted[table] == 0 || picksNoneOf(name, insertedSoFar[table]));
      // A condition without a select of its own reads no table but its own: its words are that table's columns, also
      // one of the name of a table (EVENTO).
      const bool readsOthers = kind != 'p' || words.contains("SELECT");
      const bool asked = !name.empty() &&
                         conditionsWithoutRows[{release, table}].contains(std::string(1, kind) + name) &&
                         atStart.contains(table) && std::ranges::all_of(words, [&](const std::string& word) {
                           if (word == table) {
                             if (onlyOtherColumnsUpdated) return true;
                           } else if (!readsOthers) {
                             return true;
                           }
                           if (atStart.contains(word)) return !writtenSoFar.contains(word);
                           return !now.exists(ObjectKind::Table, word) && !now.exists(ObjectKind::View, word);
                         });
      if (kind == 'p') {
        lastUpdateAsked = asked;
        // Each update before it picks other rows, or sets no column that its condition reads; and the table's rows were
        // changed before by such updates alone, this one aside.
        const bool eachApart = std::ranges::all_of(updatesSoFar[table], [&](const auto& before) {
          const auto picked = equalitiesOf(before.first);
          return (equal && !equal->empty() && picked && apart(*equal, *picked)) ||
                 (!before.second.contains("*") &&
                  std::ranges::none_of(words, [&](const std::string& word) { return before.second.contains(word); }));
        });
        lastUpdateRowsAsNow = !name.empty() && !readsOthers && eachApart && atStart.contains(table) &&
                              !editorWrote.contains(table) && rowChangers[table] == updatesCounted[table] + 1;
        updatesSoFar[table].emplace_back(name, thisUpdate[table]);
        // The update just recorded is among those before the next.
        updatedSoFar[table].insert(thisUpdate[table].begin(), thisUpdate[table].end());
        // A merge, which may insert rows too, has no condition of its own.
        if (!name.empty()) ++updatesCounted[table];
        updateConditionsSoFar[table].push_back(name);
      }
      if (asked) {
        (kind == 'c' ? conditions : updateConditions)[table].insert(name);
      } else {
        (kind == 'c' ? unaskable : updatesUnaskable).insert(table);
      }
    } else if (kind == 'e') {
      thisUpdate[table].clear();
      for (const std::string& column : Split(name, ',')) {
        thisUpdate[table].insert(column);
        updated[table].insert(column);
        if (!retypedSoFar[table].contains(column)) updatedFirst[table].insert(column);
      }
    } else if (kind == 'o') {
      writtenSoFar.insert(table);
      // Once for each statement, however often it names the table.
      if (const auto [last, first] = lastWriter.try_emplace(table, statements); first || last->second != statements) {
        last->second = statements;
        ++writers[table];
      }
    } else if (kind == 'w') {
      changed[table].insert(name);
    } else if (kind == 'Q' || kind == 'G') {
      const auto parts = Split(name, ' ');
      bool asked = parts.size() >= 2 && unchanged(table, Split(parts[1], ','));
      if (kind == 'G') asked = asked && parts.size() == 4 && unchanged(parts[2], Split(parts[3], ','));
      typed[{asked ? kind : static_cast<char>(kind - 'A' + 'a'), table}].insert(name);
    } else if (kind == 'M') {
      const Name column = name.substr(0, name.find(' '));
      const bool asked = name.find(' ') != std::string::npos || unchanged(table, {column});
      typed[{asked ? 'M' : 'm', table}].insert(name);
    } else if (kind == 'f') {
      // Asked before the release where the fill reads only tables that were there, and no column of them that the
      // release has added or changed since it began.
      std::set<std::string> words;
      StatementScan(name.substr(name.find(' ') + 1)).forEachNameUsed([&](const std::string& word) {
        words.insert(word);
      });
      std::set<Name> read{table};
      const Catalog now(nDMConexao.Conexao());
      bool madeSince = false;
      for (const std::string& word : words) {
        if (atStart.contains(word)) {
          read.insert(word);
        } else {
          madeSince = madeSince || now.exists(ObjectKind::Table, word) || now.exists(ObjectKind::View, word);
        }
      }
      // A fill that reads no column, a constant, leaves no row null.
      const bool readsAColumn = std::ranges::any_of(read, [&](const Name& other) {
        return std::ranges::any_of(words,
                                   [&](const std::string& word) { return atStart[other].columns.contains(word); });
      });
      const bool asked =
          readsAColumn && !madeSince && std::ranges::all_of(read, [&](const Name& other) {
            const std::set<Name>& columns = changed[other];
            return atStart.contains(other) && !columns.contains("*") &&
                   std::ranges::none_of(words, [&](const std::string& word) { return columns.contains(word); });
          });
      if (asked) typed[{'f', table}].insert(name);
    } else if (kind == 'D') {
      lost[table].columns.insert(name);
    } else if (kind == 'N') {
      // The old name and the new, written out as they came.
      lost[table].renamed.insert(name);
    } else if (kind == 'B') {
      // The type before the first retype of the column in the release.
      std::set<std::string>& before = typed[{kind, table}];
      const std::string column = name.substr(0, name.find(' ') + 1);
      if (std::ranges::none_of(before, [&](const std::string& other) { return other.starts_with(column); }))
        before.insert(name);
    } else if (kind == '=') {
      // The update's own condition came just before it. One that cannot be asked before the release is a line of its
      // own, read with the rows that the release inserts.
      if (std::exchange(lastUpdateAsked, false)) {
        typed[{kind, table}].insert(name);
      } else {
        const std::size_t server = name.starts_with(drops::firebirdAlone) ? drops::firebirdAlone.size() : 0;
        typed[{':', table}].insert(
            std::string(name).insert(server, std::exchange(lastUpdateRowsAsNow, false) ? "n " : "i "));
      }
    } else if (kind == ';') {
      // An update that gives some columns values written out and computes the others: those values are met as an
      // update's at its step, but where its condition and its copy are both asked before the release as they are.
      const std::size_t server = name.starts_with(drops::firebirdAlone) ? drops::firebirdAlone.size() : 0;
      const bool asked = std::exchange(lastUpdateAsked, false);
      const bool rowsAsNow = std::exchange(lastUpdateRowsAsNow, false);
      if (name.size() < server + 2 || (asked && name.compare(server, 2, "a ") == 0)) return;
      std::string statement = name.substr(0, server) + name.substr(server + 2);
      typed[{':', table}].insert(statement.insert(server, asked || rowsAsNow ? "n " : "i "));
    } else if (kind == 'A' || kind == 'W' || kind == 'E' || kind == 'F' || kind == '+' || kind == '^' || kind == '@' ||
               kind == '&' || kind == '!' || kind == 'T' || kind == '?' || kind == 'O' || kind == '$' || kind == '|' ||
               kind == 'u' || kind == '}' || kind == '{' || kind == '/' || kind == drops::placeOfAnInsert ||
               kind == drops::placeOfAnUpdate) {
      if (kind == 'W') retypedSoFar[table].insert(name.substr(0, name.find(' ')));
      if (kind == '@') editorWrote.insert(table);
      if (kind == '&' || kind == '?') {
        std::optional<drops::RowInserted> row;
        if (kind == '?') {
          row = drops::rowInsertedUnlessFound(name);
        } else if (const auto space = name.find(' '); space != std::string::npos) {
          row = drops::RowInserted{table, 0, Split(name.substr(0, space), ','), literalsOf(name.substr(space + 1)),
                                   {},    {}};
        }
        ++insertsCounted[table];
        std::map<Name, std::string> values;
        for (std::size_t i = 0; row && i < row->columns.size() && i < row->values.size(); ++i)
          values[UpperCase(row->columns[i])] = row->values[i];
        insertedSoFar[table].push_back(std::move(values));
      }
      typed[{kind, table}].insert(name);
    } else if (kind == 'X') {
      // An index over columns that were there as the release began, at the widths that they had then, is tried
      // before the release at the widths that the customer's database gives them: j where the rows under it are
      // still those that the release found, z where it has changed them. Over a column that it adds or retypes first
      // it is only tried at its step.
      const auto parts = Split(name, ' ');
      if (parts.size() != 2) throw Exception(Format("an index made as \"%s\" cannot be told in the model", name));
      const Names fields = Split(parts[1], ',');
      const auto found = atStart.find(table);
      const auto columns = Catalog(nDMConexao.Conexao()).columns(table);
      const bool asFound = found != atStart.end() && std::ranges::all_of(fields, [&](const Name& field) {
                             const auto before = found->second.typed.find(field);
                             const auto now = findNamed(columns, field);
                             return before != found->second.typed.end() && now && now->type == before->second;
                           });
      if (asFound) typed[{unchanged(table, fields) ? 'j' : 'z', table}].insert(name);
    } else if (kind == 'P') {
      lost[table].keys.insert(name);
    } else if (kind == '~') {
      // Kept at the release's end where the table has the column; compared by a statement sent on both servers rather
      // than by one sent on Firebird alone.
      const std::string bare = withoutServer(name);
      const auto [at, first] = comparedNow[table].try_emplace(bare.substr(0, bare.find(' ')), name);
      if (!first && at->second.starts_with(drops::firebirdAlone) && bare == name) at->second = name;
    } else if (kind == '"') {
      // One text each column and character, as for '~'.
      const auto parts = Split(withoutServer(name), ' ');
      if (parts.size() < 2) return;
      const auto [at, first] = textsSeen.try_emplace({table, parts[0], parts[1]}, name);
      if (first) {
        typed[{kind, table}].insert(name);
      } else if (at->second.starts_with(drops::firebirdAlone) && !name.starts_with(drops::firebirdAlone)) {
        typed[{kind, table}].erase(at->second);
        typed[{kind, table}].insert(name);
        at->second = name;
      }
    } else if (kind == 'y') {
      // The names that a statement uses: each day or moment of the application's on a table among them.
      const std::size_t server = name.starts_with(drops::firebirdAlone) ? drops::firebirdAlone.size() : 0;
      // Each word is followed by how the statement uses it: "!" where it works days out of it, "/" where it only
      // casts it, "/TABLE" where it only casts it but as the column of TABLE that it inserts into.
      const std::vector<std::string> words = Split(name.substr(server), ' ');
      const auto bare = [](const std::string& word) { return word.substr(0, word.find_first_of("!/")); };
      for (const std::string& word : words) {
        const auto has = atStart.find(bare(word));
        if (has == atStart.end()) continue;
        for (const std::string& other : words) {
          const auto type = has->second.typed.find(bare(other));
          if (type == has->second.typed.end()) continue;
          const std::string how = other.substr(bare(other).size());
          if (type->second.type == TFieldType::Date || type->second.type == TFieldType::Timestamp)
            typed[{kind, has->first}].insert(Format(
                "%s%s %s%s", name.substr(0, server), bare(other), type->second.type == TFieldType::Date ? "D" : "T",
                how.size() > 1 && how.substr(1) == has->first ? "" : how.substr(0, 1)));
        }
      }
    } else {
      throw Exception(Format("a part of kind %s cannot be told in the model", std::string(1, kind)));
    }
  };
  // What the model reads of the catalogue as it records is its own, and no read of the release's.
  drops::onPartLost([&](const Name& table, char kind, const std::string& name) {
    nDMConexao.Conexao().AskUnannounced([&] { recordPart(table, kind, name); });
  });
  // The views that a release drops, with what of the application's reads each then.
  std::map<Name, std::set<Name>> views;
  /// Those that it drops on PostgreSQL alone.
  std::map<Name, std::set<Name>> postgresqlViews;
  drops::onViewDropped([&](const Name& view, const std::set<Name>& readers, bool postgresqlAlone) {
    (postgresqlAlone ? postgresqlViews : views)[view].insert(readers.begin(), readers.end());
  });
  // The views that a release takes away and makes again on PostgreSQL alone, which the model's database never has: the
  // first release that makes one there makes its name, and a view of that name before it is the customer's.
  std::set<Name> madeOnPostgreSQL;
  drops::onDrop([&](const std::string& /*release*/, const Name& table, const drops::Expected& has) {
    drops::Expected& known = dropped[table];
    add(known, has);
    if (const auto before = atStart.find(table); before != atStart.end()) add(known, before->second);
  });
  // By release, the copies into a column that it makes as wide as the application's column that fills it.
  std::map<std::string, std::vector<drops::CopyOfASource>> copiesToWiden;
  const auto startRelease = [&](const std::string& running) {
    release = running;
    atStart = drops::presentOn(nDMConexao.Conexao());
    namesAtStart = namesOf(Catalog(nDMConexao.Conexao()), atStart);
    // The application's triggers that are made on PostgreSQL alone are its own there too.
    for (const auto& [table, trigger] : baseline::postgresqlTriggers()) {
      if (const auto found = atStart.find(table); found != atStart.end()) found->second.triggers.insert(trigger);
    }
  };
  const auto endRelease = [&](const std::string&) {
    const Catalog catalog(nDMConexao.Conexao());
    for (auto& [table, has] : dropped) {
      if (catalog.exists(ObjectKind::Table, table)) add(has, drops::presentOn(nDMConexao.Conexao(), table));
      if (const auto parts = beforeParts.find(table); parts != beforeParts.end()) add(has, parts->second);
      for (const Name& column : has.columns) out << drops::line(release, table, 'C', column);
      // The columns as the release found them: one that only the table made anew has is the customer's where the
      // release begins and finds it.
      if (const auto before = atStart.find(table); before != atStart.end()) {
        for (const auto& [column, type] : before->second.typed)
          out << drops::line(release, table, 's', drops::typedName(column, type));
      }
      writeHas(release, table, has, true);
    }
    for (auto& [table, parts] : lost) {
      drops::Expected& has = parts.has;
      if (const auto before = atStart.find(table); before != atStart.end()) add(has, before->second);
      if (const auto part = beforeParts.find(table); part != beforeParts.end()) add(has, part->second);
      if (catalog.exists(ObjectKind::Table, table)) add(has, drops::presentOn(nDMConexao.Conexao(), table));
      for (const Name& column : parts.columns) out << drops::line(release, table, 'D', column);
      for (const std::string& key : parts.keys) out << drops::line(release, table, 'P', key);
      for (const Name& column : parts.renamed) out << drops::line(release, table, 'N', column);
      writeHas(release, table, has, false);
    }
    // The columns that it compares, where the table has them as the release begins or ends; and those under the
    // unique keys and indices that it makes, which take texts that a collation holds for equal as one.
    for (const auto& [table, columns] : comparedNow) {
      const auto before = atStart.find(table);
      const std::vector<Column> now =
          catalog.exists(ObjectKind::Table, table) ? catalog.columns(table) : std::vector<Column>{};
      for (const auto& [column, name] : columns) {
        if ((before != atStart.end() && before->second.columns.contains(column)) || findNamed(now, column))
          out << drops::line(release, table, '~', name);
      }
    }
    comparedNow.clear();
    textsSeen.clear();
    for (const auto& [table, has] : atStart) {
      if (table.starts_with("DBMIG_") || !catalog.exists(ObjectKind::Table, table)) continue;
      std::set<Name> made;
      for (const Key& key : catalog.keys(table)) {
        if (key.kind == Key::Kind::Foreign || namesAtStart.contains(key.name)) continue;
        for (const Name& field : key.fields) {
          if (made.insert(field).second)
            out << drops::line(release, table, '~', Format("%s under the unique key %s", field, key.name));
        }
      }
      for (const Index& index : catalog.indices(table)) {
        if (!index.unique || namesAtStart.contains(index.name)) continue;
        for (const Name& field : index.fields) {
          if (made.insert(field).second)
            out << drops::line(release, table, '~', Format("%s under the unique index %s", field, index.name));
        }
      }
    }
    for (const auto& [at, names] : typed) {
      for (const std::string& name : names) out << drops::line(release, at.second, at.first, name);
    }
    // The copies into a table that it makes, of an application's column into a column as wide as it.
    for (const auto& [at, names] : typed) {
      if (at.first != '!' || (atStart.contains(at.second) && !dropped.contains(at.second))) continue;
      std::map<Name, TipoCampo> copiedInto;
      if (const auto types = typed.find({'T', at.second}); types != typed.end()) {
        for (const std::string& name : types->second) {
          if (const auto column = drops::typedNameOf(withoutServer(name))) copiedInto[column->first] = column->second;
        }
      }
      const auto typeAtStart = [&](const Name& table, const Name& column) -> std::optional<TipoCampo> {
        const auto found = atStart.find(table);
        if (found == atStart.end()) return std::nullopt;
        const auto type = found->second.typed.find(column);
        return type == found->second.typed.end() ? std::nullopt : std::optional<TipoCampo>(type->second);
      };
      for (const std::string& name : names) {
        for (drops::CopyOfASource& copy : drops::copiesOfSourcesAsWide(name, copiedInto, typeAtStart)) {
          std::vector<drops::CopyOfASource>& copies = copiesToWiden[release];
          const auto same = [&](const drops::CopyOfASource& other) {
            return other.table == copy.table && other.column == copy.column && other.source == copy.source &&
                   other.sourceColumn == copy.sourceColumn;
          };
          if (std::ranges::none_of(copies, same)) copies.push_back(std::move(copy));
        }
      }
    }
    // What the release changed after in a row that it inserted under its code, by the row's key.
    for (const auto& [at, names] : typed) {
      if (at.first != '+') continue;
      for (const std::string& name : names) {
        const auto row = drops::insertedRowOf(at.second, name);
        if (!row) continue;
        const Names changedSince = columnsChangedSinceInserted(nDMConexao.Conexao(), *row);
        if (changedSince.empty()) continue;
        const Names key(row->columns.begin(), row->columns.begin() + static_cast<std::ptrdiff_t>(row->keyColumns));
        out << drops::line(release, at.second, '>',
                           Join(changedSince, ",") + " " + keyText(key, row->columns, row->values));
      }
    }
    // The tables whose rows the release reads or writes, with the triggers that the application has there and its keys
    // that refer to them: a statement's words may be others than tables, which are left out.
    for (const auto& [table, columns] : changed) {
      const auto before = atStart.find(table);
      const bool now = catalog.exists(ObjectKind::Table, table);
      if ((columns.empty() && !rowChanges.contains(table)) || (before == atStart.end() && !now)) continue;
      drops::Expected has = now ? drops::presentOn(nDMConexao.Conexao(), table) : drops::Expected{};
      if (before != atStart.end()) add(has, before->second);
      out << drops::line(release, table, 'S', "*");
      // Its primary and unique keys and unique indices: a unique index that refuses what the release writes and is
      // none of these is the customer's.
      if (now) {
        for (const Key& key : catalog.keys(table)) {
          if (key.kind != Key::Kind::Foreign)
            out << drops::line(release, table, 'w', key.name + " " + Join(key.fields, ","));
        }
        for (const Index& index : catalog.indices(table)) {
          if (index.unique) out << drops::line(release, table, 'w', index.name + " " + Join(index.fields, ","));
        }
      }
      for (const Name& trigger : has.triggers) out << drops::line(release, table, 'J', trigger);
      for (const Name& key : has.referring) out << drops::line(release, table, 'Z', key);
      for (const std::string& how : rowChanges[table]) {
        if (how != "*" || unaskable.contains(table)) {
          out << drops::line(release, table, 'd', how);
          continue;
        }
        out << drops::line(release, table, 'd', "w");
        for (const std::string& condition : conditions[table]) out << drops::line(release, table, 'c', condition);
      }
      for (const Name& column : updated[table]) out << drops::line(release, table, 'e', column);
      for (const Name& column : updatedFirst[table]) out << drops::line(release, table, '<', column);
      if (!updatesUnaskable.contains(table)) {
        for (const std::string& condition : updateConditions[table]) out << drops::line(release, table, 'p', condition);
      }
    }
    for (const auto& [table, how] : keyless) {
      for (const char each : how) out << drops::line(release, table, 'b', std::string(1, each));
    }
    keyless.clear();
    // What the release makes: what is there at its end, and what it dropped again meanwhile.
    std::map<Name, drops::Expected> made = drops::presentOn(nDMConexao.Conexao());
    // The columns that the application has at the release's end and had not as it began: those of each table that it
    // makes or makes anew, and those that it adds or renames to. A column of the table that no release made is the
    // customer's.
    for (const auto& [table, has] : made) {
      if (table.starts_with("DBMIG_")) continue;
      const auto before = atStart.find(table);
      const bool anew = dropped.contains(table);
      for (const Name& column : has.columns) {
        if (anew || before == atStart.end() || !before->second.columns.contains(column))
          out << drops::line(release, table, '#', column);
      }
    }
    // The application's columns as the release began on each table that it inserts rows into or updates with values
    // written out, or with what it reads: a width or NOT NULL that a database has otherwise there is the customer's,
    // and would refuse them.
    std::set<Name> writtenOut;
    for (const auto& [at, names] : typed) {
      if (at.first == '+' || at.first == '=' || at.first == ':' || at.first == '&' || at.first == '!' ||
          at.first == '?')
        writtenOut.insert(at.second);
    }
    for (const Name& table : writtenOut) {
      const auto before = atStart.find(table);
      if (before == atStart.end()) continue;
      for (const auto& [column, type] : before->second.typed) {
        out << drops::line(release, table, '%',
                           drops::columnAtStartLine(column, {type, before->second.notNull.contains(column),
                                                             before->second.defaults.contains(column)}));
      }
    }
    for (const auto* meanwhile : {&dropped, &beforeParts}) {
      for (const auto& [table, has] : *meanwhile) add(made[table], has);
    }
    std::map<Name, Named> names = namesOf(catalog, made);
    for (const auto& [view, readers] : views) names.try_emplace(view, Named{'V', view});
    for (const auto& [view, readers] : postgresqlViews) {
      if (madeOnPostgreSQL.insert(view).second) names.try_emplace(view, Named{'W', view});
    }
    for (const auto& [name, named] : names) {
      if (!namesAtStart.contains(name))
        out << drops::line(release, named.table, 'a', std::string(1, named.kind) + " " + name);
    }
    // The unique keys and indices that it makes over rows that it has not read or written by then.
    const auto unchangedBefore = [&](const Name& table, const Names& fields, std::size_t at) {
      const auto& touched = firstWritten[table];
      return atStart.contains(table) && std::ranges::all_of(fields, [&](const Name& field) {
               for (const Name& column : {field, Name("*")}) {
                 if (const auto first = touched.find(column); first != touched.end() && first->second <= at)
                   return false;
               }
               return true;
             });
    };
    const auto unique = [&](const Name& table, const Name& name, const Names& fields) {
      const auto at = lastInSchema.find(name);
      if (namesAtStart.contains(name) || at == lastInSchema.end() || !unchangedBefore(table, fields, at->second))
        return;
      out << drops::line(release, table, 'n', name + " " + Join(fields, ","));
    };
    for (const Name& table : catalog.all(ObjectKind::Table)) {
      for (const Key& key : catalog.keys(table)) {
        if (key.kind == Key::Kind::Unique) unique(table, key.name, key.fields);
      }
      for (const Index& index : catalog.indices(table)) {
        if (index.unique) unique(table, index.name, index.fields);
      }
    }
    lastInSchema.clear();
    firstWritten.clear();
    for (const auto& [view, readers] : views) {
      out << drops::line(release, view, 'X', view);
      for (const Name& reader : readers) out << drops::line(release, view, 'x', reader);
    }
    for (const auto& [view, readers] : postgresqlViews) {
      out << drops::line(release, view, 'Y', view);
      for (const Name& reader : readers) out << drops::line(release, view, 'y', reader);
    }
    views.clear();
    postgresqlViews.clear();
    dropped.clear();
    beforeParts.clear();
    lost.clear();
    typed.clear();
    changed.clear();
    rowChanges.clear();
    conditions.clear();
    unaskable.clear();
    updated.clear();
    retypedSoFar.clear();
    updatedFirst.clear();
    updateConditions.clear();
    updatesUnaskable.clear();
    writtenSoFar.clear();
    writers.clear();
    lastWriter.clear();
    updatesCounted.clear();
    insertsCounted.clear();
    rowChangers.clear();
    lastRowChanger.clear();
    insertedSoFar.clear();
    updateConditionsSoFar.clear();
    updatesSoFar.clear();
    updatedSoFar.clear();
    thisUpdate.clear();
    editorWrote.clear();
  };
  runChain(chain, startRelease, endRelease, [&](std::string_view sql) {
    ++statements;
    const StatementScan scan(sql);
    if (scan.changesSchema()) scan.forEachWord([&](const std::string& word) { lastInSchema[word] = statements; });
  });
  drops::onDrop({});
  drops::onViewDropped({});
  drops::onPartDropped({});
  drops::onPartLost({});
  notices::take();
  // What the sample's run tells of a release (its own checks, the rows it reads) is told only where the recorder
  // counted that run as the release's second: a release met otherwise would leave a model that says less than it
  // should, and none is written.
  for (const Plugin& plugin : chain) {
    const std::string ran = releaseText(plugin.release());
    if (const int runs = drops::runsRecorded(ran); runs != 2)
      throw Exception(
          Format("the model is not written: the recorder counted %d run(s) of release %s where the chain "
                 "ran it twice, so what it recorded of the release is not whole",
                 runs, ran));
  }
  writeWidthsOfCopies(chain, copiesToWiden, out);
  if (!(out << std::flush)) throw Exception(Format("cannot write %s", written.string()));
  out.close();
  // Read back as an upgrade reads it, before it takes the old one's place.
  drops::load(written);
  drops::unload();
  fs::rename(written, file);
  unfinished.done = true;
}

void initExisting(const Address& address, const std::string& releaseText, const std::vector<Plugin>& chain,
                  const fs::path& dropsModel) {
  const Release release = parseRelease(releaseText);
  if (release != parseRelease(baseline::release) && std::ranges::find(chain, release, &Plugin::release) == chain.end())
    throw Exception(Format("there is no release %s", releaseText));
  // A database taken in without the model could not be upgraded: it is not taken in. The comparison runs the chain on
  // a model of its own, where nothing is the customer's.
  // The columns that a later release adds and a still later one drops again are the model's to tell.
  drops::load(dropsModel);
  const auto addedLater = drops::columnsAddedByEachRelease();
  drops::unload();

  CurrentConnection connection(claimingServer(address.kind), address.params);
  awaitStoppedRunners();
  // The record is a change too, and a run that was killed while it made the record left what an upgrade's would.
  checkBeforeUpgrade();
  mendWhatACrashLeft(nDMConexao.Conexao());
  std::optional<Release> recordedBefore;
  if (hasRecordedRelease()) {
    // A run killed after it made the record, or one that ended, left the database where this one would: it is done.
    const Release current = currentRelease();
    const bool unfinished = unfinishedRelease().has_value();
    if (current == release && !unfinished) {
      std::cout << "The database is recorded as being at release " << releaseText << " already.\n";
      return;
    }
    // Such a run may have taken the database at the release before, which neither its tables nor its rows told from
    // this one: the comparison says whether this run would have done the same.
    const auto at = std::ranges::find(chain, release, &Plugin::release);
    if (unfinished || at == chain.end() || at->previous() != current) throw recordedAlready(current);
    recordedBefore = current;
  }
  const Columns database = columnsOf(nDMConexao.Conexao());
  if (database.all.empty()) throw Exception("the database is empty: dbmig init without --existing creates one");

  const Names views = Catalog(nDMConexao.Conexao()).all(ObjectKind::View);

  std::cout << "Comparing the database with release " << releaseText << "..." << std::endl;
  Model model = modelOf(address, release, chain, connection);
  for (const auto& [made, tables] : addedLater) {
    if (parseRelease(made) <= release) continue;
    for (const auto& [table, columns] : tables) {
      const auto at = model.at.find(table);
      if (at == model.at.end()) continue;
      for (const Name& column : columns) {
        if (!at->second.contains(column)) model.later[table].insert(column);
      }
    }
  }
  if (const auto lines = misfits(model, database.all, database.notNull, {views.begin(), views.end()}); !lines.empty()) {
    constexpr std::size_t shown = 20;
    std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<long>(std::min(lines.size(), shown)));
    if (lines.size() > shown) head.push_back(Format("and %d more", static_cast<int>(lines.size() - shown)));
    throw Exception(Format("the database is not at release %s:\n  %s", releaseText, Join(head, "\n  ")));
  }
  Release recorded = release;
  std::string note;
  for (const Neighbours& pair : model.neighbours) {
    if (pair.earlier == recorded || pair.later == recorded) recorded = checkNeighbour(pair, recorded, note);
  }
  if (!note.empty()) std::cout << note << '\n';
  if (recordedBefore) {
    if (recorded != *recordedBefore) throw recordedAlready(*recordedBefore);
    std::cout << "The database is recorded as being at release " << host::releaseText(recorded) << " already.\n";
    return;
  }
  createReleaseRecord(recorded);
  std::cout << "Recorded the database as being at release " << host::releaseText(recorded) << ".\n";
}

}  // namespace host
