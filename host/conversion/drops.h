#pragma once

// What the application has on a table at the moment a release drops it, as the chain leaves it on an empty database.
// Whatever else the table has there is the customer's, and would go with it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"

namespace host {
class Catalog;
}

namespace host::drops {

struct Expected {
  std::set<Name> columns;
  std::set<Name> triggers;
  std::set<Name> indices;
  std::set<Name> keys;       ///< The table's own primary, unique and foreign keys.
  std::set<Name> referring;  ///< The keys of other tables that refer to it.
  std::set<Name> views;      ///< The views over it.
  std::set<Name> checks;
  std::set<Name> users;     ///< The triggers of other tables whose code uses it.
  std::set<Name> defaults;  ///< The columns that have a default.
  std::set<Name> notNull;   ///< The columns that take no null.
  /// Each column with its type: as the table has them now, where it is read from a database; in what a release
  /// expects on a table that it drops, the columns as the release found the table, before anything of the release.
  /// `columns` holds more there: also what a run after one that was cut off may find, the table made anew among it.
  std::map<Name, TipoCampo> typed;
};

/// What a release takes away from a table that it keeps: columns, and keys that others may refer to.
struct Parts {
  std::set<Name> columns;
  std::set<std::string> keys;          ///< Each by its fields, joined by commas: a database may name a key otherwise.
  std::set<Name> renamed;              ///< Columns that the release gives another name.
  std::map<Name, Name> renamedTo;      ///< The name that each of those gets, by the old one.
  std::map<Name, TipoCampo> added;     ///< Columns that the release adds, with their type.
  std::map<Name, TipoCampo> retyped;   ///< Columns that the release gives another type, with that type.
  std::map<Name, TipoCampo> before;    ///< The same columns, with the application's type just before the release.
  std::map<Name, std::string> filled;  ///< Added columns that the release fills where null, with the value it gives.
  std::set<Name> referencing;          ///< Columns that the release puts under a foreign key of the table.
  Expected has;                        ///< What the application has on the table meanwhile.
  /// The primary and foreign keys that the release makes on the table while its rows are still those the release
  /// found: what the customer's rows hold now would refuse them, and is asked before the release's first change.
  std::vector<Key> keysMade;
  /// The columns that the release makes NOT NULL, with the value that it gives a null first; a column without one is
  /// asked for nulls before the release, as the keys are. A key over a column with a value reads its nulls as that.
  std::map<Name, std::string> notNullMade;
  /// The columns that the release makes NOT NULL after filling them from an expression, with the expression, where
  /// it reads only columns that were there when the release began and that it has not changed by then: the rows that
  /// the fill would leave null are asked before the release too.
  std::map<Name, std::string> fillsAsked;
  /// The keys and NOT NULLs that the release makes after it has changed the table's rows or added a column of the key:
  /// only the step itself can ask for the rows that would refuse them.
  std::set<std::string> madeAfterChanges;
  /// The indices and unique keys that the release makes over columns of the table that were there as it began, at the
  /// widths that they had then: at the customer's widths, a key may be more than the server takes. `rowsAsFound`
  /// where the release makes it before it changes the rows under it, so that what the rows hold now is what it meets.
  struct IndexMade {
    Name name;
    Names fields;
    bool rowsAsFound = false;
  };
  std::vector<IndexMade> indicesMade;
};

/// The unique keys and indices that the running release makes before it reads or writes the rows under them, each by
/// its table: a customer's rows that repeat there are asked before its first change, as those of its primary keys are.
std::map<Name, std::vector<Key>> uniquesMadeByRunning();

/// Where the running release writes the table's rows, the application's primary and unique keys and unique indices
/// there as the model found them, each with its fields; none where the model has no such table.
std::optional<std::vector<Key>> uniquesOfWrittenByRunning(const Name& table);

/// A name that the running release makes, and that no database of the application holds as the release begins.
struct NameMade {
  /// T table, V view, W a view made on PostgreSQL alone, S sequence, I index, U primary or unique key, F foreign key,
  /// K either, H check, R trigger.
  char kind;
  Name table;  ///< The table that it is on; the name itself for a table, a view or a sequence.
  Name name;
};
/// Every name that the running release makes, also those that it drops again before it ends.
std::vector<NameMade> namesMadeByRunning();

/// The tables that the running release makes without a primary key and whose rows it then updates or deletes, each
/// with "u" where it updates them and "d" where it deletes them: a server that publishes such changes of every table
/// refuses them on a table with nothing to tell its rows apart.
std::map<Name, std::string> keylessMadeAndChangedByRunning();

/// A row that the running release inserts with its values written out, under a key that the application's database did
/// not hold as the statement ran, into a table whose rows the release had not deleted by then: a row under that key
/// before the release is the customer's. Its first `keyColumns` columns are the table's primary key; each value is
/// written as the statement wrote it.
struct RowInserted {
  Name table;
  std::size_t keyColumns = 0;
  Names columns;
  std::vector<std::string> values;
  /// The tables that the release had found empty as it read them before: where one holds rows, the release may
  /// insert nothing.
  Names emptyBefore;
  /// The selects of other tables that found nothing as the release sent them before: where one finds a row, the
  /// release may insert nothing.
  std::vector<std::string> foundNothing;
  /// The release looks at the row under this key itself before its first change, and stops there in its own words.
  bool askedByTheRelease = false;
  /// The release looks for a row under this key just before it inserts it, and inserts none where one is there.
  bool lookedForUnderItsKey = false;
  /// The columns beside the key that the release's own later statements gave other values, as the model found the
  /// row when the release ended: only those may differ in the row that a run cut off left.
  std::set<Name> changedByTheRelease;
  /// Where the release sends its insert among its inserts, 1 for the first; 0 where the model does not tell.
  std::size_t place = 0;
};
std::vector<RowInserted> rowsInsertedByRunning();
/// Whether the running release inserts a row of the model on this database, each question asked once: where a table
/// that it found empty holds rows, or a select that found nothing finds one, it may insert nothing.
class InsertedHere {
 public:
  InsertedHere(TnSQLConnection& connection, const Catalog& catalog) : connection_(connection), catalog_(catalog) {}
  bool operator()(const RowInserted& row) { return inserted(row, Look::AsWritten); }
  /// Whether it inserts a row of those values, under the row's key or another: a look under a part of the key that
  /// finds a row there leaves the release to go around it by another value of the rest (a tax under its next
  /// variation), which only its step knows.
  bool underSomeKey(const RowInserted& row) { return inserted(row, Look::UnderSomeKey); }
  /// Whether it may insert any row for this one at all: as `operator()`, but where the release read the whole table to
  /// look at its rows by their code, it goes around a row under the code (the next variation of a tax) or writes
  /// another value that it read elsewhere, and inserts none only where a row under the code shares the one value
  /// that it looks for there (a tax of the same group).
  bool anyRow(const RowInserted& row) { return inserted(row, Look::AtAll); }
  /// Whether the release leaves out a row that it writes out under a key that it drew from the rows there (a tax under
  /// its next variation), where it read the whole table to look at its rows by their code as it does for `guarded`,
  /// its rows of the table that the model holds: a row under the code that shares the one value that it looks for
  /// there keeps it from inserting any.
  bool leftOutByItsCode(const RowInserted& written, const std::vector<RowInserted>& guarded);

