#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/drops.h"
#include "conversion/fit.h"
#include "conversion/journal.h"
#include "conversion/trigger_code.h"
#include "data/catalog.h"
#include "host/error.h"

namespace host {

/// Notes, as a statement of a step fails on a duplicate, whether it ran in a transaction: its stop says whether what
/// the step wrote before it was kept.
void noteRefused(const EDatabaseError& error, bool inTransaction);
/// What of the step that the refused statement stopped is still there, as a stop says it.
std::string keptOfTheStep(const EDatabaseError& error);
/// Where another session's open transaction holds a change of a row that the statement of `error` writes: what the
/// stop says of it, with what of the step is still there.
std::optional<std::string> concurrentChangeRefusal(const Dialect& dialect, const EDatabaseError& error);

/// Whether a duplicate that the server refused in an insert is one in a unique key or index of the customer's:
/// `customersUniques` holds their names as `SchemaEditor::customersUniquesOn` gives them, by the table's name in
/// capitals. It asks the server nothing, so that it may be asked as the answers of statements sent together come.
bool refusedByTheCustomersUnique(const EDatabaseError& error, const std::map<Name, Names>& customersUniques);
/// The values that repeat, as the server's duplicate-key text gives them; empty where it gives none.
std::string repeatedValues(const std::string& text);

/// The columns and the select of `insert into T (columns) select ...`, where the select reads alike when it is run
/// alone and as the insert runs it: nothing in it draws from a sequence, asks the clock or chance, or is made as it
/// runs. None for any other statement.
std::optional<std::pair<std::vector<std::string>, std::string>> insertOfASelect(std::string_view sql);

/// The schema operations of `TnDMConvBase`: each looks at what is there, and sends what is left to do as one change.
class SchemaEditor {
 public:
  explicit SchemaEditor(TnSQLConnection& connection)
      : connection_(connection), dialect_(connection.Dialect()), catalog_(connection), journal_(connection) {}

  /// Whether `column` of `table` (with `columns`) is the application's, as the model of the running release knows it:
  /// one of the baseline's, or one that a release up to the running one made, adds or renames to; on a table that a
  /// release made or made anew, those that it made it with. Every column of a table that neither the baseline nor a
  /// release made is the customer's, and so is one that the customer added to the application's table.
  static bool theApplicationsColumn(const Name& table, const std::vector<Column>& columns, const Name& column);

  TnSQLConnection& connection() const { return connection_; }
  const Catalog& catalog() const { return catalog_; }
  /// Finishes what a change of the schema that was cut off left, what it watched watched again as `fillWatched` did.
  void finishPending() {
    journal_.finishPending(
        [this](const std::string& sql, const std::function<void()>& send) { sendWatchingTheRest(sql, send, true); });
  }

