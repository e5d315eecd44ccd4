#include "host/code_texts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "host/error.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "runner/release_record.h"

namespace {

/// Where the customer's texts that a release replaces are kept whole, once the notice that quotes them is shown and
/// forgotten.
constexpr std::string_view keptTexts = "DBMIG_TEXTOCLIENTE";
constexpr std::string_view whereKept = OndeFicamOsTextosDoCliente;

std::string withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

bool blank(const Variant& value) { return value.IsNull() || Trim(value.AsString()).empty(); }

/// A text in a notice: quoted, and cut where it is long.
std::string quoted(std::string_view text) { return "\"" + InicioDoTexto(text) + "\""; }

/// The condition that finds the row of a code.
std::string rowOf(const ChaveDosCodigos& chave, const CodigoDaLista& codigo) {
  const std::vector<std::string_view>& columns = chave.Colunas();
  const std::vector<Variant>& values = codigo.Valores();
  if (columns.size() != values.size()) {
    throw Exception(Format("the code %s has %d value(s) for the %d column(s) of %s", codigo.Texto(), values.size(),
                           columns.size(), chave.Texto()));
  }
  std::vector<std::string> equal;
  for (std::size_t i = 0; i < columns.size(); ++i)
    equal.push_back(Format("%s = %s", columns[i], ValorParaSQL(values[i])));
  return Join(equal, " and ");
}

/// A row of a code as it is now: its text, and where the code is not the table's primary key, the row's own key
/// ("SP, 1004"), since several rows may hold the one code.
struct CurrentRow {
  std::string key;
  Variant text;
};

/// The columns of the table's primary key where they are not those of the list's key, which then names no one row.
std::vector<host::Name> otherKey(const ListaDeCodigos& lista) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const std::optional<host::Key> key = host::Catalog(connection).primaryKey(host::objectName(lista.tabela));
  if (!key || key->fields.empty()) return {};
  std::vector<host::Name> codes;
  for (std::string_view column : lista.chave.Colunas()) codes.push_back(host::objectName(column));
  if (std::ranges::is_permutation(key->fields, codes)) return {};
  return {key->fields.begin(), key->fields.end()};
}

/// Keeps `texto` in DBMIG_TEXTOCLIENTE as it is given (`GuardarTextoDoCliente` without its look at the row).
void keepAsGiven(std::string_view tabela, std::string_view coluna, std::string_view chave, std::string_view texto);

/// Whether the column pads its texts with blanks to its width, which then are none of the customer's.
bool padded(std::string_view tabela, std::string_view coluna) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto column =
      host::findNamed(host::Catalog(connection).columns(host::objectName(tabela)), host::objectName(coluna));
  return column && column->type.type == TFieldType::Char;
}

/// `padded`, read once for each table and column while this connection has sent nothing that may change the schema:
/// a release asks it of every row of a list that it compares.
bool paddedAsRead(std::string_view tabela, std::string_view coluna) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  struct Read {
    std::uint64_t connection = 0;
    std::uint64_t schemaChanges = 0;
    std::map<std::string, bool> padded;
  };
  static Read read;
  const std::uint64_t changes = connection.KnownSchema().schemaChanges();
  if (read.connection != connection.Serial() || read.schemaChanges != changes)
    read = {connection.Serial(), changes, {}};
  const auto [known, first] = read.padded.try_emplace(Format("%s.%s", UpperCase(tabela), UpperCase(coluna)));
  if (first) known->second = padded(tabela, coluna);
  return known->second;
}