 private:
  enum class Look { AsWritten, UnderSomeKey, AtAll };
  bool inserted(const RowInserted& row, Look look);
  bool finds(const std::string& select);
  std::string anyRowOf(const Name& table) const;
  /// A select of the row under the row's key.
  std::string underItsKey(const RowInserted& row) const;
  /// Asks every question of the running release's rows of the table at once, a few questions in all, where the server
  /// takes them together; what it does not take is asked alone when it is needed.
  void askAtOnce(const Name& table);

  TnSQLConnection& connection_;
  const Catalog& catalog_;
  std::map<std::string, bool> found_;
  std::set<Name> askedAtOnce_;
};
/// A release's own check that the codes which it gives its new rows after the highest one of a column fit the column's
/// type, made where the model found nothing before it that the rows or the column could change: `foundNothing` the
/// looks of the step before it that found nothing (where one finds a row, the step may never check).
struct CodesChecked {
  Name table;
  Name field;
  std::int64_t count = 0;
  std::string what;
  std::string condition;
  std::vector<std::string> foundNothing;
  /// The codes are the first free ones from 1 up under the condition (`TnDMSQLDataSet::PegarCodigoVago`), not those
  /// after the highest; `what` is empty.
  bool freeCodes = false;
};
/// Those of the running release that its step would make on this database, as its rows are now: each look before it
/// still finds nothing.
std::vector<CodesChecked> codesCheckedByRunning(TnSQLConnection& connection);
/// While a model is built: the running release checks that `count` codes after the highest of `table`'s `field` fit.
void recordCodesChecked(const Name& table, const Name& field, std::int64_t count, std::string_view what,
                        std::string_view condition);
/// While a model is built: the running release takes the first free code of `table`'s `field` under `condition`. The
/// codes that it takes so one after another are counted together, under the looks before the first of them.
void recordFreeCodeTaken(const Name& table, const Name& field, std::string_view condition);
/// A row as its line '+' of the model writes it; none where the line is damaged.
std::optional<RowInserted> insertedRowOf(const Name& table, const std::string& line);

/// The application's columns of each table that the running release reads in a way that a collation taking texts that
/// differ for equal changes, each with how it reads it ("with a pattern (LIKE)", "under the unique key K"): a pattern,
/// a search within the text, DISTINCT or GROUP BY, an equality with a text that holds a letter, or a unique key or
/// index that the release makes over it.
std::map<Name, std::map<Name, std::string>> comparedByRunning();

/// A character beyond ASCII that the running release writes into a column, with the first text that holds it and
/// its row, as a stop shows them ("'Venda – Simples' in the row it inserts under CODIGO = 5").
struct CharacterWritten {
  std::string character;
  std::string shown;
};
/// Each table's columns that the running release writes texts beyond ASCII into, with their characters; a column "*"
/// holds those of texts that it writes into the table where the column cannot be told.
std::map<Name, std::map<Name, std::vector<CharacterWritten>>> charactersWrittenByRunning();

/// The application's days and moments (DATE and TIMESTAMP columns as the running release began) that its statements
/// name, by the table that a statement names beside them, each with that type: a column that the customer made a text
/// meets them as one.
std::map<Name, std::map<Name, TipoCampo>> daysNamedByRunning();
/// How the running release's statements use a day or moment of `daysNamedByRunning`.
struct DayUse {
  /// Whether a statement works days out of it by the server's reckoning of days (extract, date arithmetic, dateadd,
  /// datediff): the server does so with a day or a moment alone, and refuses a text.
  bool reckoned = false;
  /// Whether every statement that names it reads it only through a cast to a day or a moment, or as the value of a
  /// select's row that the runner reads, which read a text written as one.
  bool onlyCast = false;
};
/// By table and column.
std::map<Name, std::map<Name, DayUse>> dayUsesByRunning();

/// Each column that a release adds to a table, by release and table.
std::map<std::string, std::map<Name, std::set<Name>>> columnsAddedByEachRelease();
/// Each column that a table has at the end of a release and had not as the release began, by release and table: the
/// columns of the tables that it makes or makes anew, and those that it adds or renames to.
const std::map<std::string, std::map<Name, std::set<Name>>>& columnsMadeByEachRelease();

/// What the table has in the database of `connection` now.
Expected presentOn(TnSQLConnection& connection, const Name& table);
/// The same for every table at once.
std::map<Name, Expected> presentOn(TnSQLConnection& connection);
/// Which of the names on every table `namesOn` reads.
struct NamesWanted {
  bool keys = true;
  bool indices = true;
  bool checks = true;
  bool triggers = true;
};
/// Of every table at once, only what takes a name there: its triggers, indices, keys and checks, those `wanted`.
std::map<Name, Expected> namesOn(TnSQLConnection& connection, const NamesWanted& wanted = {});

/// The release whose steps run now, as "21.9.1"; empty outside an upgrade.
void setRunning(const std::string& release);
const std::string& running();

/// Reads what a model of the chain wrote. Raises where the file cannot be read, saying where it was looked for:
/// without it nothing of the customer's could be told from the application's, and every check would pass.
void load(const std::filesystem::path& file);
void unload();
/// Whether a model is loaded.
bool loaded();

/// What the running release expects on the table when it drops it, if that is known.
std::optional<Expected> expected(const Name& table);
/// Each table that the running release drops or rebuilds, with all that the release may find on it.
std::map<Name, Expected> droppedByRunning();

/// Each table that the running release takes a column or a key from, with what the release may find on it.
std::map<Name, Parts> partsDroppedByRunning();

/// The tables whose rows the running release reads or writes, each with the application's triggers there and its
/// keys that refer to it: those are all that `triggers` and `referring` hold.
std::map<Name, Expected> writtenByRunning();

/// The tables whose rows the running release deletes or updates by statements of its own, each with what it does there:
/// '*' where it deletes rows without asking first whether anything refers to them (then the keys of other tables that
/// refer to it meet the delete too, and not only the triggers there), 'w' where it does so only by deletes whose
/// conditions `deleteConditionsOfRunning` gives, 'a' where it deletes after asking, 'u' where it updates; and 't' where
/// such a delete tolerates a key's refusal.
std::map<Name, std::string> rowsChangedByRunning();
/// The tables whose rows the running release inserts by statements of its own, each an insert of one table: a trigger
/// of the customer's there meets the rows that it writes.
std::set<Name> insertedIntoByRunning();
/// Those of them that it inserts into by a statement whose rows the model does not hold as a row written out, a row
/// inserted unless a select finds one, or the rows of a select (lines '&', '?' and '!'): an insert without its list of
/// columns, of several rows, of a value that a line cannot carry, or one sent on Firebird alone. Only its step tells
/// what it writes there.
std::set<Name> insertedIntoUnheldByRunning();
/// The tables whose definition the running release changes in any way (`alter table`, an index or trigger made or
/// dropped there, a comment): on PostgreSQL only a table's owner may. Each with the names of those indices and
/// triggers, and "*" for any other change.
std::map<Name, std::set<Name>> alteredByRunning();
/// The sequences that the running release's statements draw from ("draw") or set ("set"), by name.
std::map<Name, std::set<std::string>> sequencesUsedByRunning();
/// The running release's updates that give each column they set a value written out, with a condition that reads
/// only what was there when the release began and what it had not changed by then, each by its table: tried before
/// the release's first change, they meet the customer's rows, checks and triggers as they will at their step.
std::map<Name, std::vector<std::string>> literalUpdatesOfRunning();
/// An update of the running release's that gives a column a value written out, under a condition that cannot be
/// asked before the release: it reads rows that the release writes before it. Where `rowsAsNow`, the condition reads
/// its own table alone, and no statement before it changed what the condition reads of the rows there but by
/// inserting rows: it picks the rows that it picks now, and those of the release's rows that it matches.
struct UpdateAtItsStep {
  std::string statement;
  bool rowsAsNow = false;
};
/// Those of the running release, each by its table (a line ':' of the model: "n " before the statement where the rows
/// are as now, "i " where they are not).
std::map<Name, std::vector<UpdateAtItsStep>> updatesAtTheirStepOfRunning();
/// Where the running release sends `statement`, an update of `table`, among its updates, 1 for the first: the model
/// holds each update's place so (a line of this kind, the place, a blank and the statement on one line). None where
/// the model does not tell it.
inline constexpr char placeOfAnUpdate = '2';
std::optional<std::size_t> placeOfAnUpdateByRunning(const Name& table, std::string_view statement);
/// The equalities of a column with a value written out among the terms that a condition joins by AND at its top
/// ("A = 1 and (B is null or B = 2)" gives A = 1), each value without its quotes; none where it joins any by OR there,
/// or a text is not closed.
std::optional<std::map<Name, std::string>> equalitiesOf(const std::string& condition);
/// The conditions of the running release's deletes from the table, where it marks them 'w': each reads only what was
/// there when the release began and what it had not changed by then, and is the same whatever rows the database held,
/// so that asked of the table now it picks the rows that the release will delete.
std::vector<std::string> deleteConditionsOfRunning(const Name& table);
/// The application's triggers on the table and its keys that refer to it, as any release of the model found them.
Expected theApplicationsOn(const Name& table);
/// Whether `key`, a foreign key on `table` that is not the application's, repeats one of the application's there: among
/// `keys` (the table's keys as the catalogue holds them) or those that the running release makes, one over the same
/// columns to the same columns of the same table. The application's refuses what the customer's would, and a release
/// that tolerates that refusal leaves those rows out on purpose.
bool repeatsAKeyOfTheApplications(const Name& table, const Key& key, const std::vector<Key>& keys);
/// Whether the deletes that run now were first asked to have nothing that refers to their rows.
bool askingFirst();
/// The conditions of the running release's updates of the table, where each of them has one that can be asked as a
/// delete's is; none where one of them has not.
std::vector<std::string> updateConditionsOfRunning(const Name& table);
/// The columns of the table that the running release's updates give values to; "*" among them where one cannot be
/// told.
std::set<Name> updatedByRunning(const Name& table);
/// Those of them that it updates before it retypes them, where it retypes them at all: "*" among them where one
/// cannot be told.
std::set<Name> updatedBeforeRetypeByRunning(const Name& table);

/// The application's type of a column that the running release retypes, as it is just before the release: a column
/// that a release after the baseline made has no other record of its width. Empty when it is not known.
std::optional<TipoCampo> typeBeforeRetype(const Name& table, const Name& column);

/// How a trigger of the customer's is dropped, as a stop tells it: on PostgreSQL its code is a function that the
/// customer named, which stays, for the trigger to be made again after the upgrade.
struct TriggerDrop {
  Statements drop;
  std::string note;  ///< " (its function f() stays ...)", or empty.
};
/// `table` and `trigger` as a statement reaches them.
TriggerDrop customersTriggerDrop(TnSQLConnection& connection, const Name& table, const Name& trigger);

/// What reads a view, and keeps it from being dropped or would fail without it: views, triggers and stored code.
struct Reader {
  Name name;
  std::string what;  ///< "the view X, which reads it"
  std::string drop;  ///< The statement that takes it away.
};
std::vector<Reader> readersOf(TnSQLConnection& connection, const Name& view);

/// Each view that the running release drops, with what of the application's reads it then; `onPostgreSQL`, also those
/// that it drops there alone.
std::map<Name, std::set<Name>> viewsDroppedByRunning(bool onPostgreSQL);

/// While a model is built: `record` gets each view that a release drops, with what reads it then, and whether the
/// release drops it on PostgreSQL alone (the model is made on another server, where the view may not even be).
void onViewDropped(std::function<void(const Name& view, const std::set<Name>& readers, bool postgresqlAlone)> record);
void recordViewDropped(TnSQLConnection& connection, const Name& view, bool postgresqlAlone = false);

/// While a model of the chain is built: `record` gets each table that a release drops, with what it has then.
void onDrop(std::function<void(const std::string& release, const Name& table, const Expected& has)> record);
bool recording();
void recordDrop(const Name& table, const Expected& has);
/// While a model is built: `record` gets what a table has just before a release drops a part of it, since a release
/// may make a key or an index on a table and drop it again before it drops the table, and a run after one that was
/// cut off between the two finds it.
void onPartDropped(std::function<void(const Name& table, const Expected& has)> record);
void recordBeforePartDropped(TnSQLConnection& connection, const Name& table);
/// While a model is built: `record` gets each column ('D') and each key ('P', by its fields) that a release takes
/// from a table, each column that it renames ('N', by its old name, a space and the new one), and each column that it
/// adds ('A') or retypes
/// ('W'), by `typedName`, and each retyped column with its type just before the retype ('B'); the value with which it
/// fills a column that it adds ('E', the column, a space and the expression), and each column that it puts under a
/// foreign key ('F').
/// The same callback gets each primary key ('Q', "NAME FIELD,FIELD") and foreign key ('G', "NAME FIELD,FIELD
/// REFTABLE FIELD,FIELD") that a release makes, each index and unique key ('X', "NAME FIELD,FIELD"), each column that
/// it makes NOT NULL ('M', the column, and where it gives a null a value first, a space and the value), and each column
/// whose rows it changes ('w', the column, or "*" for any, told by `recordStatement`); and, from `recordStatement` too,
/// each table whose rows a statement deletes or updates ('d', named as its line is), with each unasked delete's
/// condition ('c', empty where none can be asked), each update's columns ('e', joined by commas) and its condition
/// ('p', as a delete's), and each name used by a statement that may write rows ('o').
void onPartLost(std::function<void(const Name& table, char kind, const std::string& name)> record);
/// How many times the recorder has met the release run in this process, each time that its statements began: the run
/// without the sample is the first, the sample's the second.
int runsRecorded(const std::string& release);
void recordPartLost(const Name& table, char kind, const std::string& name);
/// While a model is built: the tables that a statement of the release's reads or writes, as 'w' of any column. What the
/// schema editor sends for a change of the schema runs under an `EditorAtWork`, and is not the release's.
void recordStatement(std::string_view sql);
/// The table that an insert, or a merge's insert of the rows that match none, writes into, in upper case: none for
/// another statement, for one within a block of code, and for an insert into a name in quotes.
std::optional<Name> tableInsertedInto(std::string_view sql);
/// Whether `sql` compares `column` with `value` as a term of its own, whatever the blanks and the case: `CODIGO = 1`
/// is in `where T.CODIGO=1 and …`, not in `where SUBCODIGO = 1` nor in `where CODIGO = 12`.
bool comparesWith(std::string_view sql, const Name& column, std::string_view value);
/// The rows of a question of the host's own at a release's step or before it, told to nobody: neither the model nor
/// the statement log takes it for a read of the release's. What the connection held back goes out first, told.
TnClientDataSet asked(TnSQLConnection& connection, std::string_view sql);
TnClientDataSet askedOfTheCatalogue(TnSQLConnection& connection, std::string_view sql);
/// The same, kept while no statement of this link names one of `madeOf`: the tables, and the kinds of objects (as a
/// statement names them: DOMAIN, TRIGGER, FUNCTION, ...) that the answer is made of. A drop that takes what depends on
/// it, or a change of the schemas searched, makes it stale too; so does any change of the schema where a trigger of
/// the database's on such changes may change it unnamed, or a change that another link sends. What is kept stays into
/// the next release only where no other session can have changed anything since. The values of the answer's
/// `namedFields` are among the words too, as the other tables that hold what it finds.
TnClientDataSet askedOfTheCatalogue(TnSQLConnection& connection, std::string_view sql, const std::string& madeOf,
                                    const std::vector<std::string>& namedFields = {});
/// What the code of triggers, routines, views, checks and computed columns is made or dropped by.
inline constexpr const char* codesWords = "FUNCTION PROCEDURE PACKAGE TRIGGER VIEW RULE CHECK COMPUTED";
/// How many rows of `table` (as a statement reaches it) `where` picks, asked so.
std::string rowsCounted(TnSQLConnection& connection, const std::string& table, const std::string& where);
/// Whether each select finds a row, asked as `asked` asks, many in one question. A select that the server does not
/// take keeps those asked with it from an answer: they are not among those given, nor is a last one left alone.
std::map<std::string, bool> foundAtOnce(TnSQLConnection& connection, const std::vector<std::string>& selects);
class EditorAtWork {
 public:
  EditorAtWork();
  ~EditorAtWork();
  EditorAtWork(const EditorAtWork&) = delete;
  EditorAtWork& operator=(const EditorAtWork&) = delete;
};
/// While a dating of rows that the model's database does not hold sends its one update over none of them: the dating
/// reads a row's days by its own select, which names them as it reads them, and writes each row's end by its key alone,
/// so the update names no day as the release uses one.
class DatingOverNoRows {
 public:
  DatingOverNoRows();
  ~DatingOverNoRows();
  DatingOverNoRows(const DatingOverNoRows&) = delete;
  DatingOverNoRows& operator=(const DatingOverNoRows&) = delete;
};
/// While the deletes run of rows that were first asked to have nothing that refers to them: a key of the customer's
/// that refers to the table keeps its rows from them.
class RowsAskedFirst {
 public:
  RowsAskedFirst();
  ~RowsAskedFirst();
  RowsAskedFirst(const RowsAskedFirst&) = delete;
  RowsAskedFirst& operator=(const RowsAskedFirst&) = delete;
};

/// While a statement runs whose refusals by a foreign key are tolerated: a delete that a key refuses then deletes
/// nothing, and the release goes on.
class RefusalsTolerated {
 public:
  /// `duplicates` where it tolerates a duplicate in a unique key or index too: an update that one refuses then changes
  /// no row, and the release goes on.
  explicit RefusalsTolerated(bool tolerated, bool duplicates = false);
  ~RefusalsTolerated();
  RefusalsTolerated(const RefusalsTolerated&) = delete;
  RefusalsTolerated& operator=(const RefusalsTolerated&) = delete;

