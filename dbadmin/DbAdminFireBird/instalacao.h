#pragma once

// The Firebird files in the host's folder.

#include "common/gerenciador.h"

std::string CaminhoDoGbak();

/// The backup tool, the client library and the message file must be of one version. This puts spares in their places
/// where it can, and warns where it cannot; of the tool itself, only with `avisarDoGbak`.
void AlinharVersoes(Texto versaoCliente, Texto bibliotecaCliente, bool avisarDoGbak);

/// The Firebird components know the client library under another name.
std::string CaminhoDaBibliotecaDosComponentes();
void CopiarBibliotecaCliente();