/// The rows of the codes as they are now, by the code as `CodigoDaLista::Texto` writes it.
std::map<std::string, std::vector<CurrentRow>> currentTexts(const ListaDeCodigos& lista,
                                                            std::span<const TextoDoCodigo> textos) {
  std::map<std::string, std::vector<CurrentRow>> current;
  const std::vector<std::string_view>& columns = lista.chave.Colunas();
  const std::vector<host::Name> rowKey = otherKey(lista);
  // The key's columns come from the catalogue, where a customer's may be one that only quotes reach.
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> reachedKey;
  for (const host::Name& field : rowKey)
    reachedKey.push_back(connection.Dialect().reachable(connection, host::objectName(lista.tabela), field));
  std::vector<std::string> selected;
  for (std::size_t i = 0; i < columns.size(); ++i) selected.push_back(Format("%s as K%d", columns[i], i));
  for (std::size_t i = 0; i < reachedKey.size(); ++i) selected.push_back(Format("%s as P%d", reachedKey[i], i));
  // A server limits how long a statement may be.
  constexpr std::size_t atOnce = 200;
  for (std::size_t first = 0; first < textos.size(); first += atOnce) {
    std::vector<std::string> codes;
    for (std::size_t i = first; i < std::min(first + atOnce, textos.size()); ++i) {
      codes.push_back(columns.size() == 1 ? ValorParaSQL(textos[i].codigo.Valores().front())
                                          : "(" + rowOf(lista.chave, textos[i].codigo) + ")");
    }
    const std::string which =
        columns.size() == 1 ? Format("%s in (%s)", columns.front(), Join(codes, ", ")) : Join(codes, " or ");
    const std::string order = reachedKey.empty() ? std::string() : Format(" order by %s", Join(reachedKey, ", "));
    for (const Registro& row : ExecutarSQL(Format("select %s, %s as TEXTO from %s where %s%s", Join(selected, ", "),
                                                  lista.coluna, lista.tabela, which, order))) {
      const std::vector<Variant>& fields = row.Fields();
      const auto code = fields.begin() + static_cast<std::ptrdiff_t>(columns.size());
      std::vector<std::string> key;
      for (auto field = code; field != code + static_cast<std::ptrdiff_t>(rowKey.size()); ++field)
        key.push_back(withoutTrailingBlanks(field->AsString()));
      current[CodigoDaLista(std::vector<Variant>(fields.begin(), code)).Texto()].push_back(
          {Join(key, ", "), row["TEXTO"]});
    }
  }
  return current;
}

/// A row of a code in a notice: the code, and the row's own key where the code is not the table's.
std::string rowName(const std::string& code, const std::vector<host::Name>& rowKey, const CurrentRow& row) {
  if (rowKey.empty()) return code;
  return Format("%s em %s (%s)", code, Join(std::vector<std::string>(rowKey.begin(), rowKey.end()), ", "), row.key);
}

/// What the calls on one column tell, gathered over a transaction: a release that gives its texts one by one tells
/// them in one notice all the same.
struct Told {
  Nomeados replaced;
  Nomeados kept;
};

/// The key's columns as the notices name them: only where there are several, so that the customer can read the codes.
std::string namedKey(const ChaveDosCodigos& chave) { return chave.Colunas().size() > 1 ? chave.Texto() : ""; }

/// Given just before the transaction commits, so that the notice goes with the rows it tells of.
void tell(std::string_view tabela, std::string_view coluna, std::string_view key, const Told& told) {
  const std::string codes = key.empty() ? "código(s)" : Format("código(s) (%s)", key);
  if (!told.replaced.Vazio()) {
    Avisar(Format("%s.%s: %d %s receberam o texto oficial em lugar do que tinham: %s. %s", tabela, coluna,
                  told.replaced.Quantidade(), codes, told.replaced.Texto("; "), whereKept));
  }
  if (!told.kept.Vazio()) {
    Avisar(Format("%s.%s: %d %s mantiveram o texto do cliente, em lugar do novo texto da aplicação: %s.", tabela,
                  coluna, told.kept.Quantidade(), codes, told.kept.Texto(key.empty() ? ", " : "; ")));
  }
}

/// The notices still to give in the open transaction, by table and column. Each lives with the work that gives it,
/// and so goes with a rollback.
std::map<std::string, std::weak_ptr<Told>>& pending() {
  static std::map<std::string, std::weak_ptr<Told>> notices;
  return notices;
}

