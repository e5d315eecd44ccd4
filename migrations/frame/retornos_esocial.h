#pragma once

#include "frame/frame.h"

/// A whole step: a further group of the eSocial return S-`evento`, which goes when its return is deleted.
/// `niveis` name the numbers of the groups above it, outermost first; they follow the return's key, and join it.
void CriarTabelaRetorno(TnDMConvBase& dm, int evento, std::string_view tabela, std::string_view chaveEstrangeira,
                        const std::vector<Coluna>& colunas, std::initializer_list<const char*> niveis = {});
