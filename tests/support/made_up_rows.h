#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/schema.h"

namespace tests {

/// Gives each of the tables that is empty one made-up row, and its parents theirs, since an empty table hides most
/// faults. A table that refuses the row stays empty. On `nDMConexao`'s database.
void giveEachEmptyTableARow(const host::Names& tables);

/// Gives every other row of a table values of the customer's own, as a customer edits the rows that a release shipped:
/// an end of its own where a line has none (after its start), and a text of its own in each description. The columns
/// `added` (new with the last release) get values of every kind where they have none: a text, a date, an amount, and
/// the first key of the table they point to, by a foreign key or by their name. Other whole numbers are left alone,
/// since most are codes of lists that no table holds. A value that the table refuses is not given.
void giveCustomersOwnValues(const host::Name& table, const host::Names& added = {});

/// The first code of another table whose key ends in the column, such as ESOCIALTRANSACAO's for a column
/// CODIGOESOCIALTRANSACAO: for a whole number that points to a table without a foreign key.
std::optional<Variant> firstKeyItNames(const host::Name& table, const host::Name& column);

/// Gives the texts of a table that `giveCustomersOwnValues` changed back what they had, where a release rightly needs
/// the system's own, such as the name of a currency that it looks for. Whether there were any.
bool takeBackCustomersOwnTexts(const host::Name& table);

/// Which row of a table its planted copies take their values from.
enum class CopyOf {
  FirstRow,    ///< The first in the key's order.
  FullestRow,  ///< The one with the most values, so that the columns a release writes hold some before it.
};

/// What a release's statements pick rows by, of those that `giveTheNamedRowsCustomersOwnValues` plants rows for.
enum class Conditions {
  Codes,                 ///< Whole numbers, lists of them, days and `like`s.
  CodesTextsAndNoValue,  ///< Also texts, and no value (`is null`).
};

/// A row of the customer's beside one that a release picks by a condition: under the same leading columns of the key
/// with the next value of the last (the next line or SEQ of one code, the same code under another line, the next day
/// of a version), its days starting the day after the other's end; or with the value before, its days ending the day
/// before the other's start, so that a release that picks the lowest meets it first. Or the same row under the next
/// establishment of its company, or the one before, or under the next company or the one before, where the key holds
/// them; a company of one establishment gets a next one of the customer's, a copy of it, and so do the parents that
/// the copy needs (the establishment of the fiscal settings of a next establishment).
struct Neighbour {
  host::Name table;
  std::string beside;   ///< The condition that finds the row it sits beside, by its key.
  std::string planted;  ///< The condition that finds the customer's row, by its key.
  std::string key;      ///< The customer's row's key, as the values written one after the other ("74687, 2").
  std::string besideKey;
  host::Name start, end;  ///< The columns of their days, where the two are lines of one key with days.
};

/// Gives the rows that these statements of a release pick by a fixed value (`where CODE = 9209`, `in`, `when`, a
/// day written out, `where DATAINICIO = date '2021-05-10'`, a `like` of a text, and with `conditions` a text,
/// `where EVENTO = 'R-4020'`, or none, `where DATAFINAL is null`) ends and texts of the customer's own as
/// `giveCustomersOwnValues` does, and plants a copy of a table's row (`copyOf`) under each code of its key that it
/// lacks: the rows that the release's next run works on. Then plants the customer's own copies of those rows, under
/// another company, establishment, code or earlier date of their key, with NULLs, long texts with accents, blanks,
/// amounts at their limits and ends just before and after a day that the release names, and on PostgreSQL endless days
/// ('infinity' ends, '-infinity' starts); those go into `atTheirLimits` (table and condition), since the rows they copy
/// may be at their limits. Each condition gets a few copies of its own, so that a release that picks rows by many does
/// not leave its last ones without. The tables where it did.
///
/// With `neighbours`, it plants instead, beside each row of the application's that a condition picks, the customer's
/// rows that are its neighbours, as `Neighbour` says, and lists them there; it carries no row under a code. There a
/// condition is also an update's or a delete's that picks rows by a subquery or a join, read by the statement's alias
/// of its table, or by a parameter, which stands for the table's first rows. Where an earlier statement of the
/// release changes a table that the condition reads, it is asked as the release's earlier changes leave the rows (a
/// row that one of them writes gets its neighbours too), else as it is before the release.
host::Names giveTheNamedRowsCustomersOwnValues(const std::vector<std::string>& statements,
                                               std::vector<std::pair<host::Name, std::string>>& atTheirLimits,
                                               CopyOf copyOf = CopyOf::FirstRow,
                                               Conditions conditions = Conditions::Codes,
                                               std::vector<Neighbour>* neighbours = nullptr);

/// A line's days: its start and end, none where it has no value there (or an endless one).
struct Days {
  std::optional<TDate> start, end;
  bool operator==(const Days&) const = default;
};

/// Whether two lines' days have a day in common.
bool overlap(const Days& one, const Days& other);

/// The days of the row that a condition finds, or none where it is gone.
std::optional<Days> daysOf(const host::Name& table, const std::string& row, const host::Name& start,
                           const host::Name& end);

/// A long text (of the whole column where it is short), with accents and a blank at each end. Not longer, since a
/// release that narrows a column rightly stops at a text that does not fit.
std::string longText(int size);

/// The largest amount that a column of decimals takes.
std::optional<Variant> largest(const TipoCampo& type);

/// The day that a date or moment holds, or none where it holds no day: PostgreSQL's 'infinity' and '-infinity'.
std::optional<TDate> dayHeld(const Variant& value);

/// Whether a value, as `rowText` writes it, is one that `giveCustomersOwnValues` gave.
bool isCustomersOwn(std::string_view value);

}  // namespace tests