  // schema_editor.cpp
  void createTable(const Name& table, const std::vector<Column>& columns, const Names& primaryKey);
  void dropTable(const Name& table);
  /// Raises, naming each and what to do, where a table that the running release drops or rebuilds holds something of
  /// the customer's that would go with it, where an index could not be made again over a column that it retypes, or,
  /// on its `firstRun`, where a column of the customer's has the name of one that it adds. Called before the release's
  /// first change, so that nothing has changed.
  void checkBeforeTheRelease(bool firstRun) const;
  /// Raises, at the step and before the statement runs, where it deletes rows of a table in a way that the model of
  /// the release never saw (on a path that the sample's rows did not take, on another server, with another
  /// condition), and the rows that it picks meet a key or a trigger of the customer's; or where it would write over
  /// values of a column of the customer's that the running release took as its own, naming the rows and what they
  /// hold; or where it inserts rows to which a trigger of the customer's gives other values before they are written.
  /// A delete whose `refusalsTolerated` would go on where a key refused it.
  void checkStep(std::string_view sql, bool refusalsTolerated) const;
  /// Runs `send`, which sends the running release's statement `sql` at its step. Where the statement inserts into or
  /// updates a table whose rows the tries before the release did not write, and a trigger of the customer's runs
  /// there whose code may write the table or a column of the application's, the table is summed up before and after
  /// it, in the statement's own transaction (one of its own where none is open), as those tries sum it up. Where what
  /// the statement does not write there differs, the statement is undone and the release stops at the step, naming
  /// the triggers and a few of the rows changed, by their key, with what they held and hold. Elsewhere `send` alone
  /// runs, and nothing else is asked or sent.
  /// Inserts of rows under keys written out that tolerate no refusal are summed up once for the transaction: before
  /// the first of them into the table, and as it commits or before a statement of another kind that may write the
  /// table; the stop then undoes the step's inserts.
  void sendWatchingTheRest(std::string_view sql, const std::function<void()>& send, bool toleratesNothing) const;
  /// On PostgreSQL, where code of the customer's may set the session's settings for the rest of the session (a trigger
  /// that runs `set_config('search_path', ..., false)`), puts back each that the runner's statements rely on (where a
  /// bare name is found, how dates, texts and bytes are read and written, whether triggers and keys run) as the
  /// runner set it before the release's first statement on the connection, which the first call reads.
  void sessionKeptAsTheRunnerSetIt() const;
  /// On PostgreSQL, where the customer's sessions read texts with backslash escapes (standard_conforming_strings off
  /// for the database or a role) and a routine of the customer's that holds such a text runs under the session's
  /// reading, the stop that says so: the upgrade's sessions read texts as standard, as its own statements are written,
  /// and the routine would read otherwise there. None where nothing reads otherwise.
  std::optional<std::string> customersCodeReadWithEscapes() const;
  /// How a change of a column sends the fill `fill` that goes with it: watched as `sendWatchingTheRest` watches a
  /// step's update. None where there is no fill.
  Journal::Sending fillWatched(const std::string& fill) const;
  /// Whether the statement, tolerating nothing, may go out with others in one series: it is summed up with the
  /// transaction's inserts or not at all, and compares no table that the transaction watches. One that may is to be
  /// given to `watchInTheTransaction` before it is sent.
  bool sentTogether(std::string_view sql) const;
  void watchInTheTransaction(std::string_view sql) const;
  /// How `sendWatchingTheRest` sums a statement up.
  enum class Watch { None, Transaction, Statement };
  Watch watchOf(std::string_view sql, bool toleratesNothing) const;
  /// What it sums up of the table.
  struct RestWatched;
  /// What it sums up of another table that the customer's triggers there may write.
  struct WrittenElsewhere;
  /// Keeps, before the running release's first change, which of the tables whose rows it changes have a trigger of
  /// the customer's, as the catalogue holds them then: the release's own changes of their schema make none, and a
  /// step that updates one without asks the catalogue nothing again for it.
  void noteTablesWithCustomersTriggers() const;
  /// Where a statement of the running release failed on the NOT NULL of a column of the customer's that has no
  /// default, the stop that names the column as the customer's and how to give it a value; none otherwise. Asked once
  /// the failed transaction has ended.
  std::optional<std::string> customersNotNullRefusal(const EDatabaseError& error) const;
  /// Whether a trigger of the customer's on the table, or what it calls or sets off, may write what an undone
  /// transaction leaves written: in a transaction of its own, on another connection, or by code that cannot be read.
  bool customersTriggersWriteOutsideTheTransaction(const Name& table) const;
  /// On PostgreSQL, within the open transaction, runs what the customer's constraint triggers deferred to the commit
  /// hold pending, of those on `table` (on any table where it is empty), and has them run for the rest of it at the
  /// end of each statement that sets them off: a read of the rows after the statement, a try undone, or a change of
  /// the table's definition (which the server refuses while events are pending there) then meets what they write.
  /// Sends nothing where there is none, nor outside a transaction; the catalogue is asked once for each release, also
  /// there, so that a first call before the release asks for what its transactions meet.
  void customersDeferredTriggersAtOnce(const Name& table = {}) const;
  /// What the code of a trigger on `table` may do to its rows; `routines` holds the database's routines once read.
  /// What it writes is followed through the triggers and rules of the tables and views that it writes, and through
  /// the relations under those views, to its own table as to any other.
  TriggerCode customersTriggerCode(const Name& table, std::optional<TriggerCode::Routines>& routines) const;
  /// What a change of the table or view `relation` runs beyond the statement itself, as code: the actions of its
  /// rules; of a view that the server changes itself, a change of each relation under it; of a table, a change of
  /// each table whose foreign key to it follows its rows.
  std::vector<std::string> codeBesideTheTriggersOf(const Name& relation) const;
  /// The code of each trigger on the table or view `relation` (none for one that cannot be read), then what
  /// `codeBesideTheTriggersOf` gives; nothing for a name that is neither.
  std::vector<std::optional<std::string>> codeRunAtAChangeOf(const Name& relation) const;
  /// The same of a relation as code writes it: one qualified by its schema is found as the server resolves the name
  /// (PostgreSQL), wherever it is kept; one written alone by the name that the catalogue holds it under, or, where it
  /// holds none, as each relation of that name in another schema (which a search path may reach).
  std::vector<std::optional<std::string>> codeRunAtAChangeOf(const StatementScan::WrittenTable& written) const;
  /// What a change of each child of the relation `written` (PostgreSQL: its partitions, the tables that inherit it),
  /// by the name that the server reads, runs as `codeRunAtAChangeOf` gives it: the rows that go there set it off.
  std::vector<std::optional<std::string>> codeRunAtAChangeOfItsChildren(const std::string& written) const;
  /// The expressions that the server works out itself as rows of the relation `written` (by the name that the server
  /// reads) are written, each as code (`select ...;`): its columns' defaults, generated and computed columns, its
  /// checks and its columns' domains', its indexes' expressions and conditions, its policies (PostgreSQL, where on).
  /// A routine that one of them calls runs at a change of the relation like one that a trigger calls. A column's
  /// default (its own or its domain's) is worked out only at an insert that gives the column no value: it is given
  /// only where `written` is inserted into, and not where the insert is known to give that column.
  struct RowsWritten {
    bool inserted = true;
    /// The columns that each insert gives, in capitals, where they are known.
    std::optional<std::set<Name>> columnsGiven;
  };
  std::vector<std::string> expressionsWorkedOutAt(const std::string& written, const RowsWritten& by) const;
  /// The same where the rows may be inserted, with any columns.
  std::vector<std::string> expressionsWorkedOutAt(const std::string& written) const;
  /// The code of the database's routines, as the dialect reads it, and beside them, by its name, the definition of
  /// each view that calls a routine as it is read (itself or through a view that it reads), and on Firebird the
  /// computed columns of each table that call one: a read of those runs what they call.
  TriggerCode::Routines customersRoutinesCode() const;
  /// Whether the catalogue holds a table or a view of that name.
  bool heldByTheCatalogue(const Name& relation) const;
  /// Where a relation written alone is found in a schema other than public by the search path of the routine whose
  /// code writes it (PostgreSQL, a routine made with `set search_path`, or one called from it, in
  /// `TriggerCode::codesFollowed`): that relation, by the name that the server writes it under; none where the
  /// routine has no path of its own, or its path finds the name in public first, as the runner's session does.
  std::optional<std::string> foundByTheRoutinesPath(const StatementScan::WrittenTable& written) const;
  /// The search path that the innermost code of `TriggerCode::codesFollowed` with one of its own runs under (its
  /// routine's, or one that its own statement sets), as written; none where none has one (PostgreSQL), and on other
  /// servers.
  std::optional<std::string> pathInEffect() const;
  /// A trigger of the customer's whose code may write another table of the application's.
  struct TriggerWritingElsewhere {
    Name trigger;
  };
  /// The other tables of the application's that the customer's triggers on `table`, which run at `event` ('i', 'u',
  /// or 'm' for either), may write by their code (an insert, update or delete there), itself or through what it calls,
  /// the triggers and rules of the tables and views that it writes, and the tables under those views; each with those
  /// triggers. The tables looked at are those that the code names; one whose code cannot be read is judged on its own
  /// table alone.
  std::map<Name, std::vector<TriggerWritingElsewhere>> customersTriggersWritingElsewhere(const Name& table,
                                                                                         char event) const;
  /// Of `triggers` on `table`, those that run before each row inserted and whose code writes no rows of the table:
  /// they give values to that row alone, and write nothing of the rows beside it unless they move it to another key.
  std::set<Name> givingValuesToTheirRowAlone(const Name& table, const Names& triggers) const;
  /// Where rows that the running release inserts into `table` with their values written out, each inserted already in
  /// the open transaction, do not hold the release's values under their keys (or are not there), and a trigger of the
  /// customer's runs at inserts there: what the stop says of them, naming the triggers and, for a few of the rows, the
  /// key, each column that differs, what the row holds and what the release writes. The drops of those triggers go to
  /// `mend`. None where every row holds the release's values.
  /// The triggers named go to `told`, by table and name in capitals. `copied`: the rows are copies of the table's
  /// made as the release's rows known only at their step, and only a trigger whose code may have written what differs
  /// is named (else the application's did).
  std::optional<std::string> rowsChangedAtInsert(const Name& table, const std::vector<drops::RowInserted>& rows,
                                                 Statements& mend, std::set<std::pair<Name, Name>>* told = nullptr,
                                                 bool copied = false) const;
  /// Before the running release's first change: the tables into which every row that it inserts with its values
  /// written out was inserted on the customer's triggers, and read back, in a transaction that was undone, and the
  /// triggers that a stop named for what they did to those rows. What the triggers there do to the rows was seen, not
  /// read from their code, and a trigger named so is not named again. `atTheStep`: the tables whose rows could not all
  /// be tried then for want of rows that the release inserts before them, and are tried at their steps.
  static void insertsTriedBeforeTheRelease(std::set<Name> tables, std::set<std::pair<Name, Name>> triggersTold = {},
                                           std::set<Name> atTheStep = {});
  /// Of the customer's triggers that run at inserts into `table`, those whose code names one of `written` (tables in
  /// capitals), itself or through the routines that it calls, in turn; one whose code cannot be read, or that runs a
  /// text as a statement, among them. What such a trigger does at the release's rows may hang on what the release
  /// wrote there before them, which a try on the rows as they are before the release does not hold.
  Names customersTriggersAtInsertReading(const Name& table, const std::set<Name>& written) const;
  /// Whether the tries before the running release's first change inserted and read back every row that it inserts
  /// into `table`, as `insertsTriedBeforeTheRelease` was told.
  static bool insertsTriedBeforeTheReleaseOn(const Name& table);
  /// Whether a stop of the tries before the running release named the trigger of `table` already.
  static bool toldBeforeTheRelease(const Name& table, const Name& trigger);
  /// Keeps the triggers, by table and name in capitals, as named by a stop of the tries before the running release.
  static void toldBeforeTheRelease(const std::set<std::pair<Name, Name>>& triggers);
  /// A row of `table` as an insert of the release whose values are known only at its step would write one: a copy of
  /// the table's last row by its key, with each column of the application's that takes a value written out, or in a
  /// table without rows one that the release inserts there on the sample; under a key that no row holds (the last
  /// column of the key that holds a whole number one past the greatest there, else a text that none holds). None where
  /// the table has no key, neither rows nor such a row, the server draws its key, or no key of its own can be given.
  /// Where the row refers to one that the release inserts before it in another table, and that the database lacks,
  /// the insert of that row as the release makes it on the sample goes to `first`, or else the row refers to the first
  /// row there.
  std::optional<drops::RowInserted> rowLikeThoseOfTheSteps(const Name& table, Statements& first) const;
  /// An update of a few rows of `table` that sets each column of `set` there, but those of the key and those that the
  /// server makes, to its own value, as an update of the release known only at its step sets them: the rows that
  /// `conditions` pick, where the server can ask them now and they pick some, else the first of the table by its key.
  /// Where every column that it sets is one that the release adds before, another column of the application's stands
  /// in for them, one that no trigger of the customer's runs at the updates of alone. None where the table has no key
  /// or no row, or no column is left to set.
  std::optional<std::string> updateLikeThoseOfTheSteps(const Name& table, const std::set<Name>& set,
                                                       const std::vector<std::string>& conditions) const;
  void createSequence(const Name& name, std::int64_t start);
  void createTrigger(const TriggerDefinition& trigger);
  void replaceTrigger(const Name& table, const Name& name, std::string_view statement);
  void dropTrigger(const Name& table, const Name& name);
  void createView(const Name& name, std::string_view select);
  void dropView(const Name& name);
  /// Where the running release drops the view on PostgreSQL alone: a model of the chain made on another server learns
  /// of it here.
  void viewDroppedOnPostgreSQLAlone(const Name& name);

