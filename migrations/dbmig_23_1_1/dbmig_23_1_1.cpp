// Release 23.1.1: income paid to residents abroad may be recorded without a tax.

#include "frame/frame.h"

namespace {

void TornarImpostoOpcional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando a obrigatoriedade do campo CODIGOIMPOSTO da tabela RENDIMENTOPAGORESIDEXT...");
  // The tax code and its variation are freed together: if either stayed mandatory, a row without a
  // tax could still not be saved.
  dm.MudarNotNullCampo("RENDIMENTOPAGORESIDEXT", "CODIGOIMPOSTO", {.allowNull = true});
  dm.IncProgresso("Alterando a obrigatoriedade do campo VARIACAOIMPOSTO da tabela RENDIMENTOPAGORESIDEXT...");
  dm.MudarNotNullCampo("RENDIMENTOPAGORESIDEXT", "VARIACAOIMPOSTO", {.allowNull = true});
}

void ConverterReinf(TnDMConvBase& dm) { TornarImpostoOpcional(dm); }

}  // namespace

// The string carries four parts, matching the 4 passed with it, so 23.1.0 is written with a final
// zero.
std::uint32_t Anterior() { return VerStrToLongWord("23.1.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterReinf}); }
