/*
 * Gathers the descriptions of the areas in one Description and from it either builds the database
 * or answers questions about it. The describing methods only queue closures and SQL text, which
 * apply() then runs stage by stage. install() goes all the way, while columnType() and
 * sampleTables() stop at the description and create nothing.
 */
#include "baseline/baseline.h"

#include <algorithm>

#include "baseline/areas.h"
#include "host/sql.h"
#include "host/text.h"

namespace host::baseline {

namespace {

void describeSample(Description& db) {
  for (Area* area : {sample::accounting, sample::davo, sample::employees, sample::esocial, sample::fiscal, sample::iss,
                     sample::jobs, sample::operations, sample::payroll, sample::registers, sample::safety}) {
    area(db);
  }
}

}  // namespace

void install(Sample sample) {
  Description db;
  for (Area* area :
       {accounting, davo, employees, esocial, fiscal, history, iss, jobs, operations, payroll, registers, safety}) {
    area(db);
  }
  if (sample == Sample::With) describeSample(db);
  TnDMConvBase dm;
  db.apply(dm);
}

// The map is built on the first call, from baseline and sample together, and kept for the life of
// the process. Names must match exactly, case included.
std::optional<TipoCampo> columnType(const std::string& table, const std::string& field) {
  static const std::map<std::string, std::vector<Coluna>> columns = [] {
    Description db;
    for (Area* area :
         {accounting, davo, employees, esocial, fiscal, history, iss, jobs, operations, payroll, registers, safety}) {
      area(db);
    }
    describeSample(db);
    return db.columns();
  }();
  const auto found = columns.find(table);
  if (found == columns.end()) return std::nullopt;
  for (const Coluna& column : found->second) {
    if (column.name == field) return column.type;
  }
  return std::nullopt;
}

std::vector<std::string> sampleTables() {
  Description db;
  describeSample(db);
  return db.tableNames();
}

void Description::table(Text name, Text primaryKey, const std::vector<Coluna>& columns) {
  if (std::ranges::count(tableNames_, name) != 0) throw Exception(Format("the baseline describes %s twice", name));
  tableNames_.emplace_back(name);
  columns_[name] = columns;
  // The closure runs after this call has ended, so it copies `columns`, but of the names only the
  // pointers: pass literals, or text that outlives the Description.
  tables_.emplace_back([=](TnDMConvBase& dm) {
    dm.CTIniciar(name);
    for (const Coluna& column : columns) dm.CTCampo(column.name, column.type, column.notNull);
    dm.CTFinalizar(primaryKey);
  });
}

void Description::rows(Text table, Text fields, const std::vector<std::vector<Variant>>& values) {
  // The SQL is made now and not in apply(), so what MontarInsert needs must be ready while
  // describing.
  for (const auto& row : values) inserts_.push_back(MontarInsert(table, fields, row));
}

void Description::primaryKey(Text table, Text name, Text fields) {
  keys_.emplace_back([=](TnDMConvBase& dm) {
    dm.ExecutarSQL(Format("alter table %s add constraint %s primary key (%s)", table, name, fields));
  });
}

void Description::unique(Text table, Text name, Text fields) {
  keys_.emplace_back([=](TnDMConvBase& dm) { dm.CriarCONSTRAINTSUnico(name, table, fields); });
}

void Description::index(Text table, Text name, Text fields) {
  // CriarIndice takes the name before the table, CriarCONSTRAINTS the table first; both are plain
  // text, so the compiler notices no swap.
  keys_.emplace_back([=](TnDMConvBase& dm) { dm.CriarIndice(name, table, Asc, fields); });
}

void Description::foreignKey(Text table, Text name, Text fields, Text refTable, OpcoesChave options) {
  foreignKey(table, name, fields, refTable, fields, options);
}

void Description::foreignKey(Text table, Text name, Text fields, Text refTable, Text refFields, OpcoesChave options) {
  foreignKeys_.emplace_back(
      [=](TnDMConvBase& dm) { dm.CriarCONSTRAINTS(table, name, fields, refTable, refFields, options); });
}

void Description::last(Work work) { last_.push_back(std::move(work)); }

void Description::apply(TnDMConvBase& dm) const {
  for (const Work& work : tables_) work(dm);
  dm.StartTransaction();
  for (const std::string& insert : inserts_) dm.ExecutarSQL(insert);
  dm.Commit();
  // Foreign keys need the primary and unique keys that they point at, and triggers made last do
  // not fire for the rows inserted above.
  for (const auto* stage : {&keys_, &foreignKeys_, &last_}) {
    for (const Work& work : *stage) work(dm);
  }
}

}  // namespace host::baseline
