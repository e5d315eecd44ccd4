#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/statement.h"
#include "host/connection.h"
#include "servers/dialect.h"

namespace host {

/// What a connection has read of its catalogue, kept until a statement may have changed it.
///
/// Every statement that is not plainly a change of rows passes through `forget`, which drops what it could have
/// changed: the objects it names, those that belong to a table it names, and what depends on them. Opening, closing
/// and a rollback forget everything, as does a statement that may build its own SQL. What another connection changes
/// is read again once this one is made again, as after a restart of the server, and at the start of each release.
///
/// With DBMIG_CATALOGUE_CACHE=off in the environment it keeps nothing past the next statement, and learns nothing from
/// the schema editor: every question after a statement reads the catalogue, so that a run with it and one without can
/// be compared.
class CatalogCache {
 public:
  void forget(std::string_view sql);
  void clear();
  /// At the start of each release: another session may have changed the schema while the one before ran, as a trigger
  /// made on a table that this one fills, so what the release checks and does is read from the catalogue as it is now.
  /// Where `aloneMark` is the connection's `AloneMark` as the last release began, and not empty, no other session can
  /// have changed anything since, and what is known stays.
  void releaseBegins(const std::string& aloneMark = {});
  /// How many statements so far may have changed the schema: all but changes of rows and the setting, release and
  /// rollback of savepoints. It goes on counting past a `clear`, which counts as one.
  std::uint64_t schemaChanges() const { return schemaChanges_; }
  /// After the rollback of a transaction begun when `schemaChanges()` gave `atStart`: where only changes of rows and
  /// savepoints ran in it, the schema is as it was and as it is kept, and what is known of rows alone goes, since the
  /// rows are back to what they were; otherwise everything goes.
  void rolledBack(std::uint64_t atStart);
  /// Whether the cache keeps what it read past statements, and what the schema editor tells it.
  static bool enabled();
  /// How a statement reaches a table (`name` empty), one of its columns (`object` false) or an object of it, as last
  /// asked: kept until a statement names the table, or the object.
  const std::string* reached(const Name& table, const Name& name, bool object) const;
  void noteReached(const Name& table, const Name& name, bool object, std::string answer);
  /// That every column of the table is among those noted by `noteReached`: one not among them is none of its own.
  /// Kept as they are, and never past a change that the schema editor puts back.
  void noteEveryColumnReached(const Name& table);
  bool everyColumnReached(const Name& table) const;
  /// Whether a question about every table is to be asked now: the first time since the cache was cleared, while it
  /// keeps what it reads.
  bool asksAtOnce(const std::string& question) { return enabled() && askedAtOnce_.insert(question).second; }
  /// The names by which a statement may reach one of all the relations, read at once now.
  void noteEveryRelation(std::unordered_set<std::string> spellings);
  /// Whether a name reaches none of the relations read at once: none of them answers to any of its `spellings`, and
  /// no statement has named it since.
  bool reachesNone(const Name& name, const std::vector<std::string>& spellings) const;
  /// What a question about the whole database was last answered, unless a statement has named one of `words` since.
  const std::string* answered(const std::string& words) const;
  void noteAnswer(const std::string& words, std::string answer);
  /// The same, kept under `key` until a statement names one of `words`.
  void noteAnswer(const std::string& key, std::string answer, std::string words);
  /// Whether a probe has found something since the cache was last cleared (see `mayHold`).
  bool foundByProbe(const std::string& query) const { return foundByProbes_.contains(query); }
  void noteFoundByProbe(std::string query) {
    if (enabled()) foundByProbes_.insert(std::move(query));
  }
  /// What a question of rows was last answered, where this connection has sent no statement since: a step that asks
  /// one again with nothing in between, as for each of many rows, gets the answer it would read.
  const Variant* rowsAnswered(const std::string& question) const;
  void noteRowsAnswer(const std::string& question, Variant answer);
  /// The same for a question of the catalogue, as the checks before a release ask one about a table again, each for
  /// its own reason: kept while no link of the process has sent a statement or rolled back since, since another link
  /// to the database may change what it answers without this one seeing it.
  const TnClientDataSet* catalogueAnswered(const std::string& question) const;
  void noteCatalogueAnswer(const std::string& question, TnClientDataSet answer);
  /// The same for a question of what one relation holds, as the code that a change of its rows works out, which the
  /// checks ask again at each statement that changes the relation's rows: kept until a statement of this link names
  /// one of `words` (the relation, and what the answer is made of), or a statement of another link may change the
  /// schema.
  /// Where `untilAnyChange`, a trigger of the database's on changes of the schema may change the answer at a
  /// statement that names none of the words: it is also kept only while this link sends nothing but changes of rows
  /// and savepoints. A rollback to a savepoint takes those read after the savepoint with it.
  const TnClientDataSet* relationAnswered(const std::string& question) const;
  void noteRelationAnswer(const std::string& question, TnClientDataSet answer, const std::string& words,
                          bool untilAnyChange = false);
  /// Words that a statement does not write, which stand for what it does without naming it: a drop that takes what
  /// depends on what it drops, and a change of the session's schema path (not a routine's own). An answer kept under
  /// them goes at such a statement.
  static constexpr const char* dropsCascading = "DROP$CASCADE";
  static constexpr const char* pathSet = "SEARCH_PATH$SET";

