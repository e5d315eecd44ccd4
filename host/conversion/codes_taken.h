#pragma once

// The rows that a release inserts under codes of its own choosing, letting the key's refusal go on a run after one
// that was cut off. On a first run a row under such a code is the customer's, and the release would hang its own rows
// under it or take it for its own: it is named before the release's first change.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/drops.h"
#include "host/connection.h"
#include "servers/schema.h"

namespace host {

/// An insert of one row whose values are written out: each column with its value as the statement writes it ("12",
/// "'Backup'", "NULL", "date '2021-01-01'"), or empty where the value is an expression.
struct LiteralRow {
  Name table;
  Names columns;
  std::vector<std::string> values;
};

/// Where the whole statement is `INSERT INTO table (columns) VALUES (values)` of one row, the row; none for any other.
/// Names without quotes are given in upper case.
std::optional<LiteralRow> literalInsert(std::string_view sql);

/// The values of a list written as a statement writes them, split at its commas outside texts and parentheses, each
/// one trimmed and, where it is no literal, empty.
std::vector<std::string> literalsOf(std::string_view list);

/// What the row that a release inserts under its key holds, on one line, with the tables that it found empty before:
/// the key's columns and values come first. Empty where a value of the key is no literal, or one that a line cannot
/// carry.
std::string rowLine(const Names& key, const Names& emptyBefore, const LiteralRow& row);

/// Whether the running release deletes or moves rows of `table`, as `changed` (`drops::rowsChangedByRunning`) tells:
/// it deals then with the rows under its codes that it meets, and tells what goes, so they are not asked of it.
bool dealsWithTheRowsItMeets(const std::map<Name, std::string>& changed, const Name& table);

/// For each row that the running release inserts under a code of its own, where the customer's database holds another
/// row under that key: the row, the columns whose values differ and what to do, as a stop before the release's first
/// change tells it. `firstRun` false: the release was begun before and cut off, and the rows are its own.
void codesTakenByTheCustomer(TnSQLConnection& connection, bool firstRun, std::vector<std::string>& stops);

/// On a run that goes on with the running release after one cut off after its first change, where the rows may be the
/// release's own: a notice for each such row that holds other values than the release's and is not one that the runs
/// of the release inserted, by table and key (`keyText`) in `inserted`. Without them, only a difference in a column
/// that the release's updates leave alone is told. The run does not stop.
std::vector<std::string> codesTakenSinceACutOffRun(
    TnSQLConnection& connection, const std::optional<std::set<std::pair<Name, std::string>>>& inserted);

/// The columns beside the key of a row that the running release inserted whose values in the row under its key now
/// are not those that the release wrote; none where no row is there.
Names columnsChangedSinceInserted(TnSQLConnection& connection, const drops::RowInserted& row);

/// A column of a row that holds another value than the insert that wrote the row gave it, both as the customer reads
/// them. `leftOut`: the insert names the column not, and the table leaves it null there.
struct ValueChanged {
  Name column;
  std::string held;
  std::string written;
  bool leftOut = false;
};
/// Each column of the row under the key of `row` (of a table with `columns`) that holds another value than `row`
/// gives it, a text compared exactly, and each of `leftNull`, columns that the insert names not and the table leaves
/// null, that holds a value; none where no row is under the key.
std::optional<std::vector<ValueChanged>> valuesChangedUnderTheKey(TnSQLConnection& connection,
                                                                  const drops::RowInserted& row,
                                                                  const std::vector<Column>& columns,
                                                                  const Names& leftNull = {});
/// Where no row is under the key of `row`, the key of one that holds every other value that `row` gives, as the
/// customer reads it and `shownKeyOf` writes it ("CODIGO = 1039"), but those `passedOver`; none where there is none,
/// or `row` gives no value beside its key that can be asked so.
std::optional<std::string> keyOfARowHoldingItsValues(TnSQLConnection& connection, const drops::RowInserted& row,
                                                     const std::vector<Column>& columns,
                                                     const std::set<std::string>& passedOver);
/// The key of `row` as the customer reads it: "CODIGO = 12, TIPO = 'A'".
std::string shownKeyOf(const drops::RowInserted& row);

/// The values of the `key` columns of a row, as the customer reads them, joined by commas: "9070", "1, 85".
std::string keyText(const Names& key, const Names& columns, const std::vector<std::string>& values);

/// The rows that the running release inserts under its codes, as the model of the chain knows them, to tell an insert
/// of one of them as it is sent.
class InsertsOfTheRelease {
 public:
  InsertsOfTheRelease();
  /// The row that an insert writes: its table, its place among `drops::rowsInsertedByRunning` and its key's values.
  struct Inserted {
    Name table;
    std::size_t place;
    std::string key;
  };
  /// Where `sql` inserts one of them, which.
  std::optional<Inserted> placeOf(std::string_view sql) const;

 private:
  /// The rows of one table under one key, each by the key's values.
  struct Keyed {
    Names key;
    std::map<std::string, std::size_t> places;
  };
  std::map<Name, std::vector<Keyed>> byTable_;
};

/// Where a step of the running release inserts the application's rows only where a look of its finds nothing, and
/// that look finds the customer's rows as the release begins: the rows that it would insert so, to tell after its
/// steps which of them it did not add. None where `firstRun` is false: the rows found may be the release's own.
class RowsLeftOut {
 public:
  RowsLeftOut(TnSQLConnection& connection, bool firstRun);
  /// A notice for each such look that kept rows out, naming the customer's rows that it finds and the rows of the
  /// application's that are not there: a row under its key that was there before is the customer's, in its place.
  std::vector<std::string> notices(TnSQLConnection& connection) const;

 private:
  struct Candidate {
    std::string look;
    Name table;
    std::string asked;  ///< Whether a row is under its key.
    bool thereBefore;
  };
  std::vector<Candidate> candidates_;
};

}  // namespace host
