#include "host/named_rows.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/catalog.h"
#include "host/dataset.h"
#include "host/query.h"
#include "host/text.h"

namespace {

Nomeados NomearLinhas(std::string_view query, bool nuas) {
  Nomeados linhas;
  for (const Registro& linha : ExecutarSQL(query)) {
    if (!linhas.Nomeia()) {
      linhas.Contar();
    } else if (nuas && linha.Fields().size() == 1) {
      linhas.Incluir(linha.Fields().front().AsString());
    } else {
      linhas.Incluir(ValoresDaLinha(linha));
    }
  }
  return linhas;
}

}  // namespace

Nomeados NomearLinhas(std::string_view query) { return NomearLinhas(query, false); }

std::string RegistrosNomeados::Texto() const {
  if (campos.empty() || linhas.Vazio()) return {};
  return Format(" (%s: %s)", campos, linhas.Texto());
}

RegistrosNomeados NomearRegistros(std::string_view table, std::string_view condition, ChaveDeUmCampo umCampo) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  // A release writes its tables bare; a name that the catalogue gave is held as the server holds it, also where only
  // quotes reach it ("UsoCliente" on Firebird).
  const std::string given(Trim(table));
  const host::Name bare = host::objectName(table);
  const auto held = [&] {
    const host::Names tables = host::Catalog(connection).all(host::ObjectKind::Table);
    return std::ranges::find(tables, given) != tables.end();
  };
  const host::Name name = given != bare && held() ? given : bare;
  const auto reach = [&](const host::Name& field = {}) {
    return connection.Dialect().reachable(connection, name, field);
  };
  const std::string where = condition.empty() ? std::string() : Format(" where %s", condition);
  const std::optional<host::Key> key = host::Catalog(connection).primaryKey(name);
  RegistrosNomeados registros;
  const std::int64_t count =
      ExecutarSQL(Format("select count(*) as VALOR from %s%s", reach(), where)).First()["VALOR"].AsInteger();
  if (!key || key->fields.empty() || count == 0) {
    registros.linhas.Contar(count);
    return registros;
  }
  // Only the first are read: a table of many rows is not read whole to name a few.
  std::vector<std::string> fields;
  for (const host::Name& field : key->fields) fields.push_back(reach(field));
  registros.campos = Join(std::vector<std::string>(key->fields.begin(), key->fields.end()), ", ");
  registros.linhas = NomearLinhas(Format("select %0:s from %1:s%2:s order by %0:s {LIMIT(%3:d)}", Join(fields, ", "),
                                         reach(), where, Nomeados::primeiros),
                                  umCampo == ChaveDeUmCampo::Nua);
  registros.linhas.Contar(count - registros.linhas.Quantidade());
  return registros;
}
