// Release 21.6.1: the day on which a survey was approved.

#include "frame/frame.h"

namespace {

void CriarCampoDataHomologado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAHOMOLOGADO na tabela PESQUISA...");
  dm.CriarCampo("PESQUISA", "DATAHOMOLOGADO", Date, {.position = 10});
}

void ConverterDavo(TnDMConvBase& dm) { CriarCampoDataHomologado(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.6.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterDavo}); }
