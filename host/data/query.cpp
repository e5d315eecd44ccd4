#include "host/query.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/connection.h"
#include "host/new_codes.h"
#include "host/text.h"
#include "runner/release_record.h"

namespace {

using Text = std::string_view;

std::string select(Text what, Text table, Text condition) {
  const std::string where = Trim(condition).empty() ? "" : Format(" where %s", condition);
  return Format("select %s as VALOR from %s%s", what, table, where);
}

/// The answer of a question of rows, asked once while nothing is sent in between: a step that asks it for each of many
/// rows, as for the next code of a line before each of its items, reads it again only after a statement.
Variant answered(const std::string& question, const std::function<Variant(const TnClientDataSet&)>& answer) {
  host::CatalogCache& known = nDMConexao.Conexao().KnownSchema();
  if (const Variant* kept = known.rowsAnswered(question)) return *kept;
  Variant read = answer(ExecutarSQL(question));
  known.noteRowsAnswer(question, read);
  return read;
}

Variant aggregate(Text function, Text table, Text field, Text condition) {
  return answered(select(Format("%s(%s)", function, field), table, condition),
                  [](const TnClientDataSet& rows) { return rows.First()["VALOR"]; });
}

}  // namespace

TnClientDataSet ExecutarSQL(std::string_view sql) { return nDMConexao.Conexao().Query(sql); }

void ExecutarSQLDireto(std::string_view sql) {
  // A release's statement sent so is asked at its step as any other is.
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::SchemaEditor editor(connection);
  editor.checkStep(sql, /*refusalsTolerated=*/false);
  try {
    editor.sendWatchingTheRest(
        sql, [&] { connection.ExecuteDirect(sql); }, /*toleratesNothing=*/true);
  } catch (const EDatabaseError& error) {
    host::noteRefused(error, connection.InTransaction());
    throw;
  }
}

void AtualizarSequence(std::string_view name, std::int64_t value) {
  ExecutarSQLDireto(nDMConexao.Conexao().Dialect().advanceSequence(host::objectName(name), value));
}

void AcertarSequence(std::string_view name, std::int64_t value) {
  ExecutarSQLDireto(nDMConexao.Conexao().Dialect().setSequence(host::objectName(name), value));
}

void ControlaEstadoTrigger(std::string_view table, std::string_view trigger, bool on) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const std::string tableName = host::objectName(table);
  const auto found = host::findNamed(host::Catalog(connection).triggers(tableName), host::objectName(trigger));
  if (!found || found->active == on) return;
  // A trigger goes on again only where the release switched it off: one that the customer keeps off stays so. That it
  // is switched off is kept before it is, for a run of the release again after one killed while it was off. Outside a
  // release's run (the model of the chain) there is neither.
  const std::string& release = host::drops::running();
  if (!release.empty()) {
    if (on && !host::switchedOff(release, tableName, found->name)) return;
    if (!on) host::recordSwitchedOff(release, tableName, found->name);
  }
  connection.ExecuteDirect(connection.Dialect().switchTrigger(tableName, found->name, on));
}

bool TnDMSQLDataSet::PegarTemRegistro(Text table, Text field, Text condition) {
  return answered(select(field, table, condition) + " {LIMIT(1)}", [](const TnClientDataSet& rows) {
           return Variant(rows.IsEmpty() ? 0 : 1);
         }).AsInteger() != 0;
}

std::int64_t TnDMSQLDataSet::PegarQtdRegistro(Text table, Text field, Text condition) {
  return aggregate("count", table, field, condition).AsInteger();
}

Variant TnDMSQLDataSet::PegarValorCampo(Text table, Text field, Text condition) {
  return aggregate("min", table, field, condition);
}

std::int64_t TnDMSQLDataSet::PegarProximoCodigo(Text table, Text field, Text condition) {
  return std::max<std::int64_t>(PegarProximoCodigoSomente(table, field, condition), 1);
}

std::int32_t TnDMSQLDataSet::PegarProximoCodigoInt(Text table, Text field, Text condition) {
  const std::int64_t code = PegarProximoCodigo(table, field, condition);
  if (!std::in_range<std::int32_t>(code)) throw Exception(Format("%s.%s has no 32-bit code left", table, field));
  return static_cast<std::int32_t>(code);
}

std::int64_t TnDMSQLDataSet::PegarProximoCodigoSomente(Text table, Text field, Text condition) {
  return aggregate("max", table, field, condition).AsInteger() + 1;
}

namespace {

/// Whether `code` meets `condition`, where the condition reads the field alone ("CODIGOEVENTO < 5000"): asked of a row
/// that holds the code under the field's name. One that reads other columns, which such a row lacks, is taken as met.
bool meets(Text field, Text condition, std::int64_t code) {
  if (Trim(condition).empty()) return true;
  const std::string name = UpperCase(std::string(field));
  bool fieldAlone = true;
  host::StatementScan(condition).forEachWord([&](const std::string& word) {
    static const std::set<std::string, std::less<>> joining{"AND", "OR", "NOT", "IN", "BETWEEN", "IS", "NULL"};
    fieldAlone = fieldAlone && (word == name || joining.contains(word) ||
                                std::isdigit(static_cast<unsigned char>(word.front())) != 0);
  });
  if (!fieldAlone) return true;
  const std::string source = nDMConexao.Conexao().Dialect().oneRowSource();
  // Asked for a row where the condition fails, so that only a server's plain no keeps the code out.
  return ExecutarSQL(Format("select 1 as VALOR from (select %d as %s%s) CODIGO where not (%s)", code, field,
                            source.empty() ? "" : " from " + source, condition))
      .IsEmpty();
}

}  // namespace

