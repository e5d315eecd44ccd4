#pragma once

// The shape of the host's code lists, and the smallest of them. A list is an enumeration, whose values are the
// members' ordinals, and one function in the host that gives each member's code and description:
//
//     enum class TnCor { Azul, Verde };
//     template <>
//     std::vector<TnMembro> TnEnumTipo<TnCor>::Membros();
//     using TnCorEnum = TnEnumTipo<TnCor>;

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/error.h"
#include "host/sql.h"
#include "host/text.h"

/// Which side of a member is meant.
enum class TnTypeInfo { Codigo = 0, Descricao = 1 };

struct TnMembro {
  int value;
  std::string name;
};

template <typename Tipo>
class TnEnumTipo {
 public:
  /// In the order of their ordinals.
  static std::vector<TnMembro> Membros();

  /// A list that comes from a published table may lack any member, or all. Asking for one that it lacks raises.
  static bool Contains(Tipo member) { return static_cast<std::size_t>(member) < Membros().size(); }

  static int EnumToValue(Tipo member) { return Membro(member).value; }
  static std::string EnumToName(Tipo member) { return Membro(member).name; }

  static std::vector<int> GetValues() {
    std::vector<int> values;
    for (const TnMembro& membro : Membros()) values.push_back(membro.value);
    return values;
  }

  static std::vector<std::string> GetNames() {
    std::vector<std::string> names;
    for (const TnMembro& membro : Membros()) names.push_back(membro.name);
    return names;
  }

  static std::string ValorParaSQL(Tipo member, TnTypeInfo info) {
    const TnMembro membro = Membro(member);
    return info == TnTypeInfo::Codigo ? ::ValorParaSQL(membro.value) : ::ValorParaSQL(membro.name);
  }

  /// The members' literals in parentheses, to follow an IN.
  static std::string ValorParaSQL(const std::vector<Tipo>& members, TnTypeInfo info) {
    std::vector<std::string> literals;
    for (Tipo member : members) literals.push_back(ValorParaSQL(member, info));
    return "(" + Join(literals, ", ") + ")";
  }

 private:
  static TnMembro Membro(Tipo member) {
    if (!Contains(member)) throw Exception(Format("the code list has no member %d", static_cast<int>(member)));
    return Membros()[static_cast<std::size_t>(member)];
  }
};

enum class TnNaoSim { Nao, Sim };
template <>
std::vector<TnMembro> TnEnumTipo<TnNaoSim>::Membros();
using TnNaoSimEnum = TnEnumTipo<TnNaoSim>;

struct TnDicSimNaoHelper {
  /// What a one-character flag column holds: "0" or "1".
  static std::string AsString(TnNaoSim member);
};

/// The groups of employers that eSocial was phased in for, known by ordinal: `TneSocialFaseamento{4}`.
enum class TneSocialFaseamento {};
template <>
std::vector<TnMembro> TnEnumTipo<TneSocialFaseamento>::Membros();
using TneSocialFaseamentoEnum = TnEnumTipo<TneSocialFaseamento>;

/// The eSocial leave reasons, known by ordinal; member 0 is no reason. The codes are always there, and a name is only
/// a label when the published table is not.
enum class TneSocialAfastamento {};
template <>
std::vector<TnMembro> TnEnumTipo<TneSocialAfastamento>::Membros();

struct TnEsocialAfastamentoEnum : TnEnumTipo<TneSocialAfastamento> {
  /// The member's published text, when that is at hand.
  static std::optional<std::string> StreSocialAfastamento(TneSocialAfastamento member);
};
