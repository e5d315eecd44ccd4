#include "support/interruption.h"

#include <map>
#include <set>
#include <utility>

#include "conversion/journal.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "support/dump.h"

namespace tests {
namespace {

/// Follows the statements of a run, and lists the changes that have been made to last.
class LastingChanges {
 public:
  void see(std::string_view sql) {
    if (sql == "start transaction") {
      inTransaction_ = true;
    } else if (sql == "commit" || sql == "rollback") {
      inTransaction_ = false;
      if (sql == "rollback") open_.clear();
    } else if (!isQuery(sql) && (open_.empty() || open_.find(host::Journal::table) != std::string::npos)) {
      // The host's own notes make a change last too, but any other statement says more about it.
      open_ = sql;
    }
    if (!inTransaction_ && !open_.empty()) all.push_back(std::exchange(open_, {}));
  }

  std::vector<std::string> all;

 private:
  bool inTransaction_ = false;
  std::string open_;
};

/// Gives an empty table one made-up row, and its parents theirs, since an empty table hides most faults. A table that
/// refuses the row stays empty.
void giveARow(const host::Name& table, std::set<host::Name>& tried) {
  const host::Catalog catalog(nDMConexao.Conexao());
  if (!tried.insert(table).second || !catalog.exists(host::ObjectKind::Table, table) ||
      TnDMSQLDataSet::PegarTemRegistro(table, "1"))
    return;

  std::map<host::Name, Variant> values;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind != host::Key::Kind::Foreign) continue;
    giveARow(key.refTable, tried);
    const std::string fields = Join(key.refFields, ", ");
    for (const Registro& parent :
         ExecutarSQL(Format("select %0:s from %1:s order by %0:s {LIMIT(1)}", fields, key.refTable))) {
      for (std::size_t i = 0; i < key.fields.size(); ++i) values.emplace(key.fields[i], parent.Fields()[i]);
    }
    for (const host::Name& field : key.fields) values.emplace(field, Null);
  }
  host::Names fields;
  std::vector<Variant> row;
  for (const auto& [name, type, notNull] : catalog.columns(table)) {
    const bool isMoment = type == Date || type == Time || type == Timestamp;
    fields.push_back(name);
    row.emplace_back(
        Expressao{ValorParaSQL(values.emplace(name, isMoment ? "2020-01-01" : "1").first->second, type.type)});
  }
  try {
    ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), row));
  } catch (const EDatabaseError&) {
    // Its parents do not agree with each other, or a trigger knows better.
  }
}

struct Run {
  std::vector<std::string> changes;
  host::Names tables;
};

Run runWhole(const host::Plugin& plugin) {
  std::vector<std::string> statements;
  LastingChanges changes;
  nDMConexao.Conexao().OnStatement = [&](std::string_view sql) {
    statements.emplace_back(sql);
    changes.see(sql);
  };
  TnDMConvBase dm;
  convert(plugin, dm);
  nDMConexao.Conexao().OnStatement = {};
  return {changes.all, tablesNamedIn(statements)};
}

}  // namespace

InterruptedRelease::InterruptedRelease(TTipoCon kind, const host::Plugin& plugin)
    : plugin_(plugin), before_(databaseBefore(kind, Sample::With, plugin)) {
  const host::Names touched = [&] {
    const auto trial = before_->copy();
    const CurrentConnection connection(*trial);
    return runWhole(plugin).tables;
  }();
  {
    const CurrentConnection connection(*before_);
    std::set<host::Name> tried{host::Journal::table};
    for (const host::Name& table : touched) giveARow(table, tried);
  }

  const auto database = before_->copy();
  const CurrentConnection connection(*database);
  const Run whole = runWhole(plugin);
  changes_ = whole.changes;
  tables_ = whole.tables;
  expected_ = dump(tables_);
}

std::string InterruptedRelease::faultAt(std::size_t point) const {
  const auto database = before_->copy();
  const CurrentConnection connection(*database);
  const auto run = [&] {
    TnDMConvBase dm;
    convert(plugin_, dm);
  };
  std::string fault;
  try {
    LastingChanges changes;
    cutOff(run, [&](std::string_view sql) {
      if (changes.all.size() > point) return true;
      changes.see(sql);
      return false;
    });
    run();
    fault = difference(expected_, dump(tables_));
  } catch (const Exception& error) {
    fault = Format("  cannot finish: %s\n", error.what());
  }
  if (fault.empty()) return {};
  return Format("%s, cut off at point %d, after: %s\n%s", host::releaseText(plugin_.release()), point,
                changes_[point].substr(0, 160), fault);
}

}  // namespace tests
