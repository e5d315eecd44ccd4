#pragma once

// Layout -1 of the accounting export, the one built into the system.

#include "frame/frame.h"

inline constexpr std::string_view condicaoLayoutInterno = "CODIGOLAYOUTCONTABILIZACAO = -1";

/// What differs from one edition of the layout to the next. Each text is a list of columns separated by bars.
struct TextosLayoutContabilizacao {
  std::string_view cabecalho;
  std::string_view lancamento;
  std::string_view centroDeCusto;
};

bool TemLayoutInterno();
void InserirLayoutInterno(TnDMConvBase& dm, const TextosLayoutContabilizacao& textos);