  // columns.cpp
  void addColumn(const Name& table, const Name& field, TipoCampo type, const OpcoesCampo& options);
  void dropColumn(const Name& table, const Name& field);
  void renameColumn(const Name& table, const Name& from, const Name& to);
  void moveColumn(const Name& table, const Name& field, int position);
  void retypeColumn(const Name& table, const Name& field, TipoCampo type);
  void setNotNull(const Name& table, const Name& field, const OpcoesNotNull& options);

  // keys.cpp
  void addPrimaryKey(const Name& table, const Names& fields);
  void addForeignKey(Key key);
  void addUnique(const Key& key);
  /// With an empty name, the primary key.
  void dropKey(const Name& table, const Name& name);
  void createIndex(const Index& index);
  void dropIndex(const Name& table, const Name& name);

  /// Where a statement of the running release failed on a unique index or key of the customer's on the table whose
  /// rows it writes, one that the release's model does not hold there by name or by fields, the stop that names it,
  /// the values that repeat and what to do; none otherwise. Asked once the failed transaction has ended.
  std::optional<std::string> customersUniqueRefusal(const EDatabaseError& error) const;
  /// The unique keys and indices of the table that are the customer's, as `customersUniqueRefusal` tells them: each
  /// with its name as the server holds it and as a stop shows it, its fields, what it is ("unique key", "unique
  /// index") and the statement that drops it. Two whose names differ only by case are two.
  struct CustomersUnique {
    Name name;   ///< As the server holds it, and quotes it where it refuses a row.
    Name shown;  ///< As a stop names it.
    Names fields;
    std::string what;
    std::string drop;
  };
  std::vector<CustomersUnique> customersUniquesOn(const Name& table) const;
  /// The one of them on the table that refused the duplicate, if one did.
  std::optional<CustomersUnique> customersUniqueRefusing(const EDatabaseError& error, const Name& table) const;
  /// The same where a check of the customer's, a domain's check or a trigger of the customer's that raised refused a
  /// row that the statement writes: the stop names it, the rows that the statement picks by their key, and the
  /// statement that drops or alters it.
  std::optional<std::string> customersRefusalOfARow(const EDatabaseError& error) const;
  /// Where `error`'s insert or update was refused by no object that the server names, and a column of the customer's
  /// that the server works out from the row's others reads what the statement writes (PostgreSQL): what the stop
  /// says of it, with those columns, the rows refused by their key and the statement that lets the release through.
  std::optional<std::string> customersWorkedOutColumnRefusal(const EDatabaseError& error) const;
  /// What of the customer's refused the row, as the stop names it: "the check X of T", or "the unique index X of T (F)"
  /// where the statement inserts the row; the rows that the statement picks, by their key (": (K = 1)"), where they
  /// can be asked; and the statements that drop or alter it.
  struct RowRefusal {
    std::string what;
    std::string rows;
    std::string mend;
  };
  std::optional<RowRefusal> refusalOfARow(const EDatabaseError& error) const;
  /// Of `domain` (as a statement writes it) and the domains that it is made over, the nearest that holds the check
  /// named `check`, or the NOT NULL where none is named, as a statement writes it: the one that drops it. `domain`
  /// itself where none of them is found so (Firebird makes no domain over another).
  std::string domainHolding(const std::string& domain, const std::optional<std::string>& check) const;
  /// Of an update that `unique` refused, the rows that it picks and those that hold already the values that it writes
  /// there, by their key, as `RowRefusal::rows` names them; the values that repeat where those cannot be asked.
  std::string rowsMeetingInAUnique(const EDatabaseError& error, const Name& table, const CustomersUnique& unique) const;
  /// Where `sql` inserts into `table` what a select reads, the rows of it that the server refuses each alone, by the
  /// table's key, and how many (": (K = 1), (K = 2) (2 of 40 row(s) that it writes)"); empty where none is, or the
  /// select cannot be read again.
  std::string rowsOfAnInsertRefusedAlone(std::string_view sql, const Name& table) const;
  /// Where `sql` updates `table` under `condition`, written out at its end: the rows that it picks which the server
  /// refuses, each updated alone and undone, as `rowsOfAnInsertRefusedAlone` gives them.
  std::string rowsOfAnUpdateRefusedAlone(std::string_view sql, const Name& table, const std::string& condition) const;
  /// The rows that `sql`, an insert of what a select reads or an update (of every row where it has no condition),
  /// writes into `table` and that the server refuses, each written alone and undone, as those two give them.
  std::string rowsOfAWriteRefusedAlone(std::string_view sql, const Name& table) const;
  /// Where the server refused a value of `error`'s statement as too long or too great for its column, and the
  /// statement inserts what a select reads or updates a table by expressions: what the stop says of it, with the rows
  /// whose values do not fit, by the table's key, and how many.
  std::optional<std::string> rowsNotFittingWhereWritten(const EDatabaseError& error) const;
  /// The rows, by the table's key, and how many, of what `sql` writes whose values do not fit their columns (of the
  /// decimal columns alone, with `decimalsOnly`); none where there are none, or the statement cannot be read so.
  /// `beforeTheRelease`: asked before the release's first change, where a table or column that the release makes
  /// first is met at the type that the model saw, and a number that a column copies as it is and that the target
  /// would round does not fit either. An update meets, besides the table's rows, those that `rowsAdded` insert before
  /// it (each its columns and its select), as the release will have added them.
  std::optional<std::string> rowsNotFitting(const std::string& sql, bool decimalsOnly, bool beforeTheRelease = false,
                                            const std::vector<Fill>& rowsAdded = {}) const;

