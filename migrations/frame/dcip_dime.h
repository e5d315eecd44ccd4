#pragma once

#include "frame/frame.h"

/// The whole step that replaces five DCIP operations of Santa Catarina's DIME from October 2022 on. Releases 22.10.0
/// and 22.10.1 both run it.
void AtualizarOperacoesDCIPDIME(TnDMConvBase& dm);
