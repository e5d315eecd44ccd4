#include "host/named_rows.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/catalog.h"
#include "host/code_texts.h"
#include "host/dataset.h"
#include "host/query.h"
#include "host/text.h"

std::string Cortado(const std::string& valor) {
  constexpr std::size_t maisLongo = 40;
  return WithControlsShown(CharLength(valor) > maisLongo ? LeftChars(valor, maisLongo - 3) + "..." : valor);
}

namespace {

/// A row named by all its values, where nothing shorter tells it: each long text is cut.
std::string ValoresCortados(const Registro& linha) {
  std::vector<std::string> valores;
  for (const Variant& valor : linha.Fields()) valores.push_back(Cortado(valor.AsString()));
  return "(" + Join(valores, ", ") + ")";
}

Nomeados NomearLinhas(std::string_view query, bool nuas, bool cortadas = false) {
  Nomeados linhas;
  for (const Registro& linha : ExecutarSQL(query)) {
    if (!linhas.Nomeia()) {
      linhas.Contar();
    } else if (nuas && linha.Fields().size() == 1) {
      linhas.Incluir(WithControlsShown(linha.Fields().front().AsString()));
    } else {
      linhas.Incluir(cortadas ? ValoresCortados(linha) : WithControlsShown(ValoresDaLinha(linha)));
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
  // One in quotes is the catalogue's alone, also in a schema of the customer's, which the list of tables leaves out.
  const host::Name name = given != bare && (given.find('"') != std::string::npos || held()) ? given : bare;
  const auto reach = [&](const host::Name& field = {}) {
    return connection.Dialect().reachable(connection, name, field);
  };
  const std::string where = condition.empty() ? std::string() : Format(" where %s", condition);
  const std::optional<host::Key> key = host::Catalog(connection).primaryKey(name);
  RegistrosNomeados registros;
  const auto counted = [&] {
    return ExecutarSQL(Format("select count(*) as VALOR from %s%s", reach(), where)).First()["VALOR"].AsInteger();
  };
  const bool keyed = key && !key->fields.empty();
  // The rows of a table with a key are named first: where fewer come than a notice names, they are all, and the count
  // needs no question of its own.
  std::optional<std::int64_t> count;
  if (!keyed) {
    count = counted();
    if (*count == 0) return registros;
  }
  // A table without a key has its rows named by all their columns but those that hold documents, which no server
  // orders by.
  host::Names named;
  if (keyed) {
    named = key->fields;
  } else {
    for (const host::Column& column : host::Catalog(connection).columns(name)) {
      if (column.type.type != TFieldType::Blob && column.type.type != TFieldType::Clob) named.push_back(column.name);
    }
  }
  if (named.empty()) {
    registros.linhas.Contar(*count);
    return registros;
  }
  // Only the first are read: a table of many rows is not read whole to name a few.
  std::vector<std::string> fields;
  for (const host::Name& field : named) fields.push_back(reach(field));
  registros.campos = Join(std::vector<std::string>(named.begin(), named.end()), ", ");
  registros.linhas = NomearLinhas(Format("select %0:s from %1:s%2:s order by %0:s {LIMIT(%3:d)}", Join(fields, ", "),
                                         reach(), where, Nomeados::primeiros),
                                  keyed && umCampo == ChaveDeUmCampo::Nua, !keyed);
  const std::int64_t read = registros.linhas.Quantidade();
  if (!count) count = read < static_cast<std::int64_t>(Nomeados::primeiros) ? read : counted();
  // No row, nothing named.
  if (*count == 0) registros.campos.clear();
  registros.linhas.Contar(*count - read);
  return registros;
}

ValoresQueSeVao NomearValoresQueSeVao(std::string_view origem, std::string_view chave,
                                      std::span<const ValorDeixado> valores, std::string_view condicao) {
  std::vector<std::string> lidos;
  for (std::size_t i = 0; i < valores.size(); ++i)
    lidos.push_back(Format("%s as TINHA%d, %s as FICA%d", valores[i].tinha, i, valores[i].fica, i));
  const std::string where = condicao.empty() ? std::string() : Format(" where %s", condicao);
  const std::string tabela = Trim(std::string(origem.substr(0, origem.find(' '))));
  ValoresQueSeVao vao;
  const std::size_t campos = Split(chave, ',').size();
  // Every row is read, as each value that goes is kept whole, also of the rows that the notice does not name.
  for (const Registro& linha :
       ExecutarSQL(Format("select %0:s, %1:s from %2:s%3:s order by %0:s", chave, Join(lidos, ", "), origem, where))) {
    const std::vector<Variant>& lido = linha.Fields();
    std::vector<std::string> chaves;
    for (std::size_t i = 0; i < campos; ++i) chaves.push_back(lido[i].AsString());
    const std::string nome = Join(chaves, ", ");
    // A null is no value: one that stays null loses nothing.
    std::vector<std::string> perdidos;
    for (std::size_t i = 0; i < valores.size(); ++i) {
      const Variant& tinha = lido[campos + (2 * i)];
      const Variant& fica = lido[campos + (2 * i) + 1];
      if (tinha.IsNull() == fica.IsNull() && (tinha.IsNull() || tinha.AsString() == fica.AsString())) continue;
      // The whole of a long text is kept, and the notice gives its beginning.
      perdidos.push_back(Format("%s %s", valores[i].coluna,
                                tinha.IsNull() ? std::string("sem valor") : InicioDoTexto(tinha.AsString())));
      if (!tinha.IsNull() && !tinha.AsString().empty()) {
        GuardarTextoDoCliente(tabela, valores[i].coluna, nome, tinha.AsString());
        vao.guardados = true;
      }
    }
    if (!vao.linhas.Nomeia()) {
      vao.linhas.Contar();
      continue;
    }
    vao.linhas.Incluir(
        WithControlsShown(perdidos.empty() ? "(" + nome + ")" : Format("(%s): %s", nome, Join(perdidos, ", "))));
  }
  return vao;
}
