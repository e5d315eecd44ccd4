#pragma once

#include "frame/operacoes_fiscais.h"

/// The new end date of an operation's adjustment rows: `{1505, {1, 6}, 2022y / 12 / 31}` for the row of that sequence
/// and kind, `{1505, {}, SemDataFinal, "RS020005"}` for all of them.
struct FimDeAjuste {
  int operacao;
  FiltroAjuste filtro;
  TDate dataFinal;
  std::string_view codigo;  ///< What the row's message names; when empty, the operation.
};

/// A whole step: reconnects and, in one transaction, announces and dates each row in turn.
void EncerrarAjustes(TnDMConvBase& dm, std::span<const FimDeAjuste> ajustes,
                     std::string_view mensagem = "Alterando data fim do código de ajuste %s");
