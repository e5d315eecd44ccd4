#pragma once

// Statements, queries and look-ups on the connection of `nDMConexao`. All of them work inside its open transaction,
// if there is one, and so see that transaction's own rows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/connection.h"
#include "host/dataset.h"
#include "host/error.h"

/// Runs a query and fetches all its rows.
[[nodiscard]] TnClientDataSet ExecutarSQL(std::string_view sql);

/// Runs one statement and tolerates nothing.
void ExecutarSQLDireto(std::string_view sql);
inline void ExecutarSQLDireto(const VerbatimSQL& statement) { nDMConexao.Conexao().ExecuteDirect(statement); }

/// Moves a sequence so that every later draw is above `value`. It never moves one back.
void AtualizarSequence(std::string_view name, std::int64_t value);
/// Sets a sequence so that its next draw is `value` + 1, also where it had gone further: a server that was stopped
/// abruptly may have moved its sequences ahead, and the codes a release draws must not depend on that.
void AcertarSequence(std::string_view name, std::int64_t value);

/// Switches a trigger on or off, outside a transaction: on again only one that the running release switched off. A
/// trigger that the table does not have is passed over.
void ControlaEstadoTrigger(std::string_view table, std::string_view trigger, bool on);

/// The query data module. A condition comes without "where", and an empty one selects every row.
class TnDMSQLDataSet {
 public:
  using Text = std::string_view;

  static bool PegarTemRegistro(Text table, Text field, Text condition = {});
  /// The rows whose field is not null.
  static std::int64_t PegarQtdRegistro(Text table, Text field, Text condition = {});
  /// Null when no row matches; of several rows, the least value that is not null.
  static Variant PegarValorCampo(Text table, Text field, Text condition = {});

  /// One more than the greatest code, and at least 1.
  static std::int64_t PegarProximoCodigo(Text table, Text field, Text condition = {});
  /// The same, but raises when the code does not fit 32 bits.
  static std::int32_t PegarProximoCodigoInt(Text table, Text field, Text condition = {});
  /// One more than the greatest code, even when that is negative; 1 when there is none.
  static std::int64_t PegarProximoCodigoSomente(Text table, Text field, Text condition = {});
  /// The least code from 1 up that no matching row has. Raises when a row outside the condition has it, as happens
  /// when the condition is an upper bound and every code below it is taken.
  static std::int64_t PegarCodigoVago(Text table, Text field, Text condition = {});
};

inline constexpr TnDMSQLDataSet nDMSQLDataSet;

/// Statements collected first and run together, in the order they were added.
class TConvBlockCommand {
 public:
  /// The errors are tolerated statement by statement.
  explicit TConvBlockCommand(ErrosTolerados tolerated = {}) : tolerated_(tolerated) {}

  void AddCommand(std::string sql);
  /// Where the batch tolerates duplicates, this insert is excused only for one under the primary key named.
  void AddCommandInsert(std::string sql, std::string_view primaryKeyName);
  /// Runs every statement once, and leaves the batch empty.
  void ExecutarCommands();
  /// Runs the batch once it holds `size` statements, so that a loop over many rows holds no more than those.
  void ExecutarSeTiver(std::size_t size) {
    if (commands_.size() >= size) ExecutarCommands();
  }
  void LimparCommands();

 private:
  struct Command {
    std::string sql;
    std::string primaryKeyName;
  };

  ErrosTolerados tolerated_;
  std::vector<Command> commands_;
};
