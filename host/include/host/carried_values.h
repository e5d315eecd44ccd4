#pragma once

// A step that makes a column and carries into it the values of another, which goes after it. Works inside the open
// transaction, if there is one.

#include <span>
#include <string_view>

#include "host/conversion.h"

/// The column that a step makes, and what it carries into it.
struct ValoresLevados {
  std::string_view table;
  std::string_view column;
  /// What the step gives a row: an expression over the row of `table`, which a subquery may name by the table's name.
  std::string_view derived;
  /// The rows for which it carries something from the column that goes, as a condition over the row of `table`: the
  /// others lose nothing.
  std::string_view carrying;
  /// The column that goes, as the stop names it: "LAUDOMEDICOSSTEPI.EPIEFICAZ".
  std::string_view source;
};

/// Before the step's first change. Where the column is there already (the customer's own, which the release takes
/// with its values, or one that a run of the release cut off after making it left), the step writes nothing over
/// its values: a row whose value differs from the one that the step carries would lose the carried one with the
/// column that goes. Those rows stop the step, named with both values, and the stop gives the rename after which
/// the release makes a column of its own. A column where no such row is lets the step go on.
void RecusarColunaComOutrosValores(TnDMConvBase& dm, const ValoresLevados& levados);

/// After the step made the column: where it was there already, the rows that it left empty get what the step carries.
void LevarAosRegistrosVazios(TnDMConvBase& dm, const ValoresLevados& levados);

/// Before a step that deletes every row of a table and writes the table again with only the columns `written`: each
/// other column that holds values, the customer's own, loses them with the rows, and is told with the count of its
/// rows and their keys where they are few. A column that the server computes from the row gets its values again.
void AvisarValoresQueSeVaoComOsRegistros(std::string_view table, std::span<const std::string_view> written);

/// Rows of a table that a step deletes, of which it keeps only the columns `written` elsewhere.
struct RegistrosQueSeVao {
  std::string_view table;
  std::span<const std::string_view> written;
  /// The rows that go, as a condition over the row of `table`; all of them where empty.
  std::string_view condition = {};
  /// What becomes of them, as the notice says it before "que não é da aplicação": "a tabela é gravada de novo sem
  /// esta coluna".
  std::string_view motivo = "a tabela é gravada de novo sem esta coluna";
};
/// The same, for the rows that the condition picks.
void AvisarValoresQueSeVaoComOsRegistros(const RegistrosQueSeVao& registros);
