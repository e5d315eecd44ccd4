#include "support/made_up_rows.h"

#include <map>
#include <set>

#include "conversion/journal.h"
#include "data/catalog.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace tests {
namespace {

/// The row takes its parents' first keys, so they get theirs first.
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

}  // namespace

void giveEachEmptyTableARow(const host::Names& tables) {
  std::set<host::Name> tried{host::Journal::table};
  for (const host::Name& table : tables) giveARow(table, tried);
}

}  // namespace tests