  /// The keys and indices over a column, and the foreign keys that point at those keys, in the order of their
  /// removal. They come back over the column `restoredAs`, which with `turnsNullable` takes null by then.
  std::vector<Obstacle> keysOver(const Name& table, const Name& field, const Name& restoredAs,
                                 bool turnsNullable = false) const;

  /// The customer's triggers on the table that run at the running release's inserts ('i') or updates ('u', of the
  /// columns `updated`), by which a try of them may have changed what the release does not write: each whose code
  /// cannot be read, or may write the table or one of `changed`. None where the table has none of the customer's, or
  /// where the code of each tells that it did not do it (then the application's did).
  Names customersTriggersChangingTheRest(const Name& table, char event, const std::set<Name>& updated,
                                         const std::set<Name>& changed) const;
  /// What a stop says where a try of the running release's inserts or updates of the table, undone after, left rows
  /// or columns that the release does not write otherwise than they were: the triggers, as
  /// `customersTriggersChangingTheRest` finds them, and `rowsTold`, each row with what it held and holds. Their drops
  /// go to `mend`, the triggers to `told`, by table and name in capitals. None where no such trigger did it.
  std::optional<std::string> rowsChangedBesideTheRelease(const Name& table, char event, const std::set<Name>& updated,
                                                         const std::set<Name>& changed,
                                                         const std::vector<std::string>& rowsTold, Statements& mend,
                                                         std::set<std::pair<Name, Name>>& told) const;

