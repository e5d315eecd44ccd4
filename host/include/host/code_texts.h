#pragma once

// The texts of a list of codes (operations, reasons, countries, errors) that a release writes anew. The customer may
// have written their own over the application's, and whether the release's text goes over it depends on whose the
// text is. Works inside the open transaction, if there is one, so that the notice goes with the change it tells.

#include <span>
#include <string_view>
#include <vector>

#include "host/conversion.h"
#include "host/variant.h"

/// Whose wording a text is.
enum class AutoriaTexto {
  /// Of a legal or official list: the release must write it. It goes over any other text, and a notice names the
  /// codes whose text of the customer's it replaced, with that text while they are few.
  Oficial,
  /// The application's own: it goes only where a row holds none, blanks, or a text that the application shipped
  /// before. A row with another text keeps it, and a notice names those codes.
  Aplicacao,
};

/// A table of codes and the column of their texts.
struct ListaDeCodigos {
  std::string_view tabela;
  std::string_view chave;
  std::string_view coluna;
};

/// The text that a code gets, and the texts that the application shipped before for it (its own wording, not the
/// customer's). Trailing blanks do not count.
struct TextoDoCodigo {
  Variant codigo;
  std::string_view texto;
  std::vector<std::string_view> anteriores = {};
};

/// Writes each code's text where the row differs, as `autoria` allows, and gives one notice for the rows of the
/// customer's that it replaced or kept. A code that has no row is passed over: adding rows is the release's own step.
void AtualizarTextosDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const TextoDoCodigo> textos,
                               AutoriaTexto autoria = AutoriaTexto::Oficial);
