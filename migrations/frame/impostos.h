#pragma once

// A state's tax group and its taxes. Nothing here shows a message or opens a transaction.

#include <optional>

#include "frame/frame.h"

struct Imposto {
  int codigo;
  std::string_view descricao;
};

void InserirGrupoImposto(TnDMConvBase& dm, std::string_view grupo, std::string_view descricao,
                         ErrosTolerados tolerados = {neKeyViolation});

/// The currency of the taxes that a release adds to `grupo`: the one named REAL; else one under another name of the
/// real, the greatest code where several have it; else the code 0, when the customer has a currency of that code. The
/// user is told of a choice among several and of the code 0. Raises when there is none of them, since a tax with a
/// currency that does not exist could not be written.
std::int64_t PegarCodigoMoedaReal(std::string_view grupo);
/// Raises, with the words of `PegarCodigoMoedaReal`, where it would: a release calls it before its first change, so
/// that a database without the real stops before anything is written.
void RecusarFaltaDeMoedaReal(std::string_view grupo);

/// Adds taxes to one group. The existing taxes are read once, when it is made, so a code must not be added twice.
class GrupoDeImpostos {
 public:
  GrupoDeImpostos(TnDMConvBase& dm, std::string_view grupo);

  /// Passes over a code that the group has. States reuse each other's codes, so a new tax takes the first variation
  /// that its code has free. A tax without a currency gets the protocol description "0" instead.
  void InserirImposto(int codigo, std::string_view descricao, std::optional<std::int64_t> moeda) const;

 private:
  TnDMConvBase& dm_;
  std::string grupo_;
  TnClientDataSet existentes_;
};
