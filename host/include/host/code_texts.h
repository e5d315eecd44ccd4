#pragma once

// The texts of a list of codes (operations, reasons, countries, errors) that a release writes anew. The customer may
// have written their own over the application's, and whether the release's text goes over it depends on whose the
// text is. Works inside the open transaction, if there is one, so that the notice goes with the change it tells.

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

/// The column that tells the codes of a list apart, or the columns where one alone does not (ANEXORS: TIPOANEXO and
/// CODIGOANEXO).
class ChaveDosCodigos {
 public:
  ChaveDosCodigos() = default;
  ChaveDosCodigos(const char* coluna) : colunas_{coluna} {}
  ChaveDosCodigos(std::string_view coluna) : colunas_{coluna} {}
  ChaveDosCodigos(std::initializer_list<std::string_view> colunas) : colunas_(colunas) {}

  [[nodiscard]] const std::vector<std::string_view>& Colunas() const { return colunas_; }
  /// The one column of a key of one; a key of several is a fault of the caller's.
  [[nodiscard]] std::string_view Unica() const;
  /// The columns as a notice names them: `TIPOANEXO/CODIGOANEXO`.
  [[nodiscard]] std::string Texto() const;

 private:
  std::vector<std::string_view> colunas_;
};

/// A table of codes and the column of their texts.
struct ListaDeCodigos {
  std::string_view tabela;
  ChaveDosCodigos chave;
  std::string_view coluna;
};

/// A code: its value, or its values in the order of the key's columns (`{3, 160}`).
class CodigoDaLista {
 public:
  template <typename T>
  requires(std::constructible_from<Variant, const T&> && !std::same_as<T, CodigoDaLista>) CodigoDaLista(const T& valor)
      : valores_{Variant(valor)} {}
  CodigoDaLista(std::initializer_list<Variant> valores) : valores_(valores) {}
  explicit CodigoDaLista(std::vector<Variant> valores) : valores_(std::move(valores)) {}

  [[nodiscard]] const std::vector<Variant>& Valores() const { return valores_; }
  /// As a notice names it, trailing blanks left out: `6201-5/01`, or `3/160` for a key of several columns.
  [[nodiscard]] std::string Texto() const;

 private:
  std::vector<Variant> valores_;
};

/// The text that a code gets, and the texts that the application shipped before for it (its own wording, not the
/// customer's). Trailing blanks do not count.
struct TextoDoCodigo {
  CodigoDaLista codigo;
  std::string_view texto;
  std::vector<std::string_view> anteriores = {};
};

/// Writes each code's text where the row differs, as `autoria` allows, and gives one notice for the rows of the
/// customer's that it replaced or kept. A code that has no row is passed over: adding rows is the release's own step.
void AtualizarTextosDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const TextoDoCodigo> textos,
                               AutoriaTexto autoria = AutoriaTexto::Oficial);

/// Makes, where it is missing, the table where the customer's texts that a release replaces are kept whole
/// (DBMIG_TEXTOCLIENTE: the release, the table, the column, the row's code or key as the notice names it, and the
/// text), which stays once the notices are shown and forgotten.
void CriarGuardaDosTextosDoCliente();
/// A customer's text as a notice gives it where the whole is kept in DBMIG_TEXTOCLIENTE: its beginning, where it is
/// long.
std::string InicioDoTexto(std::string_view texto);
/// What a notice of texts replaced says of where they are kept.
inline constexpr std::string_view OndeFicamOsTextosDoCliente =
    "Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE.";
/// Keeps `texto` there, in the open transaction if there is one, so that it goes with the change that replaces it. A
/// text already kept for the same row, column and release stays as it was; an empty one is not kept. Bytes that are no
/// UTF-8 are kept as `\xHH`. Where `chave` is the code of the row under a key of one column, and the row holds
/// `texto` with blanks before or after it, the row's text is kept, whole.
void GuardarTextoDoCliente(std::string_view tabela, std::string_view coluna, std::string_view chave,
                           std::string_view texto);
/// Whether `texto`, as a row of `tabela.coluna` holds it, is one of the customer's other than `oficial`, which a
/// release writing `oficial` over it replaces: blanks before or after it, or blanks alone, are the customer's text all
/// the same, but not those with which a column of a fixed length pads it.
bool TextoProprio(std::string_view tabela, std::string_view coluna, std::string_view texto, std::string_view oficial);
