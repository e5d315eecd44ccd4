/*
 * Protects customer values when a release takes over a column or writes rows anew. For a column
 * taken over, one function stops the step if existing values differ from those to be carried in,
 * and another fills the nulls; since the fill leaves other values alone, only the check ahead of
 * it makes sure that they agree. Both do nothing where the table or column is absent. For rows
 * that go, a third function gives a notice for each column whose values would be lost.
 */
#include "host/carried_values.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion/stop_words.h"
#include "data/catalog.h"
#include "host/error.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/server_made.h"
#include "host/text.h"

namespace {

/// The column as the server reaches it, where the table has one of that name.
std::optional<std::string> existingColumn(const ValoresLevados& levados) {
  // Both names go through objectName before they are compared with the catalogue, while the name
  // returned is in the form that a statement can use.
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Name table = host::objectName(levados.table);
  const host::Catalog catalog(connection);
  if (!catalog.exists(host::ObjectKind::Table, table)) return std::nullopt;
  for (const host::Column& column : catalog.columns(table)) {
    if (column.name == host::objectName(levados.column))
      return connection.Dialect().reachable(connection, table, column.name);
  }
  return std::nullopt;
}

}  // namespace

void RecusarColunaComOutrosValores(TnDMConvBase& /*dm*/, const ValoresLevados& levados) {
  const auto column = existingColumn(levados);
  if (!column) return;
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Name table = host::objectName(levados.table);
  const std::string reached = connection.Dialect().reachable(connection, table);
  // A row counts only where both values are present and differ: 5 against a derived 7 does, null
  // against 7 does not and is left for the fill. The parentheses keep an "or" inside the given
  // expressions from changing the condition.
  const std::string differing = Format("(%s) and %s is not null and (%s) is not null and %s <> (%s)", levados.carrying,
                                       *column, levados.derived, *column, levados.derived);
  // The two lists run in step, key columns first and then the two values, so that the names in the
  // message match the values of each row.
  std::vector<std::string> fields;
  std::vector<std::string> named;
  if (const auto primary = host::Catalog(connection).primaryKey(table)) {
    for (const host::Name& field : primary->fields) {
      fields.push_back(connection.Dialect().reachable(connection, table, field));
      named.push_back(field);
    }
  }
  // Built before the two values join the list, so the order is by key alone; a table without a
  // primary key gets no order.
  const std::string order = fields.empty() ? std::string() : " order by " + Join(fields, ", ");
  fields.push_back(*column + " as DBMIG_CLIENTE");
  fields.push_back(Format("(%s) as DBMIG_LEVADO", levados.derived));
  named.push_back("the customer's " + host::objectName(levados.column));
  named.emplace_back("the release's");
  Nomeados rows;
  for (const Registro& row :
       ExecutarSQL(Format("select %s from %s where %s%s", Join(fields, ", "), reached, differing, order))) {
    // Rows beyond those that Nomeia admits are counted without their values, which keeps the
    // message short.
    if (rows.Nomeia()) {
      rows.Incluir(ValoresDaLinha(row));
    } else {
      rows.Contar();
    }
  }
  if (rows.Vazio()) return;
  throw Exception(Format(
      "the column %s.%s of the customer's, which this release takes as its own with its values, holds in %d rows a "
      "value other than the one that the release carries into it from %s, which goes (%s: %s).\nThis step changed "
      "nothing%s. Give the column another name (%s): the release then makes its own",
      table, host::objectName(levados.column), rows.Quantidade(), levados.source, Join(named, ", "), rows.Texto(", "),
      host::whatTheReleaseDidBefore(),
      connection.Dialect().renameColumn(reached, *column, host::objectName(levados.column) + "_CLIENTE")));
}

void LevarAosRegistrosVazios(TnDMConvBase& dm, const ValoresLevados& levados) {
  const auto column = existingColumn(levados);
  if (!column) return;
  TnSQLConnection& connection = nDMConexao.Conexao();
  // Touches only nulls, so a second run leaves filled rows as they are; a row whose derived value
  // is null stays null.
  dm.ExecutarSQL(Format("update %s set %s = %s where %s is null and (%s)",
                        connection.Dialect().reachable(connection, host::objectName(levados.table)), *column,
                        levados.derived, *column, levados.carrying));
}

void AvisarValoresQueSeVaoComOsRegistros(std::string_view table, std::span<const std::string_view> written) {
  AvisarValoresQueSeVaoComOsRegistros({.table = table, .written = written});
}

// Reads the values from the table itself, so it has to run while the rows still hold them.
void AvisarValoresQueSeVaoComOsRegistros(const RegistrosQueSeVao& registros) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Name name = host::objectName(registros.table);
  const host::Catalog catalog(connection);
  if (!catalog.exists(host::ObjectKind::Table, name)) return;
  // A column that the server computes from the row holds its value again where the row is written anew.
  const std::map<host::Name, char> made = host::madeByTheServer(connection, name);
  const auto computed = [&](const host::Name& column) {
    // Only kind 'C' is passed over; columns that the server makes in another way are still
    // checked.
    return std::ranges::any_of(made,
                               [&](const auto& each) { return each.second == 'C' && SameText(each.first, column); });
  };
  for (const host::Column& column : catalog.columns(name)) {
    if (std::ranges::any_of(registros.written, [&](std::string_view field) { return SameText(column.name, field); }))
      continue;
    if (computed(column.name)) continue;
    std::string condition = Format("%s is not null", connection.Dialect().reachable(connection, name, column.name));
    // Parentheses again: without them "A = 1 or B = 2" would let in rows where this column is
    // null.
    if (!registros.condition.empty()) condition = Format("(%s) and %s", registros.condition, condition);
    const RegistrosNomeados rows = NomearRegistros(registros.table, condition);
    if (rows.linhas.Vazio()) continue;
    Avisar(Format("%s.%s: %s, que não é da aplicação, e os valores que %d registro(s) tinham nela se perderam%s.",
                  registros.table, column.name, registros.motivo, rows.linhas.Quantidade(), rows.Texto()));
  }
}
