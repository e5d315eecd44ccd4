// Release 21.10.0: wage agreements, a fresh pay-item history, the interstate ICMS rates, the partner history by
// company, corrected keys, and the sending of e-documents by the automatic calculation.

#include "passos.h"

namespace {

void ConverterFolha(TnDMConvBase& dm) {
  AtualizarIncidenciaIRRFHistorico(dm);
  InserirServicosTerceiros(dm);
  CriarDeducaoINSSCarne(dm);
  AjustarServico9062(dm);
  InserirTipoCalculoDiferencasSalariais(dm);
  CriarTabelasDissidio(dm);
  VincularSalarioAoDissidio(dm);
  RemoverOrdemHistoricoEventos(dm);
  RemoverCamposTributosHistorico(dm);
  RefazerHistoricoEventos(dm);
}

void ConverterEmpresa(TnDMConvBase& dm) {
  RemoverCampoFormaGeracaoPlanoConta(dm);
  RefazerChaveProdutorRural(dm);
  CriarTabelaHistoricoSocios(dm);
  CopiarHistoricoSocios(dm);
  RemoverHistoricoSociosDoEstab(dm);
  CriarCamposStatusIntegracao(dm);
  CriarTabelasAvisoNPS(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarTabelaInfAdicApuracaoGO(dm);
  SepararCreditoApropriadoGO(dm);
  CriarTabelasDifalST(dm);
  CriarAliquotasInterestaduais(dm);
  CriarTabelaProdutoMVA(dm);
  CriarCampoOrigemSubstituicao(dm);
}

void ConverterEFD(TnDMConvBase& dm) {
  CriarCampoControlaDiferimento(dm);
  CriarCampoOrgaoPublico(dm);
  CriarCamposValoresDiferidos(dm);
}

void ConverterChaves(TnDMConvBase& dm) {
  CorrigirIndicesOracle(dm);
  CorrigirChavesEstrangeiras(dm);
}

void ConverterCalculoAutomatico(TnDMConvBase& dm) {
  CriarCamposEnvioEdoc(dm);
  ConverterGuiaEmTipoGuia(dm);
  RefazerChaveArquivosEdoc(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  RegistrarJobContabilizacao(dm);
  CriarCampoVersaoPDF(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.9.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Every stop at once, so that one round of mends is enough.
  std::vector<std::string> paradas;
  for (std::string parada : {TipoCalculoDoClienteNoCodigo5(), CreditosApropriadosQueNaoCabem(dm)}) {
    if (!parada.empty()) paradas.push_back(std::move(parada));
  }
  if (!paradas.empty()) throw Exception(Join(paradas, "\r\n"));
  // Nothing before the guide's move writes the e-document files.
  RecusarTiposGuiaDoCliente(dm);
  ExecutarSequenciadores(dm, {ConverterFolha, ConverterEmpresa, ConverterFiscal, ConverterEFD, ConverterChaves,
                              ConverterCalculoAutomatico, ConverterJobs});
}