std::shared_ptr<Told> toldOf(const ListaDeCodigos& lista) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const std::string key = Format("%s.%s", UpperCase(lista.tabela), UpperCase(lista.coluna));
  if (!connection.InTransaction()) return std::make_shared<Told>();
  if (auto told = pending()[key].lock()) return told;
  auto told = std::make_shared<Told>();
  pending()[key] = told;
  connection.BeforeCommit([told, key, tabela = std::string(lista.tabela), coluna = std::string(lista.coluna),
                           named = namedKey(lista.chave)] {
    pending().erase(key);
    tell(tabela, coluna, named, *told);
  });
  return told;
}

}  // namespace

std::string_view ChaveDosCodigos::Unica() const {
  if (colunas_.size() != 1) throw Exception(Format("a key of one column was wanted, not %s", Texto()));
  return colunas_.front();
}

std::string ChaveDosCodigos::Texto() const {
  return Join(std::vector<std::string>(colunas_.begin(), colunas_.end()), "/");
}

std::string CodigoDaLista::Texto() const {
  std::vector<std::string> texts;
  for (const Variant& valor : valores_) texts.push_back(withoutTrailingBlanks(valor.AsString()));
  return Join(texts, "/");
}

void AtualizarTextosDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const TextoDoCodigo> textos,
                               AutoriaTexto autoria) {
  const std::map<std::string, std::vector<CurrentRow>> current = currentTexts(lista, textos);
  const std::vector<host::Name> rowKey = otherKey(lista);
  const std::shared_ptr<Told> told = toldOf(lista);
  const std::string column(lista.coluna);
  const std::string trimmed = Format("trim(trailing from %s)", column);
  // The rows that held a text of the customer's, which the official one was to replace.
  struct Replaced {
    const TextoDoCodigo* codigo;
    std::string code;
    std::string novo;
    CurrentRow row;
    std::string before;
  };
  std::vector<Replaced> replaced;
  for (const TextoDoCodigo& each : textos) {
    const std::string code = each.codigo.Texto();
    const std::string novo = withoutTrailingBlanks(each.texto);
    const auto rows = current.find(code);
    if (rows == current.end()) continue;
    // Every row of the code is told: where the code is not the table's key, several rows may hold it.
    for (const CurrentRow& row : rows->second) {
      if (blank(row.text)) continue;
      const std::string now = withoutTrailingBlanks(row.text.AsString());
      if (now == novo) continue;
      if (std::ranges::any_of(each.anteriores,
                              [&](std::string_view anterior) { return withoutTrailingBlanks(anterior) == now; }))
        continue;
      if (autoria == AutoriaTexto::Aplicacao) {
        told->kept.Incluir(rowName(code, rowKey, row));
      } else {
        replaced.push_back({&each, code, novo, row, row.text.AsString()});
      }
    }
  }
  // Blanks after a text tell it from the application's only where the column keeps them, but the text that is kept
  // is the customer's to its last character: only a column that pads to its width has blanks of its own.
  if (!replaced.empty() && padded(lista.tabela, lista.coluna)) {
    for (Replaced& one : replaced) one.before = withoutTrailingBlanks(one.before);
  }
  // Each text of the customer's goes whole into the keep before the official one goes over it, in the same
  // transaction: a run cut off loses neither.
  // What is kept is the row's text as read here, whole: it needs no look at the row again.
  for (const Replaced& one : replaced)
    keepAsGiven(lista.tabela, lista.coluna, rowName(one.code, rowKey, one.row), one.before);
  for (const auto& [codigo, texto, anteriores] : textos) {
    const std::string novo = withoutTrailingBlanks(texto);
    // The statement itself says which rows take the text, so that what the notice tells is what it does; trailing
    // blanks do not count, since Firebird ignores them where PostgreSQL does not.
    std::string which;
    if (autoria == AutoriaTexto::Oficial) {
      which = Format("(%s is null or %s <> %s)", column, trimmed, ValorParaSQL(Variant(novo)));
    } else {
      std::vector<std::string> shipped;
      for (std::string_view anterior : anteriores)
        shipped.push_back(ValorParaSQL(Variant(withoutTrailingBlanks(anterior))));
      which = Format("(%s is null or trim(%s) = ''%s)", column, column,
                     shipped.empty() ? "" : Format(" or %s in (%s)", trimmed, Join(shipped, ", ")));
    }
    dm.ExecutarSQL(Format("update %s set %s = %s where %s and %s", lista.tabela, column, ValorParaSQL(Variant(texto)),
                          rowOf(lista.chave, codigo), which));
  }
  // What the rows hold once written is what is told: something of the database's own may have written them otherwise.
  std::map<std::string, std::vector<CurrentRow>> written;
  if (!replaced.empty()) {
    std::vector<TextoDoCodigo> asked;
    for (const Replaced& one : replaced) asked.push_back(*one.codigo);
    written = currentTexts(lista, asked);
  }
  Nomeados otherwise;
  for (const Replaced& one : replaced) {
    const auto rows = written.find(one.code);
    const CurrentRow* now = nullptr;
    if (rows != written.end()) {
      for (const CurrentRow& row : rows->second) {
        if (row.key == one.row.key) now = &row;
      }
    }
    const std::string holds = now == nullptr || now->text.IsNull() ? std::string() : now->text.AsString();
    if (now != nullptr && withoutTrailingBlanks(holds) == one.novo) {
      if (told->replaced.Nomeia()) {
        told->replaced.Incluir(Format("%s (era %s)", rowName(one.code, rowKey, one.row), ::quoted(one.before)));
      } else {
        told->replaced.Contar();
      }
    } else {
      otherwise.Incluir(Format("%s (tem %s)", rowName(one.code, rowKey, one.row),
                               now == nullptr ? std::string("a linha não está mais lá") : ::quoted(holds)));
    }
  }
  if (!otherwise.Vazio()) {
    Avisar(
        Format("%s.%s: %d código(s) não ficaram com o texto oficial que a versão lhes deu, pois algo do banco os "
               "gravou de outro modo: %s. Confira o que grava a tabela. %s",
               lista.tabela, lista.coluna, otherwise.Quantidade(), otherwise.Texto("; "), whereKept));
  }
  if (!nDMConexao.Conexao().InTransaction()) tell(lista.tabela, lista.coluna, namedKey(lista.chave), *told);
}

