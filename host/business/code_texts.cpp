#include "host/code_texts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace {

std::string withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

bool blank(const Variant& value) { return value.IsNull() || Trim(value.AsString()).empty(); }

/// A text in a notice: quoted, and cut where it is long.
std::string quoted(std::string_view text) {
  constexpr std::size_t longest = 60;
  return "\"" + (CharLength(text) > longest ? LeftChars(text, longest - 3) + "..." : std::string(text)) + "\"";
}

/// The texts that the rows of the codes hold now, by the code as text.
std::map<std::string, Variant> currentTexts(const ListaDeCodigos& lista, std::span<const TextoDoCodigo> textos) {
  std::map<std::string, Variant> current;
  // A server limits how long a statement may be.
  constexpr std::size_t atOnce = 200;
  for (std::size_t first = 0; first < textos.size(); first += atOnce) {
    std::vector<std::string> codes;
    for (std::size_t i = first; i < std::min(first + atOnce, textos.size()); ++i)
      codes.push_back(ValorParaSQL(textos[i].codigo));
    for (const Registro& row : ExecutarSQL(Format("select %0:s as CODIGO, %1:s as TEXTO from %2:s where %0:s in (%3:s)",
                                                  lista.chave, lista.coluna, lista.tabela, Join(codes, ", ")))) {
      current.emplace(withoutTrailingBlanks(row["CODIGO"].AsString()), row["TEXTO"]);
    }
  }
  return current;
}

/// What the calls on one column tell, gathered over a transaction: a release that gives its texts one by one tells
/// them in one notice all the same.
struct Told {
  Nomeados replaced;
  Nomeados kept;
};

/// Given just before the transaction commits, so that the notice goes with the rows it tells of.
void tell(const ListaDeCodigos& lista, const Told& told) {
  if (!told.replaced.Vazio()) {
    Avisar(Format("%s.%s: %d código(s) receberam o texto oficial em lugar do que tinham: %s.", lista.tabela,
                  lista.coluna, told.replaced.Quantidade(), told.replaced.Texto("; ")));
  }
  if (!told.kept.Vazio()) {
    Avisar(Format("%s.%s: %d código(s) mantiveram o texto do cliente, em lugar do novo texto da aplicação: %s.",
                  lista.tabela, lista.coluna, told.kept.Quantidade(), told.kept.Texto()));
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
  const std::string tabela(lista.tabela);
  const std::string coluna(lista.coluna);
  connection.BeforeCommit([told, key, tabela, coluna] {
    pending().erase(key);
    tell({tabela, {}, coluna}, *told);
  });
  return told;
}

}  // namespace

void AtualizarTextosDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const TextoDoCodigo> textos,
                               AutoriaTexto autoria) {
  const std::map<std::string, Variant> current = currentTexts(lista, textos);
  const std::shared_ptr<Told> told = toldOf(lista);
  const std::string column(lista.coluna);
  const std::string trimmed = Format("trim(trailing from %s)", column);
  for (const auto& [codigo, texto, anteriores] : textos) {
    const std::string code = withoutTrailingBlanks(codigo.AsString());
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
    dm.ExecutarSQL(Format("update %s set %s = %s where %s = %s and %s", lista.tabela, column,
                          ValorParaSQL(Variant(texto)), lista.chave, ValorParaSQL(codigo), which));

    const auto row = current.find(code);
    if (row == current.end() || blank(row->second)) continue;
    const std::string now = withoutTrailingBlanks(row->second.AsString());
    if (now == novo) continue;
    if (std::ranges::any_of(anteriores,
                            [&](std::string_view anterior) { return withoutTrailingBlanks(anterior) == now; }))
      continue;
    if (autoria == AutoriaTexto::Aplicacao) {
      told->kept.Incluir(code);
    } else if (told->replaced.Nomeia()) {
      told->replaced.Incluir(Format("%s (era %s)", code, quoted(now)));
    } else {
      told->replaced.Contar();
    }
  }
  if (!nDMConexao.Conexao().InTransaction()) tell(lista, *told);
}