 private:
  /// Both raise when there is no such column.
  Column column(const Name& table, const Name& field) const;
  /// A key or index of `table` with its name and table as a statement reaches them: a customer's tool may have made
  /// them with quotes. Its fields are left as the catalogue holds them.
  Key reachedKey(Key key, const Name& table) const;
  Index reachedIndex(Index index, const Name& table) const;
  static Column column(const Name& table, const std::vector<Column>& columns, const Name& field);

  /// The customer's publications that a table made anew in the running release goes back into, as kept before its
  /// first change.
  static Names publicationsGivenBack(const Name& table);
  /// The customer's publications of every table's updates or deletes that would refuse those the running release
  /// makes on `table`, which it makes without a key.
  Names publicationsOfEveryTablesChanges(const Name& table) const;

  /// The two questions of `checkStep`, over one reading of the statement.
  void checkDeleteOutsideTheModel(const StatementScan& scan, bool refusalsTolerated) const;
  /// `sql` is the statement that `scan` reads: where it gives a taken column a value that can be asked of each row,
  /// only the rows whose value it changes count.
  void checkWritesOverTakenColumns(const StatementScan& scan, std::string_view sql) const;
  void checkInsertMeetingCustomersTriggers(std::string_view sql) const;
  /// What `sendWatchingTheRest` sums up of the table around a statement; none where it sends the statement alone.
  std::unique_ptr<RestWatched> restWatched(std::string_view sql) const;
  /// The table of a statement of the running release that inserts into or updates it (or, with `orMerges`, merges
  /// into it or inserts or updates as the row is there or not), where a trigger of the customer's is there; none
  /// otherwise, or where the statement is not watched.
  std::optional<Name> tableWithCustomersTriggers(const StatementScan& scan, bool orMerges = false) const;
  /// The other tables of the application's that the customer's triggers on the table of `sql` may write, by their
  /// code, at it; none where the tries before the release summed them up around its inserts.
  std::vector<WrittenElsewhere> writtenElsewhere(std::string_view sql) const;
  /// Whether every update that the running release makes of the table gives values written out and was tried before
  /// the release, with the rest of the table read back once they were in.
  bool updatesReadBackBeforeTheRelease(const Name& table) const;
  /// Whether the running release took the customer's column for its own.
  static bool takenByRunning(const Name& table, const Name& field);
  /// Where the customer's column of the same kind as the release's `release` is narrower in some part, the type that
  /// holds both: the release's width of a text, the more whole digits and places of each of two decimals.
  std::optional<TipoCampo> largerOfTheTwo(TipoCampo theirs, TipoCampo release) const;

