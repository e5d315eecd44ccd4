// Release 21.7.2: a Santa Catarina credit for carriers.

#include "frame/operacoes_fiscais.h"

namespace {

// The operation and its SC adjustment go in within one transaction, dated from 1 July 2021, the
// first day on which the credit applies.
void CriarCreditoTransportadorSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operação fiscal 57175");
  EmTransacao(dm, [&] {
    CriarOperacaoComAjustes(dm, {.state = "SC", .group = 16, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}},
                            {57175, "10000090", 2021y / 7 / 1,
                             "Crédito ao prestador de serviço de transporte do combustível, lubrificante, aditivo, "
                             "fluido, pneu, câmara de ar e peça de reposição - TTD 1030",
                             "DCIP T2 91"});
  });
}

void ConverterFiscal(TnDMConvBase& dm) { CriarCreditoTransportadorSC(dm); }

}  // namespace

// The release that comes just before this one, as a number.
std::uint32_t Anterior() { return VerStrToLongWord("21.7.1.0", 4); }

// A new step belongs in ConverterFiscal, or in a further function of the same signature added to
// this list.
void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal}); }