void CriarGuardaDosTextosDoCliente() {
  TnDMConvBase dm;
  if (!dm.CTIniciar(keptTexts)) return;
  dm.CTCampo("SEQ", Integer, NotNull);
  dm.CTCampo("VERSAO", Varchar(11), NotNull);
  dm.CTCampo("TABELA", Varchar(63), NotNull);
  dm.CTCampo("COLUNA", Varchar(63), NotNull);
  dm.CTCampo("CHAVE", Varchar(1000), NotNull);
  dm.CTCampo("TEXTO", Clob, NotNull);
  dm.CTCampo("DATAHORA", Timestamp, NotNull);
  dm.CTFinalizar("SEQ");
}

std::string InicioDoTexto(std::string_view texto) {
  constexpr std::size_t longest = 60;
  return CharLength(texto) > longest ? LeftChars(texto, longest - 3) + "..." : std::string(texto);
}

namespace {

/// The text that the row holds, where a release gives it without the blanks before or after it that the row has: a
/// release compares a text without them, and may give it so, while what is kept is the customer's whole. The row is
/// the one whose key, of one column, holds the code given; where there is none such, or the column pads its texts
/// with blanks of its own (a fixed length), or the row holds another text by now, the text stays as given.
std::string asTheRowHoldsIt(std::string_view tabela, std::string_view coluna, std::string_view chave,
                            std::string_view texto) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Catalog catalog(connection);
  const host::Name table = host::objectName(tabela);
  const host::Name column = host::objectName(coluna);
  const std::optional<host::Key> key = catalog.primaryKey(table);
  const std::vector<host::Column> columns = catalog.columns(table);
  const auto held = host::findNamed(columns, column);
  if (!key || key->fields.size() != 1 || !held || held->type.type == TFieldType::Char) return std::string(texto);
  // The code given is a value of the key only where it can be one: a caller may give the row's name in a notice ("754
  // em CODIGOPAIS (3)") where its code is no key, and a text that the key's type cannot take would fail the step.
  const auto keyColumn = host::findNamed(columns, key->fields.front());
  if (!keyColumn) return std::string(texto);
  const TFieldType keyType = keyColumn->type.type;
  if (keyType == TFieldType::Smallint || keyType == TFieldType::Integer || keyType == TFieldType::Bigint) {
    const bool digits =
        !chave.empty() && chave.size() <= 18 && std::ranges::all_of(chave, [](char c) { return c >= '0' && c <= '9'; });
    const long long largest = keyType == TFieldType::Smallint  ? 32767LL
                              : keyType == TFieldType::Integer ? 2147483647LL
                                                               : 999999999999999999LL;
    if (!digits || std::stoll(std::string(chave)) > largest) return std::string(texto);
  } else if (keyType != TFieldType::Varchar) {
    return std::string(texto);
  }
  const host::Dialect& dialect = connection.Dialect();
  const TnClientDataSet rows = ExecutarSQL(
      Format("select %s as TEXTO from %s where %s = %s", dialect.reachable(connection, table, column),
             dialect.reachable(connection, table), dialect.reachable(connection, table, key->fields.front()),
             ValorParaSQL(Variant(std::string(chave)))));
  if (rows.IsEmpty() || rows.First()["TEXTO"].IsNull()) return std::string(texto);
  std::string own = rows.First()["TEXTO"].AsString();
  return own != texto && Trim(own) == texto ? own : std::string(texto);
}

}  // namespace