 private:
  friend class Catalog;

  /// A word that statements or the catalogue use, upper case.
  struct Word {
    std::uint64_t namedBy = 0;  ///< The last statement that named it, by number; none before the first.
    bool held = false;          ///< Whether anything below is kept under it, or names it as an object or an owner.
  };

  struct Objects {
    std::unordered_map<Name, Name> owners;  ///< By name: the table that it belongs to, or the object itself.
    std::unordered_map<Name, std::unordered_set<Name>> owned;  ///< By table.
    /// The statements that all of them were read after, and by name those after which each was asked for alone. One
    /// named by a statement since may have come or gone.
    std::uint64_t readAfter = 0;
    std::unordered_map<Name, std::uint64_t> askedAfter;
    /// Whether two of them came under one name, as a customer's "Pai" beside PAI: a question about every table then
    /// gives the rows of both under that name.
    bool namesRepeat = false;
  };

  void forgetWord(const Name& word);
  /// What a statement that changes only triggers makes unsure of the word: the triggers of a table it names, or of the
  /// table of a trigger it names.
  void forgetTriggersOf(const Name& word);
  /// The same for a statement that makes or drops an index: the indices of a table it names, or of the table of an
  /// index it names.
  void forgetIndicesOf(const Name& word);
  void forgetEmpty(const StatementScan& statement);
  void noteReferring(const Name& table, const std::vector<Key>& keys);
  /// Every word that something is kept under goes through here, so that the many words of a statement that name
  /// nothing kept cost one look each.
  void hold(const Name& name) {
    words_[name].held = true;
    if (name.find('"') != Name::npos) holdQuoted(name);
  }
  /// A name in quotes, as a customer's "EmailDPO", is named by a statement through the words within them, which a
  /// statement's scan gives in capitals: each of them stands for it too.
  void holdQuoted(const Name& name);
  void noteTableOf(const Name& name, const Name& table) {
    hold(name);
    tableOf_[name] = table;
  }
  void noteReferredBy(const Name& table, const Name& referring) {
    hold(table);
    referredBy_[table].insert(referring);
  }
  void addObject(Objects& objects, const Name& name, const Name& owner);
  /// Drops the object, and those that the word owns, which may since have come or gone.
  void forgetObject(Objects& objects, const Name& word);
  bool unsure(const Objects& objects, const Name& name) const;
  void makeSure(Objects& objects, const Name& name) const { objects.askedAfter[name] = statements_; }