  /// Raises, naming them, where the table has columns, triggers or indices that the release does not know of.
  void checkNothingOfTheCustomersGoes(const Name& table) const;
  /// What the customer added to `table` that `expected` does not name, each told and with the statement that drops it
  /// added to `mend`. A key of another table that refers to it counts unless `expected` names it, or always where
  /// `everyReferringKey`.
  std::vector<std::string> customersObjects(const Name& table, const std::optional<drops::Expected>& expected,
                                            Statements& mend, bool everyReferringKey) const;
  /// What the customer made over the columns and keys that `parts` says the running release takes from `table`, told
  /// as `customersObjects` tells it; what goes of the table is told in `lost`.
  std::vector<std::string> customersObjectsOverParts(const Name& table, const drops::Parts& parts,
                                                     std::vector<std::string>& lost, Statements& mend) const;
  /// The type that a retype of the column to `type` gives it, or none where it keeps its own.
  /// The rows of the customer's `column` whose value is not the one that the running release's fill `derived` gives
  /// them, told by their keys, a few of them, and their count; nothing where every value is.
  /// The rows of the table's `column` that hold a value and that `picked` picks, or every one with a value where
  /// there is no condition or the server cannot ask it: the condition that picks them, and their count.
  std::pair<std::string, std::string> valuedRows(const Name& table, const Name& column,
                                                 const std::optional<std::string>& picked) const;
  /// The rows of the customer's `column`, which the running release takes for its `field`, that the release's own
  /// writes of the field would change: those with a value that its updates pick, and, where it makes the field NOT
  /// NULL with a value for the nulls, those that hold none, each told by its key, with what it holds and what the
  /// release writes there; nothing where there are none.
  std::optional<std::string> rowsThatUpdatesWouldWriteOver(const Name& table, const Column& column,
                                                           const Name& field) const;
  /// Where each of the running release's updates of the table is one that the model holds with its values written
  /// out, and the column has no other writer: the condition that picks the rows of `column` (the customer's, taken for
  /// `field`) that hold a value and that those updates would change, since a row that holds the value that an update
  /// gives it already is written as it is. None otherwise.
  std::optional<std::string> rowsChangedByLiteralUpdates(const Name& table, const Name& column,
                                                         const Name& field) const;
  /// The columns of the customer's on the tables that the running release inserts rows into that take no null and
  /// get no value of their own: the release names none of them, so that the server would refuse its rows midway. One
  /// that a trigger of the customer's on the table may fill is left to the step.
  std::vector<std::pair<Name, Name>> customersColumnsRefusingInserts() const;
  /// Whether the running release's inserts into `table` would write no row there on this database, each asked as the
  /// model holds it: a row under a key of the release's choosing, or one that goes in unless a select finds one,
  /// where a look of the release's before it finds a row now; the rows of a select that reads only what the release
  /// has not written before it, where it gives none now. Not where the release sends an insert there that the model
  /// does not hold so, a row written out with no look before it, or a select that cannot be asked before it.
  bool insertsNoRowInto(const Name& table) const;
  /// A few of the rows that the running release sends into `table` with no look of its own before them, whose key the
  /// table holds already, each by its key: the server refuses such a row for a column that takes no null before it
  /// finds its key taken.
  std::vector<std::string> rowsSentUnderAKeyHeld(const Name& table) const;
  /// Whether `column` of `table` is one of the customer's that takes no null and gets no value of its own where an
  /// insert names it not; one of the application's as the model of the running release knows it is not.
  bool customersColumnNeedingAValue(const Name& table, const Name& column) const;
  /// The application's columns of `table` (with `columns`) that a trigger of the customer's at inserts there may write
  /// and no trigger of the application's may, by what an insert that names them not leaves in them. None where no
  /// trigger of the customer's runs at inserts there.
  struct LeftOutAtInsert {
    /// Those that such an insert leaves null: no default, domain, sequence or identity gives them a value.
    Names leftNull;
    /// Those to which something of the customer's gives a value there (a default that is not the application's, a
    /// domain, a sequence or an identity). A read of the row tells what a trigger wrote there from a default that
    /// gives every row the same value; not from one that draws from a sequence, or reads the clock or the session.
    Names givenByTheCustomers;
  };
  LeftOutAtInsert columnsLeftOutAtInsert(const Name& table, const std::vector<Column>& columns) const;
  /// How a stop names such a column, and what it gives to mend it.
  std::pair<std::string, std::string> customersNotNullTold(const Name& table, const Name& column) const;
  std::optional<std::string> rowsDifferingFromFill(const Name& table, const Column& column,
                                                   const std::string& derived) const;
  /// A few of the rows of `table` that `where` picks, each by its key and with the values of `shown`.
  std::string someRows(const Name& table, const std::string& where, const std::string& shown) const;
  /// The first three rows of `table` that `where` picks, by the table's key, each with its key and the fields `shown`
  /// ("(K = 1, F = null), ... and others"), or their count where there is neither; empty where it picks none. One
  /// query, which reads no more than four rows.
  std::string firstRows(const Name& table, const std::string& where, const Names& shown = {}) const;
  /// Each raises before the change, naming the rows that the server would refuse it for, and what to do: a column
  /// made NOT NULL without a fill over rows where it is null; a primary key over rows that repeat it or lack part of
  /// it; a foreign key over rows without a parent. Firebird says only that the metadata update failed. A table that
  /// the catalogue knows to hold no rows, as one just made, is not asked.
  void checkNoNulls(const Name& table, const Name& field) const;
  /// What the server would refuse a change for: the rows, and what to do with them.
  struct RowsRefused {
    std::string what;
    std::string todo;
  };
  /// The rows that would refuse the change, each as the checks name them, or none; a null in a column of
  /// `nullsBecome` reads as the value it gives. Asked before the release, they say nothing of a step.
  std::optional<RowsRefused> rowsWithNull(const Name& table, const Name& field) const;
  std::optional<RowsRefused> rowsRefusingPrimaryKey(const Name& table, const Names& fields, const Name& name,
                                                    const std::map<Name, std::string>& nullsBecome) const;
  std::optional<RowsRefused> rowsWithoutAParent(const Key& key, const std::map<Name, std::string>& nullsBecome) const;
  /// Where a question of the rows that a key or NOT NULL would refuse found none before the release: kept in the
  /// catalogue's cache, which answers the same question at the step at once while nothing since could have changed
  /// the rows of `tables`.
  std::nullopt_t noneFound(const std::string& question, const Names& tables) const;
  /// Whether only a statement that names one of the tables can change their rows: no trigger of another table and no
  /// stored code uses them, and no key of theirs changes them as the rows that it refers to go or change.
  bool changedOnlyWhereNamed(const Names& tables) const;
  /// While the rows are asked before the release.
  mutable bool askingBeforeTheRelease_ = false;
  /// `question` written with the values that nulls of the fields read as.
  static std::string withNullsRead(std::string question, const Names& fields,
                                   const std::map<Name, std::string>& nullsBecome);
  /// Raises at the step, where something would refuse it: nothing of the step was made.
  static void refuseAtTheStep(const std::optional<RowsRefused>& refused);
  /// Each key and NOT NULL that the running release makes over rows of the customer's as it finds them, and that the
  /// rows there now would refuse.
  std::vector<RowsRefused> rowsRefusingTheRelease() const;
  /// The rows that the running release inserts, or updates with values written out, that a column of the
  /// application's would refuse as the customer changed it: narrower than the application's, or NOT NULL (by itself or
  /// by its domain) where the application's takes null and the release's insert leaves it out or its update writes
  /// null. Told by the column, what the customer
  /// changed, the rows and what to do.
  std::vector<RowsRefused> rowsRefusedByTheCustomersColumns() const;
  /// The copies of the running release (inserts of what a select reads, asked before its first change) whose rows a
  /// unique key or index of the customer's over columns that they write would refuse: rows that repeat among those
  /// that it copies, or a row there now. Each told by the index, its table, the values that would repeat and the
  /// statement that takes the index away.
  std::vector<RowsRefused> copiesRefusedByTheCustomersUniques() const;
  /// Whether those name the column as one that the customer made NOT NULL: a refusal of its null is told there.
  bool nullRefusedByTheCustomersColumn(const Name& table, const Name& column) const;
  /// Whether the column takes no null by a NOT NULL of its own, and by its domain's, where `hasDomain`.
  std::pair<bool, bool> notNullsOf(const Name& table, const Column& column, bool hasDomain) const;
  /// Whether a Firebird column's width counts bytes: it is in the character set NONE or OCTETS.
  bool inBytesOnFirebird(const Name& table, const Name& column) const;
  /// The rows of `table` that the model says the running release inserts with their values written out, but those
  /// that it would not insert on this database (a table that it found empty holds rows, or a look of its finds one).
  std::vector<drops::RowInserted> rowsTheReleaseInserts(const Name& table) const;
  /// A notice for each of the application's columns to which the customer gave a default, where the running release's
  /// inserts leave it out: the rows get the customer's value, with no word of the release's.
  std::vector<std::string> customersDefaultsGiven() const;
  /// The default of the domain that the customer gave a column, with the domain; none where it has none.
  std::optional<std::pair<Name, std::string>> domainsDefault(const Name& table, const Name& column) const;
  /// The customer's keys and triggers on each table whose rows the running release deletes or changes, told in
  /// `tables` with their drops in `mend`: the release's own statements would set them off.
  void customersObjectsMeetingRowChanges(std::vector<std::string>& tables, Statements& mend) const;
  /// The customer's domains and collations of the columns of `table`, which the running release drops and makes
  /// anew, each kept in `given` as the statement that gives it back to the column made anew. A domain that would not
  /// hold the type that the release gives the column is told in `tables`, with the statement that gives the column a
  /// type of its own in `mend`.
  void typingsGivenBack(const Name& table, const drops::Expected& expected, std::vector<std::string>& tables,
                        Statements& mend, Statements& given) const;
  /// The customer's tables that inherit from a table that the running release drops, changes or reads, told in
  /// `tables` with the statements that end their inheritance in `mend`.
  void customersTablesInheriting(std::vector<std::string>& tables, Statements& mend) const;
  /// What the running release changes of a table's rows: how, as `drops::rowsChangedByRunning` tells it; the rows
  /// that its deletes and its updates pick, where they can be asked; the columns that it updates; and the application's
  /// triggers there and keys that refer to it.
  struct RowChanges {
    Name table;
    std::string how;
    std::optional<std::string> picked;
    std::optional<std::string> pickedByUpdates;
    std::set<Name> updated;
    drops::Expected theApplications;
    bool inserts = false;  ///< The release inserts rows into the table too.
  };
  /// Whether the rule of the customer's on `table` (by its drop, as `Dialect::rulesOn` gives it) leaves the change
  /// that it meets as it is and only writes beside it: it runs for every row, also the change's own, and its own
  /// statements only insert, update or delete rows of tables of the customer's, calling no routine of the customer's,
  /// where nothing may refuse a row (no check, key, column that takes no null, trigger or rule of their own). Its rows
  /// are then written as the server writes them, as those of a trigger of the customer's that writes its own log.
  bool customersRuleOnlyWritesBeside(const Name& table, const Obstacle& rule) const;
  /// The customer's keys and triggers that the changes would meet, told in one sentence with their drops in `mend`;
  /// none where they meet nothing of the customer's. A key in `told` is not told again.
  std::optional<std::string> customersObjectsMeeting(const RowChanges& changes, std::set<std::pair<Name, Name>>& told,
                                                     Statements& mend) const;
  /// Whether a trigger's `code` can be read and only adds rows to tables of which none is `table` or one that the
  /// running release writes or reads: it deletes and updates nothing, calls no routine of the database, runs no
  /// statement made as it runs, and writes no table with a trigger of its own.
  bool writesOnlyTablesLeftAlone(const Name& table, const std::optional<std::string>& code) const;
  /// Whether the running release's writes may set off a change of the table's rows that its model, which holds no
  /// rows, never saw: through a key of the customer's that cascades from a table that the release writes, a trigger of
  /// the customer's there whose code uses the table, or stored code that uses it while the customer has such a trigger.
  std::function<bool(const Name&)> reachedOnTheReleasesBehalf() const;
  /// The same for a column that the release fills with the expression `derived` where it is null, before it is made
  /// NOT NULL: the rows for which the expression gives no value either. `exists` says whether the column is there yet.
  void checkFillLeavesNoNulls(const Name& table, const Name& field, bool exists, const std::string& derived) const;
  std::optional<RowsRefused> rowsLeftNullByFill(const Name& table, const Name& field, bool exists,
                                                const std::string& derived) const;
  void checkPrimaryKeyFits(const Name& table, const Names& fields, const Name& name) const;
  void checkEveryRowHasAParent(const Key& key) const;
  /// Raises at the step where rows repeat values under a unique key or index that `what` names, which the server would
  /// refuse; a row with a null in a part repeats nothing.
  void checkValuesUniqueUnder(const Name& table, const Names& fields, const std::string& what) const;
  std::optional<RowsRefused> rowsRepeating(const Name& table, const Names& fields, const std::string& what) const;
  /// Raises at the step where the server could not make an index over the fields at the widths that the customer
  /// gave them, as Firebird limits a key by the declared width.
  void checkKeyFitsTheWidths(const Name& table, const Names& fields, const std::string& what) const;
  std::optional<TipoCampo> retypeTarget(const Name& table, const Column& old, TipoCampo type) const;
  /// The decimal that keeps both the digits of the customer's column `now` and those of the release's `type`, where
  /// the release widens the application's `original` and the customer's is wider in some part; none where the
  /// release's keeps all.
  /// The application's type of a column that the running release retypes, just before the release.
  static std::optional<TipoCampo> applicationsTypeBeforeRetype(const Name& table, const Name& column);
  static std::optional<TipoCampo> widerDecimal(const std::optional<TipoCampo>& original, TipoCampo now, TipoCampo type);
  void checkValuesFit(const Name& table, const Column& column, TipoCampo type) const;
  /// The values of the column that `type` would not hold, the first `named` of them each shown by `shown` with its
  /// row's key (" in the row K = 1"), read with the key rather than looked up by the value; and how many there are.
  struct ValuesNotFitting {
    int count = 0;
    std::vector<std::string> named;
    bool byKey = false;
  };
  ValuesNotFitting valuesNotFitting(const Name& table, const Column& column, TipoCampo type, std::size_t named,
                                    const std::function<std::string(const std::string&)>& shown) const;
  /// Before the release: the rows whose values of a column that it narrows, and that nothing of it writes first, would
  /// not fit, each named by its key with the value cut, and the statement that cuts them left to the customer.
  std::optional<RowsRefused> rowsNotFittingTheNarrowing(const Name& table, const Column& column, TipoCampo type) const;
  /// An index that could not be made again at a new width, the statement that drops it, and what else would let it be
  /// made.
  struct Misfit {
    std::string what;
    std::string drop;
    std::string otherwise;
  };
  /// Where the column is of a domain of the customer's, which a retype to `type` would take it off: what is lost, and
  /// the statement that gives the column a type of its own, the domain's, in its place.
  std::optional<Misfit> columnsDomainLost(const Name& table, const Column& column, TipoCampo type) const;
  /// Each index over the column that could not be made again at the new width.
  std::vector<Misfit> indicesThatWouldNotFit(const Name& table, const Column& column, TipoCampo type) const;
  /// Raises, naming each index, where one over the column could not be made again at the new width.
  void checkIndicesFit(const Name& table, const Column& column, TipoCampo type) const;
  /// The customer's unique indices over the column that are switched off and that its rows could not have made again,
  /// as a change that drops the indices over the column and makes them again would have to.
  std::vector<Misfit> switchedOffIndicesOver(const Name& table, const Name& field) const;
  /// Raises at the step, before anything of it is made, naming each.
  static void refuseMisfits(const std::vector<Misfit>& misfits);
  void checkForeignKeysSurvive(const Name& table, const Column& column, TipoCampo type) const;
  Statements rebuildColumn(const Name& table, const std::vector<Column>& columns, const Column& column,
                           TipoCampo type) const;
  Statements changeNotNull(const Name& table, const Column& column, bool notNull) const;