FreeCodes freeCodes(Text table, Text field, Text condition, std::int64_t count) {
  FreeCodes found;
  std::vector<std::int64_t>& free = found.codes;
  std::int64_t code = 1;
  const auto takeBelow = [&](std::int64_t end) {
    for (; code < end && std::ssize(free) < count; ++code) free.push_back(code);
  };
  for (const Registro& row : ExecutarSQL(select(field, table, condition) + " order by 1")) {
    if (std::ssize(free) >= count) break;
    const std::int64_t held = row["VALOR"].AsInteger();
    if (held < code) continue;
    takeBelow(held);
    code = held + 1;
  }
  takeBelow(std::numeric_limits<std::int64_t>::max());
  // Each code is taken as the one before it was: where one lies outside the condition (5000, past every code below
  // 5000 held), or a row outside it holds it, the taking stops there. The codes after it that rows outside the
  // condition hold are those that the rows wanted would meet besides.
  std::optional<std::size_t> stopped;
  for (std::size_t one = 0; one < free.size(); ++one) {
    if (!meets(field, condition, free[one])) {
      if (!stopped) {
        found.outsideTheCondition = true;
        stopped = one;
      }
      break;
    }
    if (TnDMSQLDataSet::PegarTemRegistro(table, field, Format("%s = %d", field, free[one]))) {
      found.heldOutside.push_back(free[one]);
      if (!stopped) stopped = one;
    }
  }
  if (stopped) {
    found.refused = free[*stopped];
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(*stopped), free.end());
  }
  return found;
}

std::vector<std::int64_t> CodigosVagos(std::string_view table, std::string_view field, std::string_view condition,
                                       std::int64_t count) {
  return freeCodes(table, field, condition, count).codes;
}

std::int64_t TnDMSQLDataSet::PegarCodigoVago(Text table, Text field, Text condition) {
  host::drops::recordFreeCodeTaken(UpperCase(table), UpperCase(field), condition);
  const FreeCodes found = freeCodes(table, field, condition, 1);
  if (!found.codes.empty()) return found.codes.front();
  if (found.outsideTheCondition) {
    throw Exception(Format("%s.%s has no free code where %s: every code from 1 to %d is held", table, field, condition,
                           *found.refused - 1));
  }
  throw Exception(Format("%s.%s has no free code where %s", table, field, condition));
}

void TConvBlockCommand::AddCommand(std::string sql) { AddCommandInsert(std::move(sql), {}); }

void TConvBlockCommand::AddCommandInsert(std::string sql, std::string_view primaryKeyName) {
  commands_.push_back({std::move(sql), Trim(primaryKeyName)});
}

void TConvBlockCommand::ExecutarCommands() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  // Every statement is asked before the first is sent, as a release's single statement is at its step: a stop comes
  // before the batch changed anything.
  const host::SchemaEditor editor(connection);
  const bool refusalsTolerated = tolerated_.Contains(neForeignKey);
  for (const Command& command : commands_) editor.checkStep(command.sql, refusalsTolerated);
  const host::drops::RefusalsTolerated tolerating(refusalsTolerated, tolerated_.Contains(neKeyViolation));
  try {
    // A statement around which the table is summed up is sent alone; inserts summed up with the transaction go
    // together. Beside such inserts a batch holds inserts alone: a table summed up before the batch would be compared
    // past a statement of another kind that the batch sends after it.
    const bool watchedTogether = std::ranges::any_of(commands_, [&](const Command& command) {
      return editor.watchOf(command.sql, true) == host::SchemaEditor::Watch::Transaction;
    });
    if (tolerated_.IsEmpty() && std::ranges::all_of(commands_, [&](const Command& command) {
          return editor.sentTogether(command.sql) &&
                 (!watchedTogether || host::StatementScan(command.sql).firstWord() == "INSERT");
        })) {
      for (const Command& command : commands_) editor.watchInTheTransaction(command.sql);
      std::vector<std::string> statements;
      for (Command& command : commands_) statements.push_back(std::move(command.sql));
      LimparCommands();
      return connection.ExecuteAll(std::move(statements));
    }
    for (const Command& command : commands_) {
      editor.sendWatchingTheRest(
          command.sql, [&] { connection.ExecuteDirect(command.sql, tolerated_, command.primaryKeyName); },
          tolerated_.IsEmpty());
    }
  } catch (const EDatabaseError& error) {
    host::noteRefused(error, connection.InTransaction());
    throw;
  }
  LimparCommands();
}

void TConvBlockCommand::LimparCommands() { commands_.clear(); }
