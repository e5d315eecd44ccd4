#include "host/query.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "data/batches.h"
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

/// Whether `condition` reads the field alone ("CODIGOEVENTO < 5000"), so that a row that holds a code under the
/// field's name alone can be asked whether the code meets it.
bool readsTheFieldAlone(Text field, Text condition) {
  const std::string name = UpperCase(std::string(field));
  bool fieldAlone = true;
  host::StatementScan(condition).forEachWord([&](const std::string& word) {
    static const std::set<std::string, std::less<>> joining{"AND", "OR", "NOT", "IN", "BETWEEN", "IS", "NULL"};
    fieldAlone = fieldAlone && (word == name || joining.contains(word) ||
                                std::isdigit(static_cast<unsigned char>(word.front())) != 0);
  });
  return fieldAlone;
}

/// Of `codes`, the place of the first that lies outside `condition`, each asked of a row that holds it under the
/// field's name, a batch of them in one question; none where every one meets it. A condition that reads other columns,
/// which such a row lacks, is taken as met.
std::optional<std::size_t> firstOutside(Text field, Text condition, const std::vector<std::int64_t>& codes) {
  if (Trim(condition).empty() || !readsTheFieldAlone(field, condition)) return std::nullopt;
  const std::string source = nDMConexao.Conexao().Dialect().oneRowSource();
  const std::string from = source.empty() ? std::string() : " from " + source;
  for (std::size_t first = 0; first < codes.size(); first += host::rowsInOneUnion) {
    const std::size_t end = std::min(codes.size(), first + host::rowsInOneUnion);
    std::vector<std::string> rows;
    for (std::size_t one = first; one < end; ++one)
      rows.push_back(one == first ? Format("select %d as %s%s", codes[one], field, from)
                                  : Format("select %d%s", codes[one], from));
    // Asked for the rows where the condition fails, so that only a server's plain no keeps a code out.
    std::set<std::int64_t> outside;
    for (const Registro& row : ExecutarSQL(
             Format("select %s as VALOR from (%s) CODIGO where not (%s)", field, Join(rows, " union all "), condition)))
      outside.insert(row["VALOR"].AsInteger());
    for (std::size_t one = first; one < end; ++one) {
      if (outside.contains(codes[one])) return one;
    }
  }
  return std::nullopt;
}

/// Of `codes`, those that a row of `table` holds in `field`, a batch of them in one question.
std::set<std::int64_t> heldAmong(Text table, Text field, const std::vector<std::int64_t>& codes) {
  std::set<std::int64_t> held;
  for (std::size_t first = 0; first < codes.size(); first += host::valuesInOneList) {
    std::vector<std::string> asked;
    for (std::size_t one = first; one < std::min(codes.size(), first + host::valuesInOneList); ++one)
      asked.push_back(std::to_string(codes[one]));
    for (const Registro& row : ExecutarSQL(select(field, table, Format("%s in (%s)", field, Join(asked, ", ")))))
      held.insert(row["VALOR"].AsInteger());
  }
  return held;
}

/// The walk of a column's free codes under a condition, as far as a number of codes: those that no row under the
/// condition holds, from 1 up; the place of the first of them that lies outside the condition; and of those before
/// it, the ones that rows outside the condition hold.
struct Walk {
  std::vector<std::int64_t> free;
  std::optional<std::size_t> outside;
  std::set<std::int64_t> heldOutside;
};

Walk walked(Text table, Text field, Text condition, std::int64_t count) {
  Walk walk;
  std::vector<std::int64_t>& free = walk.free;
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
  walk.outside = firstOutside(field, condition, free);
  // Without a condition, no row lies outside it.
  if (!Trim(condition).empty()) {
    walk.heldOutside =
        heldAmong(table, field,
                  std::vector<std::int64_t>(
                      free.begin(), free.begin() + static_cast<std::ptrdiff_t>(walk.outside.value_or(free.size()))));
  }
  return walk;
}

/// The walks kept while a `FreeCodesWalkedOnce` lives, by table, field and condition.
std::optional<std::map<std::tuple<std::string, std::string, std::string>, Walk>> walksKept;

}  // namespace

FreeCodesWalkedOnce::FreeCodesWalkedOnce() : owns_(!walksKept) {
  if (owns_) walksKept.emplace();
}

FreeCodesWalkedOnce::~FreeCodesWalkedOnce() {
  if (owns_) walksKept.reset();
}

FreeCodes freeCodes(Text table, Text field, Text condition, std::int64_t count) {
  Walk made;
  const Walk* walk = &made;
  if (walksKept) {
    auto [kept, first] = walksKept->try_emplace({UpperCase(table), UpperCase(field), std::string(Trim(condition))});
    if (first || std::ssize(kept->second.free) < count) kept->second = walked(table, field, condition, count);
    walk = &kept->second;
  } else {
    made = walked(table, field, condition, count);
  }
  // Each code is taken as the one before it was: where one lies outside the condition (5000, past every code below
  // 5000 held), or a row outside it holds it, the taking stops there. The codes after it that rows outside the
  // condition hold are those that the rows wanted would meet besides.
  FreeCodes found;
  const std::size_t wanted = std::min(walk->free.size(), static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  std::optional<std::size_t> stopped;
  for (std::size_t one = 0; one < wanted; ++one) {
    if (walk->outside == one) {
      if (!stopped) {
        found.outsideTheCondition = true;
        stopped = one;
      }
      break;
    }
    if (walk->heldOutside.contains(walk->free[one])) {
      found.heldOutside.push_back(walk->free[one]);
      if (!stopped) stopped = one;
    }
  }
  const std::size_t taken = stopped.value_or(wanted);
  found.codes.assign(walk->free.begin(), walk->free.begin() + static_cast<std::ptrdiff_t>(taken));
  if (stopped) found.refused = walk->free[*stopped];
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
