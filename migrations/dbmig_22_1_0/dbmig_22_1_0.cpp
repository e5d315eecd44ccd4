// Release 22.1.0: tables for R-2098, R-2099 and R-9000, the ECD account relation, draft dependants, and fiscal
// operations of Pernambuco, Mato Grosso and Santa Catarina.

#include "passos.h"

namespace {

void ConverterContabilEReinf(TnDMConvBase& dm) {
  CriarTabelaRelacaoPlanoECD(dm);
  ConverterR2098(dm);
  ConverterR2099(dm);
  ConverterR9000(dm);
  IncluirPadraoNaRelacaoPlanoECD(dm);
  CriarCamposOrigemDadoCentroCusto(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  InserirSindicatoEDissidioInternos(dm);
  CriarCampoJurosMoraRecebidos(dm);
}

void ConverterPreAdmissao(TnDMConvBase& dm) {
  CriarTabelaDependenteRascunho(dm);
  CriarCampoGerarPreliminar(dm);
}

void ConverterOpcoes(TnDMConvBase& dm) { CriarCamposTokenDesk(dm); }

void ConverterFiscal(TnDMConvBase& dm) {
  CriarOperacoesProdepe(dm);
  AtualizarDiferencialAliquotaMT(dm);
  CriarAjusteSC40000007(dm);
  CriarAjusteSC20000005(dm);
  CriarAjustesSC10000999ESC10000069(dm);
  CriarCampoTabelaContabilDifalFCP(dm);
  EncerrarAjusteOperacao1811(dm);
}

void ConverterDavo(TnDMConvBase& dm) { AtualizarErrosSoquete(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.12.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the EFD-Reinf moves writes the store: a value that a move cannot carry stops the release before
  // anything is written.
  ConferirEventosReinf(dm);
  ExecutarSequenciadores(dm, {ConverterContabilEReinf, ConverterFolha, ConverterPreAdmissao, ConverterOpcoes,
                              ConverterFiscal, ConverterDavo});
}