  struct Answer {
    std::string text;
    std::uint64_t readAfter = 0;
    std::string words;  ///< Where they are other than those it is kept under.
  };
  /// Whether a statement has named a word of `words` since the answer was read.
  bool outdated(std::string_view words, const Answer& answer) const;

  std::unordered_map<Name, Word> words_;
  /// By a word in capitals, the names in quotes that hold it.
  std::unordered_map<Name, std::unordered_set<Name>> quotedBy_;
  /// By table: under "" how it is reached, under "#" and a column's name how that is, and under "%" and an object's.
  std::unordered_map<Name, std::unordered_map<std::string, Answer>> reached_;
  std::unordered_map<std::string, Answer> answers_;
  /// The queries of the probes that found something.
  std::unordered_set<std::string> foundByProbes_;
  /// Tables made since the last statement that was not a change of the schema, which hold no rows yet.
  std::unordered_set<Name> empty_;
  /// Questions of rows that found none, with the tables that they read, and whether only a statement that names one of
  /// them changes their rows.
  struct RowsFound {
    Names tables;
    bool onlyWhereNamed = false;
  };
  std::unordered_map<std::string, RowsFound> noRowsFound_;
  /// By question, as `noteRowsAnswer` keeps them; any statement forgets them all.
  std::unordered_map<std::string, Variant> rowsAnswers_;
  struct KeptRows {
    TnClientDataSet rows;
    std::uint64_t sentBefore = 0;  ///< `sentOnAnyLink` as the rows were read.
  };
  std::unordered_map<std::string, KeptRows> catalogueAnswers_;
  struct KeptOfARelation {
    TnClientDataSet rows;
    Answer words;                        ///< Its words, as `outdated` reads them.
    std::uint64_t schemaChanges = 0;     ///< `schemaChanges_` as the rows were read.
    std::uint64_t changedOnAnyLink = 0;  ///< `changesOnAnyLink` then.
    bool untilAnyChange = false;
  };
  std::unordered_map<std::string, KeptOfARelation> relationAnswers_;
  /// The statements and rollbacks of every link of the process, counted.
  static std::atomic<std::uint64_t> sentOnAnyLink;
  /// What `schemaChanges_` counts, on every link of the process.
  static std::atomic<std::uint64_t> changesOnAnyLink;
  void forgetRowsFound(const StatementScan& statement);
  void noteWhatNamesNothing(const StatementScan& statement);
  /// At a savepoint, the statements so far by the savepoint's name; at a rollback to one, what was read of one relation
  /// since goes, as the schema may be back to what it was before.
  void savepointMet(const StatementScan& statement);
  std::unordered_map<Name, std::uint64_t> savepoints_;
  std::uint64_t statements_ = 0;
  std::uint64_t schemaChanges_ = 0;
  std::unordered_map<ObjectKind, Objects> objects_;
  std::unordered_map<Name, std::vector<Column>> columns_;
  std::unordered_map<Name, std::vector<Key>> keys_;
  std::unordered_map<Name, std::vector<Key>> referringKeys_;
  std::unordered_map<Name, std::vector<Index>> indices_;
  std::unordered_map<Name, std::vector<Trigger>> triggers_;
  /// The table of each index and trigger read, which some servers drop or switch by name alone.
  std::unordered_map<Name, Name> tableOf_;
  /// By table, those whose keys read point at it.
  std::unordered_map<Name, std::unordered_set<Name>> referredBy_;
  /// By the table and the name of each key that points at another, the tables whose referring keys hold it.
  std::unordered_map<Name, std::unordered_set<Name>> referringNamed_;
  /// Whether the columns, keys and indices of every table have been asked for at once, as on the first that is not
  /// known. What is forgotten since is read table by table.
  bool allColumnsRead_ = false;
  bool allKeysRead_ = false;
  bool allIndicesRead_ = false;
  bool allTriggersRead_ = false;
  std::unordered_set<std::string> askedAtOnce_;
  /// The names that reach a relation, as `noteEveryRelation` keeps them, and the statements they were read after.
  std::optional<std::pair<std::uint64_t, std::unordered_set<std::string>>> everyRelation_;
  /// By kind, the names of all its objects as last listed, and the statements that they were listed after: kept while
  /// no statement but a change of rows runs.
  std::unordered_map<ObjectKind, std::pair<std::uint64_t, Names>> listed_;
  /// The connection's mark as the last release began, which `clear` keeps.
  std::string aloneMark_;
};

/// Asks the catalogue, counting the question under `kind` with the time it took. With DBMIG_CATALOGUE_COUNTS naming a
/// file, the counts of the run are added to it as the program ends, a line a kind: the kind, the questions and their
/// milliseconds, tab-separated, after a line with the program's process id.
TnClientDataSet askCatalogue(TnSQLConnection& connection, std::string_view kind, std::string_view sql);

/// A question about the whole database that only a statement naming one of `words` can answer otherwise, as the code
/// of every routine, asked once and kept through the release and the next ones: until such a statement, or a drop that
/// takes what depends on what it drops, or a statement that may build its own SQL, a rollback that changed the schema,
/// a change of the schema on another link, or the start of a release after which another session may have changed it.
/// Where the database may hold what `watched` looks for, as a trigger of the database's on changes of the schema,
/// which may change the answer unnamed, it is kept only while nothing but changes of rows and savepoints is sent.
TnClientDataSet askCatalogueUntilNamed(TnSQLConnection& connection, std::string_view kind, const std::string& sql,
                                       const std::string& words, const Dialect::Probe& watched);

/// A list as one PostgreSQL array of `type`, `cast('{"a","b"}' as type[])`, for a catalogue question: its text is then
/// the same whatever the list holds, and the driver plans it once a link. An empty text stands for null, as
/// `ValorParaSQL` writes it.
std::string postgresqlArray(const std::vector<std::string>& values, std::string_view type);

/// Whether the database may hold anything that the probe looks for, as it was last asked: kept in the connection's
/// catalogue cache under the probe's words, which a statement that names one of them makes it forget. A probe that
/// found something is not asked again until the cache is cleared: a yes only sends the caller to ask what it is, which
/// finds nothing where it has gone since, so that it is never a stale answer that lets something pass unasked.
bool mayHold(TnSQLConnection& connection, const Dialect::Probe& probe);

/// Reads what a database holds, through the connection's cache. A table that does not exist has no columns, keys,
/// indices or triggers.
class Catalog {
 public:
  explicit Catalog(TnSQLConnection& connection)
      : connection_(connection), dialect_(connection.Dialect()), cache_(connection.KnownSchema()) {}

