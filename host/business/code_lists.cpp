/*
 * Supplies the members of coded lists, each a number with its text, which is written here, built
 * from the number or taken from a published table.
 */
#include "host/code_lists.h"

#include "host/published_tables.h"

template <>
std::vector<TnMembro> TnEnumTipo<TnNaoSim>::Membros() {
  return {{0, "Não"}, {1, "Sim"}};
}

// Gives the code as digits, such as "1", and not the text "Sim".
std::string TnDicSimNaoHelper::AsString(TnNaoSim member) { return std::to_string(TnNaoSimEnum::EnumToValue(member)); }

template <>
std::vector<TnMembro> TnEnumTipo<TneSocialFaseamento>::Membros() {
  std::vector<TnMembro> membros;
  for (int code = 0; code <= 9; ++code) membros.push_back({code, Format("Faseamento %d", code)});
  return membros;
}

template <>
std::vector<TnMembro> TnEnumTipo<TneSocialAfastamento>::Membros() {
  std::vector<TnMembro> membros{{0, "Nenhum"}};
  for (int code = 1; code <= 40; ++code) {
    // These four codes get no member, so the list goes from 1 to 3 and holds 37 entries, 0
    // included.
    const bool unassigned = code == 2 || code == 4 || code == 9 || code == 32;
    if (!unassigned) membros.push_back({code, TextoOuRotulo(TabelaPublicada::MotivosDeAfastamento, code)});
  }
  return membros;
}

// Passes the optional on, so callers must handle a code without a published text.
std::optional<std::string> TnEsocialAfastamentoEnum::StreSocialAfastamento(TneSocialAfastamento member) {
  return TextoPublicado(TabelaPublicada::MotivosDeAfastamento, EnumToValue(member));
}
