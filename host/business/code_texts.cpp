#include "host/code_texts.h"

#include <algorithm>
#include <map>
#include <string>

#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace {

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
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

}  // namespace

void AtualizarTextosDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const TextoDoCodigo> textos,
                               AutoriaTexto autoria) {
  const std::map<std::string, Variant> current = currentTexts(lista, textos);
  Nomeados replaced;
  Nomeados kept;
  for (const auto& [codigo, texto, anteriores] : textos) {
    const std::string code = withoutTrailingBlanks(codigo.AsString());
    const auto row = current.find(code);
    if (row == current.end()) continue;
    const Variant& now = row->second;
    const std::string nowText = now.IsNull() ? std::string() : withoutTrailingBlanks(now.AsString());
    if (!now.IsNull() && nowText == withoutTrailingBlanks(std::string(texto))) continue;
    const bool shipped = blank(now) || std::ranges::any_of(anteriores, [&](std::string_view anterior) {
                           return withoutTrailingBlanks(std::string(anterior)) == nowText;
                         });
    if (!shipped && autoria == AutoriaTexto::Aplicacao) {
      kept.Incluir(code);
      continue;
    }
    if (!shipped) {
      if (replaced.Nomeia())
        replaced.Incluir(Format("%s (era %s)", code, quoted(nowText)));
      else
        replaced.Contar();
    }
    dm.ExecutarSQL(Format("update %s set %s = %s where %s = %s", lista.tabela, lista.coluna,
                          ValorParaSQL(Variant(texto)), lista.chave, ValorParaSQL(codigo)));
  }
  if (!replaced.Vazio()) {
    Avisar(Format("%s.%s: %d código(s) receberam o texto oficial em lugar do que tinham: %s.", lista.tabela,
                  lista.coluna, replaced.Quantidade(), replaced.Texto("; ")));
  }
  if (!kept.Vazio()) {
    Avisar(Format("%s.%s: %d código(s) mantiveram o texto do cliente, em lugar do novo texto da aplicação: %s.",
                  lista.tabela, lista.coluna, kept.Quantidade(), kept.Texto()));
  }
}
