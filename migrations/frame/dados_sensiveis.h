#pragma once

#include "frame/frame.h"

/// A whole step, without a message: gives the establishment's address its replacement text in the catalogue of
/// personal data.
void AtualizarOpcaoFuncaoENDERECOESTAB(TnDMConvBase& dm);
