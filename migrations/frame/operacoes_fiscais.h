#pragma once

// The changes to fiscal operations that release after release makes. None shows a message or opens a transaction.

#include <optional>

#include "frame/frame.h"

/// Which adjustment rows of an operation are meant; `{}` is all of them.
struct FiltroAjuste {
  std::optional<int> seq;
  std::optional<int> kind;
};

/// Sets the end date of adjustment rows. `SemDataFinal` opens them again.
void EncerrarAjuste(TnDMConvBase& dm, std::int64_t operacao, FiltroAjuste filtro, TDate dataFinal);

void AlterarDescricaoOperacaoFis(TnDMConvBase& dm, std::int64_t operacao, std::string_view descricao);