  bool hasTwin(const Index& index) const;
  Names nullableAmong(const Name& table, const Names& fields) const;
  bool opensSecondCascadePath(const Key& key, bool Key::*cascades) const;
  static Key primaryKeyOf(const Name& table, const Names& fields);

  /// For statements that are sound to stop after any one of them: a refusal leaves nothing pending.
  void run(const Statements& statements) { journal_.run(statements, Statements{}); }

  TnSQLConnection& connection_;
  const Dialect& dialect_;
  /// The customer's triggers that the stop being told names so far, by table and name in capitals: each is dropped
  /// once, whichever part of the stop names it first.
  mutable std::set<std::pair<Name, Name>> triggersTold_;
  /// What `checkInsertMeetingCustomersTriggers` found for each table and list of columns: the stop that reading the
  /// triggers' code gives, or none; and whether an insert of one row there can be tried instead, in a savepoint, and
  /// read back by the table's key.
  struct InsertsMet {
    std::optional<std::string> stop;
    std::optional<Key> tried;
  };
  mutable std::map<std::string, InsertsMet> insertsMet_;
  /// The arguments that the database's procedures write, once read.
  mutable std::optional<TriggerCode::ArgumentsWritten> argumentsWritten_;
  mutable std::optional<TriggerCode::Inputs> routinesInputs_;
  /// The search path that each routine made with one of its own runs under, by its code; once read.
  mutable std::optional<std::map<std::string, std::string>> routinesPaths_;
  /// Whether the insert `sql` into `table` of one row whose values are all written out, its key's among them, could
  /// be tried: inserted in a savepoint, or a transaction of its own, read back by the table's `key` and undone. Where
  /// the row did not come back as the release writes it, `changed` gets what the stop says of it, and `mend` the
  /// drops of the customer's triggers there. One that the server refused was not tried.
  bool insertTriedAtTheStep(std::string_view sql, const Name& table, const Key& key,
                            std::optional<std::string>& changed, Statements& mend) const;
  /// Where the try of an insert's `rows` into `table` was refused by the customer's check, trigger or domain
  /// (`error`): what refused them, and which of the rows it refuses, each tried alone and undone, by their key; `mend`
  /// gets its drop. None where no row alone is refused, or what refused is not the customer's.
  std::optional<std::string> rowsRefusedAtTheStep(const Name& table, const std::vector<drops::RowInserted>& rows,
                                                  const EDatabaseError& error, Statements& mend) const;
  /// Which of `rows`, each inserted alone into `table` and undone, the server refuses otherwise than under a key: a
  /// few by their key, and how many.
  struct RefusedAlone {
    static constexpr std::size_t named = 5;
    std::size_t count = 0;
    std::vector<std::string> keys;
  };
  RefusedAlone rowsRefusedAlone(const Name& table, const std::vector<drops::RowInserted>& rows) const;
  /// Which of the statements, each sent alone and undone, the server refuses otherwise than under a key.
  struct RowTried {
    std::string statement;
    std::string key;  ///< The row it writes, as a stop names it: "(K = 1)".
  };
  RefusedAlone refusedAlone(const std::vector<RowTried>& rows) const;
  Catalog catalog_;
  Journal journal_;
};

/// Raises, naming the rows, where `sql` would write a decimal beyond its column's precision on a server that stores
/// it all the same.
void checkDecimalsFitWhereWritten(TnSQLConnection& connection, std::string_view sql);

}  // namespace host
