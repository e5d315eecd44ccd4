// Release 21.8.1: a Santa Catarina reversal of credit.

#include "frame/operacoes_fiscais.h"

namespace {

void CriarEstornoCreditoEfetivoSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operação fiscal 15216");
  // The operation and its adjustments are written in one transaction, so that neither is stored
  // without the other.
  EmTransacao(dm, [&] {
    CriarOperacaoComAjustes(
        dm, {.state = "SC", .group = 41, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}},
        {15216, "50000004", 2021y / 7 / 1,
         "SC50000004 - Estorno do crédito efetivo quando o contribuinte optar pelo crédito presumido"});
  });
}

void ConverterFiscal(TnDMConvBase& dm) { CriarEstornoCreditoEfetivoSC(dm); }

}  // namespace

// The version this release converts from, packed from all four parts of the text.
std::uint32_t Anterior() { return VerStrToLongWord("21.8.0.0", 4); }

// ConverterFiscal is the only sequence in the list.
void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal}); }