  bool exists(ObjectKind kind, const Name& name) const;
  Names all(ObjectKind kind) const;

  std::vector<Column> columns(const Name& table) const;
  std::vector<Key> keys(const Name& table) const;
  std::optional<Key> key(const Name& table, const Name& name) const;
  std::optional<Key> primaryKey(const Name& table) const;
  /// The foreign keys that point at the table, its own included.
  std::vector<Key> referringKeys(const Name& table) const;
  std::vector<Index> indices(const Name& table) const;
  std::vector<Trigger> triggers(const Name& table) const;
  /// As a release begins: what is known stays only where no other session can have changed anything since the last
  /// one began.
  void releaseBegins() const;
  /// Reads the triggers of every table at once, for a walk over all of them.
  void readAllTriggers() const;
  /// What a walk over every table reads.
  struct Kinds {
    bool columns = true;
    bool keys = true;
    bool indices = true;
    bool triggers = true;
  };
  /// Reads the kinds of every table at once, for a walk over all of them: where the cache keeps them, each kind is one
  /// question and not one a table.
  void readEveryTable(const Kinds& kinds) const;
  void readEveryTable() const { readEveryTable(Kinds()); }

  // What a change made by the schema editor left, once it has succeeded: it takes the place of reading it again.

  /// The table's columns as they are now.
  void learnColumns(const Name& table, std::vector<Column> columns) const;
  /// A table just created, with its columns as the server stores them and its primary key, if any.
  void learnTable(const Name& table, std::vector<Column> columns, const std::optional<Key>& primaryKey) const;
  /// Whether the table is known to hold no rows: made by the schema editor, with nothing since but changes of the
  /// schema. Where it is not known, it may hold any.
  bool holdsNoRows(const Name& table) const;
  /// That a question of the rows of `tables` (those that a key or a NOT NULL would refuse) found none. The answer is
  /// kept while no statement that names one of them runs; where `onlyWhereNamed` is false, while nothing but changes
  /// of the schema runs. A statement that may run code of its own, or several, forgets it.
  void learnNoRowsFound(const std::string& question, const Names& tables, bool onlyWhereNamed) const;
  /// Whether the question found no rows, and the answer is kept.
  bool foundNoRows(const std::string& question) const;

