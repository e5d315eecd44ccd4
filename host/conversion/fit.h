#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/connection.h"
#include "host/field_type.h"
#include "host/variant.h"
#include "servers/schema.h"

namespace host {

/// Whether every value of one type is also a value of the other.
bool alwaysFits(TipoCampo from, TipoCampo to);

/// Whether a column of `type` can hold the value without cutting or rounding it.
bool fits(const Variant& value, TipoCampo type);

/// Whether a column of `type` would hold the number but for its digits after the point, which the server rounds to
/// the column's places without a word.
bool roundedAlone(const Variant& value, TipoCampo type);

/// The texts among `fields` of `table`, each with its width ("A varchar(2000)"), where a key or index over them would
/// be longer than the server takes at the widths that `columns` give them; none where it fits, or where one of the
/// fields is not among `columns`. The server is asked, and what it is asked is told to nobody.
std::vector<std::string> keyTooLongAtTheWidths(TnSQLConnection& connection, const Name& table,
                                               const std::vector<Column>& columns, const Names& fields);

/// Where `word` stands in `text` first outside parentheses and quotes, as a word where it is one; npos where it does
/// not.
std::size_t topLevelWord(std::string_view text, std::string_view word);
/// The parts of `text` between its commas outside parentheses and quotes.
std::vector<std::string> topLevelParts(std::string_view text);
/// What an item of a select's list keeps of a column's value: the column as the item names it ("P.VALOR"), where the
/// item is the column, a COALESCE of it with values written out, a CASE whose values are it or null, or a CAST of it
/// (then the type that it casts to, as written); none where the item computes a value of its own.
struct ValueKept {
  std::string column;
  std::optional<std::string> castTo;
};
std::optional<ValueKept> valueKept(const std::string& item);
/// Of each item of a select's list, the type that it casts a column to as `valueKept` tells it, or empty.
std::vector<std::string> castsRead(const std::string& select);
/// A type as a statement writes it ("numeric(15, 2)", "varchar(60)", "integer"); none for another.
std::optional<TipoCampo> typeWritten(const std::string& text);
/// The select with each item that `which` names, and that casts a column, giving the column itself.
std::string withoutTheCasts(const std::string& select, const std::vector<bool>& which);
/// Whether each item of a select's list keeps a column's value as it is (`P.VALOR`, `VALOR as V`, `coalesce(VALOR, 0)`,
/// no cast), not a value that it computes.
std::vector<bool> itemsReadAsTheyAre(const std::string& select);
/// Of each item of a select's list that keeps a column's value of a table (`P.CODITEMIPM as X`, `CODITEMIPM`), that
/// column, as "PRODUTO.CODITEMIPM"; empty for an item that computes its value, or where its table cannot be told.
std::vector<std::string> columnsRead(const std::string& select);

/// An insert of a select of a table that the release fills, before, from what it reads: its columns and its select.
struct Fill {
  std::vector<std::string> columns;
  std::string select;
};
/// A copy into `into` of the rows of `transit`, a table that the release makes and fills by `fills` before it, asked
/// as the fills give those rows: for each fill, an insert into `into` of the fill's own select, giving each column that
/// the copy carries as it is from `transit` what the fill gives that column there. A fill that writes a value of its
/// own where the copy's condition asks for another (`NIVEL = 3`, where it writes 2) gives the copy none of its rows.
/// Empty where the copy carries nothing as it is from `transit`.
/// The fill's select giving each of `columns` what the fill gives it, or else its `otherwise` ("cast(null as date)"),
/// each named as the column; none where the fill's select cannot be read so.
std::optional<std::string> selectOfTheColumns(const Fill& fill, const std::vector<std::string>& columns,
                                              const std::vector<std::string>& otherwise);
std::vector<std::string> copiesThroughTheFills(const Name& into, const std::vector<std::string>& columns,
                                               const std::string& select, const Name& transit,
                                               const std::vector<Fill>& fills);

}  // namespace host