void GuardarTextoDoCliente(std::string_view tabela, std::string_view coluna, std::string_view chave,
                           std::string_view texto) {
  keepAsGiven(
      tabela, coluna, chave,
      !texto.empty() && texto == Trim(texto) ? asTheRowHoldsIt(tabela, coluna, chave, texto) : std::string(texto));
}

bool TextoProprio(std::string_view tabela, std::string_view coluna, std::string_view texto, std::string_view oficial) {
  if (texto.empty() || texto == oficial || texto == Trim(oficial)) return false;
  if (withoutTrailingBlanks(texto) != withoutTrailingBlanks(oficial)) return true;
  return !paddedAsRead(tabela, coluna);
}

namespace {

void keepAsGiven(std::string_view tabela, std::string_view coluna, std::string_view chave, std::string_view texto) {
  // An empty text has nothing to keep, and a literal of none is null.
  if (texto.empty()) return;
  TnSQLConnection& connection = nDMConexao.Conexao();
  // A server that makes a table inside a transaction makes the keep there, where a run has not made it yet.
  if (!host::Catalog(connection).exists(host::ObjectKind::Table, host::Name(keptTexts)) &&
      (!connection.InTransaction() || connection.TipoCon() == TTipoCon::PostgreSQL))
    CriarGuardaDosTextosDoCliente();
  // Outside a run, as a test calls it, no release is running.
  const std::string release = host::drops::running().empty() ? std::string("-") : host::drops::running();
  const std::string table = UpperCase(tabela);
  const std::string column = UpperCase(coluna);
  const std::string key(chave);
  // A text kept once stays as it was first kept: what a later write of the same release replaces is its own.
  const std::string same = Format("VERSAO = %s and TABELA = %s and COLUNA = %s and CHAVE = %s", ValorParaSQL(release),
                                  ValorParaSQL(table), ValorParaSQL(column), ValorParaSQL(key));
  // The runner's own record, as the notices': no statement of a release's, watched at its step. One statement a
  // text, where a history of thousands of lines keeps as many.
  const Expressao next{Format("(select coalesce(max(SEQ), 0) + 1 from %s)", keptTexts)};
  connection.ExecuteDirect(MontarInsertSeNaoHouver(keptTexts, "SEQ, VERSAO, TABELA, COLUNA, CHAVE, TEXTO, DATAHORA",
                                                   {next, release, table, column, key, host::validText(texto), Now()},
                                                   same));
}

}  // namespace