 private:
  bool tolerated_;
  bool duplicates_;
};
/// Whether the running release sends the update `sql` tolerating a duplicate that a unique key or index refuses (a
/// line '}' of the model, the statement on one line): where one of the customer's refuses it, the rows that it picks
/// keep their values, and the release goes on by design.
bool duplicatesToleratedByRunning(std::string_view sql);
/// Whether the running release sends `sql`, an update, a merge or an insert of what a select reads, tolerating a
/// foreign key's refusal (a line '/' of the model, the statement on one line): where a key refuses rows of it, the
/// statement writes none of them, the release goes on, and the statement is told once the release has ended.
bool foreignKeyRefusalsToleratedByRunning(std::string_view sql);

/// One line a name: release, table, kind and name, tab-separated. A view that the release drops has a line of kind X
/// with its own name, and one of kind x for each of the application's objects that read it; Y and y for one that it
/// drops on PostgreSQL alone. On a table that the release drops, the kinds are C, T, I, K, R, V, H and U, and s for
/// each column that the table had as the release began, by `typedName`. On one that
/// it keeps: D and P for what it takes away, N for what it renames (the old name, a space and the new), and t, i, k, r,
/// v, h and u for what the application has there; A and W for what it adds and retypes there, by `typedName`, and B for
/// the type a retyped column had before; E and F for how it fills an added column and the columns it puts under a
/// foreign key; Q, G and M for the primary keys, foreign keys and NOT NULLs that it makes over the rows it found, and
/// q, g and m for those it makes after changing them; j and z for the indices and unique keys that it makes over
/// columns as it found them ("NAME FIELD,FIELD"), j before it changes their rows and z after; f for a column made NOT
/// NULL from a fill over what the table had at the start (the column, a space and the expression). S, named "*", for a
/// table whose rows it reads or writes, with J for each trigger that the application has there and Z for each of its
/// keys that refer to it; d for one whose rows it deletes, named "*" where it does so without asking first what refers
/// to them, "w" where each such delete has a condition that can be asked (one line c each, named by the condition), "t"
/// besides where one tolerates a key's refusal, and "a" where it asks, or updates, named "u", with a line e for each
/// column that it updates ("*" where one cannot be told), a line < for each of those that it updates before it retypes
/// them, and, where each update has a condition that can be asked, a line p for each. A line n names a unique key or
/// index that it makes over rows that it has not read or written by then ("NAME FIELD,FIELD"), and a line a each name
/// that it makes (its kind, a space and the name), and a line # each column that a table has at its end and had not
/// as it began (all of a table that it makes or makes anew). A line b names a table that it makes without a primary key
/// and then updates ("u") or deletes from ("d"). A line + is a row that it inserts under a key of its own choosing: the
/// number of the key's columns, the columns joined by commas (the key's first), the tables that it found empty before
/// ("-" for none) and the values as the statement wrote them, joined by
/// ", ", each part after a space. A line ^, named "*", is a table whose rows a statement of its own inserts; a line =
/// is an update that gives the columns it sets values written out, under a condition that can be asked: the statement.
/// Where a line ~, " or = came of a statement that the release sends on Firebird alone, its name begins with
/// `firebirdAlone`: the model is made on Firebird, and a database on another server meets no such statement. Every
/// line of such a release under a table, or of a name, that only those statements name counts on Firebird alone too.
/// A line ~ is a column of the table that the release compares in a way that a collation taking texts that differ for
/// equal changes (the column, a space and how); a line " a character beyond ASCII that it writes into a column (the
/// column or "*", a space, the character, a space and the text and its row as a stop shows them). A line @ is an
/// update of rows that the schema editor sends for the release (a new column's fill): the statement, on one line. A
/// line ! is a statement of its own that writes a table's columns from what it reads (`recordWrittenFromReads`).
/// A line O is a table whose definition it changes, named with the index or trigger that it makes there, "-" and
/// the trigger that it drops, or "*"; a line $ a sequence that its statements draw from ("draw") or set ("set"). A line
/// } is an update that it sends tolerating a duplicate: the statement, on one line; a line / an update, merge or insert
/// of what a select reads that it sends tolerating a foreign key's refusal, the same; a line { a statement of a line !
/// that writes into a table whose rows the release deleted or updated before it. A line ^ is named "?" where the rows
/// of its statement are in no line &, ? or ! (after `firebirdAlone` where the release sends it on Firebird alone).
std::string line(const std::string& release, const Name& table, char kind, const Name& name);
inline constexpr std::string_view firebirdAlone = "@Firebird ";
/// A column with a type, as a line names it: "COMPET 9 0 0".
std::string typedName(const Name& column, TipoCampo type);
/// The column and type that `typedName` wrote, the name before the type's three numbers (a name that only quotes make
/// may hold blanks); none where the text is not one.
std::optional<std::pair<Name, TipoCampo>> typedNameOf(const std::string& text);

/// The updates of rows that the schema editor sends for the running release, each by its table, as the statement on
/// one line: the fill of a column that it adds, a copy of values between columns. They run at their step, and no try
/// before the release runs them. The model's line '@' holds each.
std::map<Name, std::vector<std::string>> editorUpdatesOfRunning();

/// A column of the application's as a release began on a table into which it inserts rows, or which it updates with
/// values written out: what the customer changed there since (a narrower type, a NOT NULL) is the customer's.
struct ColumnAtStart {
  TipoCampo type;
  bool notNull = false;
  bool hasDefault = false;
};
/// A line % of the model, named by the column's flags ("n" for NOT NULL, "d" for a default, "-" for neither), a space
/// and the column with its type as `typedName` writes it: "n- CODIGO 3 0 0".
std::string columnAtStartLine(const Name& column, const ColumnAtStart& has);
std::optional<std::pair<Name, ColumnAtStart>> columnAtStartOf(const std::string& text);
/// The application's columns of `table` as the running release began, where the model knows them.
std::optional<std::map<Name, ColumnAtStart>> columnsAtStartOfRunning(const Name& table);
/// The assignments of an update whose value is a text written out, each with its column and the text without quotes.
std::vector<std::pair<Name, std::string>> textsSetBy(std::string_view update);
/// The assignments of an update whose value is written out (a text, a number, null, a date), each with its column and
/// the value as the statement writes it.
std::vector<std::pair<Name, std::string>> valuesSetBy(std::string_view update);
/// Whether an update gives each column it sets a value written out, in every row of its table: it has no condition.
bool updatesEveryRow(std::string_view update);

/// While a model is built: an insert of one row with its values written out, as a line & (the columns joined by commas,
/// a space and the values joined by ", "), whatever its key and whether the row went in. Not one sent on Firebird
/// alone.
/// Whether it held the insert's row so, or as a line '?' (`rowInsertedUnlessFound`).
bool recordInsertWrittenOut(std::string_view sql);
/// While a model is built, where an insert of a line & or ? stands among the running release's inserts: a line of this
/// kind holds the place (1 for the first), a blank, the kind of the row's line, a blank and that line's text.
inline constexpr char placeOfAnInsert = '1';
/// How a line & writes a value that the statement computes rather than writes out; read back, it is empty.
inline constexpr std::string_view computedValue = "?";
/// The inserts of one row with their values written out that the running release sends, as the model saw them on the
/// sample, each without a key (`keyColumns` 0): a width or NOT NULL that the customer gave a column meets them even
/// where the row's key refuses it. A value that the statement computes (a generator's next value) is empty.
std::vector<RowInserted> insertsWrittenOutByRunning();
/// Where the whole statement is `INSERT INTO table (columns) SELECT values [FROM a table] WHERE NOT EXISTS (select)`,
/// each value written out, the row that it inserts where the select finds nothing, that select its one among
/// `foundNothing` and `keyColumns` 0; none for any other statement.
std::optional<RowInserted> rowInsertedUnlessFound(std::string_view sql);
/// The rows that the running release inserts so, as the model saw them on the sample (lines '?', each the statement
/// on one line): not one after it deleted rows of the table, nor one sent on Firebird alone. Each goes in where its
/// select finds nothing as the release begins.
std::vector<RowInserted> rowsInsertedUnlessFoundByRunning();

/// A statement that writes columns of a table from what it reads rather than from values written out: an insert of
/// the rows that a select gives (also one that gives a single row only where a select finds none), an update that
/// sets a column to another column, an expression or a value that a select reads, or a merge. A narrowed width or a NOT
/// NULL that the customer gave a column meets the values that the select or the expression gives on this database.
struct WrittenFromReads {
  Name table;
  Names columns;                    ///< The insert's columns in their order, or the columns that the update sets.
  std::vector<std::string> values;  ///< The update's value of each of those; empty for an insert.
  std::string select;               ///< The insert's select, which gives its rows.
  std::string condition;            ///< The update's condition; empty where it updates every row.
  /// Whether it reads only what the release had not written before it: asked before the release's first change, it
  /// meets the rows as it will at its step. An insert's own table may have been written, as its guard reads it.
  bool askable = false;
  /// Whether, where it reads what the release wrote before it, the release only added rows there: asked before the
  /// release's first change, it meets as at its step the rows that were there as the release began.
  bool askableOverTheRowsThere = false;
  /// An update, or a merge's branch that updates: the columns that it does not set keep their values. An insert's get
  /// none.
  bool leavesTheOthers = false;
  std::string statement;
};
/// The statement as those: one, or a merge's each branch as a select of the rows that it writes (then `select`, and
/// `leavesTheOthers` for the branch that updates); none for any other statement (an insert of values written out, an
/// update of values written out alone, an insert without its list of columns).
std::vector<WrittenFromReads> writtenFromReadsOf(std::string_view sql);
/// While a model is built: such a statement as a line !, named "a " and the statement where it reads only what the
/// release had not written before it, "o " where what it had written of those tables were only rows that it added,
/// or "w " and the statement; one sent on Firebird alone begins with `firebirdAlone`.
void recordWrittenFromReads(std::string_view sql);
/// Those that the running release sends, as the model saw them on the sample.
std::vector<WrittenFromReads> writtenFromReadsByRunning();
/// Whether the running release sends `statement`, one of those, into a table whose rows it deleted or updated before
/// it (a line '{', the statement): the copy meets the rows there as the release left them, not as they are now.
bool copiedAfterChangingItsTableByRunning(const std::string& statement);
/// The columns of `table` that those write, each at the type that it had as the statement ran on the sample (a line
/// T of the model, the column with its type as `typedName` writes it): also where the release makes the table or the
/// column first.
std::map<Name, TipoCampo> typesCopiedIntoByRunning(const Name& table);

/// A release may make a table's column as wide as the customer's column that it copies there, or at a width of its
/// own. Where the model saw such a column as wide as the application's column that fills it, it runs the release once
/// more with that column widened, and tells in a line `[` which it was: the column, a space and "f" where the made
/// column followed the widened one, "k" where it kept its width.
inline constexpr char asWideAsItsSource = '[';
std::string asWideAsItsSourceLine(const Name& column, bool followed);
/// Of a column of `table` that the running release makes and copies an application's column into as it is, whether it
/// takes the width of the customer's column there (true) or its own (false); none where the model does not know.
std::optional<bool> madeAsWideAsItsSourceByRunning(const Name& table, const Name& column);
/// The width that a customer who widens a column of `type` gives it, as the model tries it: a text ten characters
/// longer, a decimal two digits more before the point; none for another type, or one that cannot grow so.
std::optional<TipoCampo> widenedAsACustomerWould(TipoCampo type);
/// A column of a table that a release makes, copied there as it is from an application's column of the same type.
struct CopyOfASource {
  Name table;
  Name column;
  Name source;
  Name sourceColumn;
  TipoCampo type;  ///< Of both, as the release met them on the sample.
};
/// Those of an insert of a select as a line ! holds it, where `written` gives the columns that it writes at the types
/// that the model met them (the lines T) and `atStart` the type of a column of the application's as the release began,
/// or none: only where both types are the same and `widenedAsACustomerWould` widens it.
std::vector<CopyOfASource> copiesOfSourcesAsWide(
    const std::string& line, const std::map<Name, TipoCampo>& written,
    const std::function<std::optional<TipoCampo>(const Name&, const Name&)>& atStart);

}  // namespace host::drops
