#pragma once

// Union 0 and its wage agreement 0, which stand in for "none" where a key needs a value. Both functions work inside
// the open transaction and pass over a row that exists.

#include "frame/frame.h"

void InserirSindicatoZero(TnDMConvBase& dm, std::string_view nome = "SINDICATO  - TRATAMENTO INTERNO DO SISTEMA");
void InserirDissidioZero(TnDMConvBase& dm);

/// A whole step: inserts both, and ties every normative rule of a union to agreement 0.
void VincularNormativosAoDissidioZero(TnDMConvBase& dm);