  /// What is known of some tables: their columns, keys, indices, triggers and the keys that point at them, with those
  /// of the tables that point at them, and which of their constraints and indices exist. A change that leaves these
  /// as they were, or changes them in a way that the editor knows, takes them before it and puts them back once it has
  /// succeeded: its statements make the cache forget them on the way.
  struct Kept {
    std::unordered_map<Name, std::vector<Column>> columns;
    std::unordered_map<Name, std::vector<Key>> keys;
    std::unordered_map<Name, std::vector<Key>> referringKeys;
    std::unordered_map<Name, std::vector<Index>> indices;
    std::unordered_map<Name, std::vector<Trigger>> triggers;
    /// By kind, the tables themselves and their constraints and indices, with the table of each.
    std::unordered_map<ObjectKind, std::unordered_map<Name, Name>> objects;
    /// The keys that the change made, with their tables, and those it dropped, with none.
    std::unordered_map<Name, std::optional<Name>> constraints;
    /// How statements reach the tables, their columns and objects, as `CatalogCache::reached` keeps them. Put back
    /// for the columns and objects that are still there as far as the kept ones tell.
    std::unordered_map<Name, std::unordered_map<std::string, std::string>> reached;

    /// The table's keys with one more, where the order the catalogue gives them in is known; otherwise they are read
    /// again.
    void addKey(const Dialect& dialect, const Key& key);
    void dropKey(const Key& key);
  };
  Kept keep(const Names& tables) const;
  /// `changed` names the objects that the change made or dropped, which stay to be asked for again.
  void putBack(Kept&& kept, const Names& changed) const;

 private:
  /// All objects of the kind, once; none where the server cannot say whose they are.
  CatalogCache::Objects* objects(ObjectKind kind) const;
  std::vector<Key> readKeys(const Name& table, bool referring) const;
  static std::vector<Key> keysOf(const TnClientDataSet& rows);
  /// Whether a question about every table is to be asked now: once while the cache keeps it, on a miss where the
  /// server is read so, and for a walk over every table.
  bool asksEveryTable(bool& asked, bool walk) const;
  void readAllColumns(bool walk = false) const;
  /// Reads the table's columns and indices with one question, where the server has one.
  void readColumnsAndIndices(const Name& table) const;
  void readAllKeys(bool walk = false) const;
  void readAllIndices(bool walk = false) const;
  /// The tables, where no two of them or a table and a view have one name in capitals; none where they do, or where
  /// the server cannot list them.
  const CatalogCache::Objects* tablesNamedApart() const;
  /// The triggers of every table at once, on the first that is not known, where the server reads the other questions
  /// about every table so too.
  void readEveryTablesTriggers() const;
  std::unordered_map<Name, std::vector<Trigger>> everyTablesTriggers(const std::string& query) const;

  TnSQLConnection& connection_;
  const Dialect& dialect_;
  CatalogCache& cache_;
};

}  // namespace host
