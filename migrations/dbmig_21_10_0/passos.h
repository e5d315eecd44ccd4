#pragma once

#include "frame/frame.h"
#include "host/notices.h"

// folha.cpp
void AtualizarIncidenciaIRRFHistorico(TnDMConvBase& dm);
void InserirServicosTerceiros(TnDMConvBase& dm);
void CriarDeducaoINSSCarne(TnDMConvBase& dm);
void AjustarServico9062(TnDMConvBase& dm);
/// What stops the release before its first change, or nothing: a calculation type of the customer's under the code
/// that the release gives its own.
std::string TipoCalculoDoClienteNoCodigo5();
void InserirTipoCalculoDiferencasSalariais(TnDMConvBase& dm);
void CriarTabelasDissidio(TnDMConvBase& dm);
void VincularSalarioAoDissidio(TnDMConvBase& dm);
void RemoverOrdemHistoricoEventos(TnDMConvBase& dm);
void RemoverCamposTributosHistorico(TnDMConvBase& dm);
void RefazerHistoricoEventos(TnDMConvBase& dm);

// empresa.cpp
void RemoverCampoFormaGeracaoPlanoConta(TnDMConvBase& dm);
void RefazerChaveProdutorRural(TnDMConvBase& dm);
void CriarTabelaHistoricoSocios(TnDMConvBase& dm);
void CopiarHistoricoSocios(TnDMConvBase& dm);
void RemoverHistoricoSociosDoEstab(TnDMConvBase& dm);
void CriarCamposStatusIntegracao(TnDMConvBase& dm);
void CriarTabelasAvisoNPS(TnDMConvBase& dm);

// fiscal.cpp
void CriarTabelaInfAdicApuracaoGO(TnDMConvBase& dm);
/// What stops the release before its first change, or nothing: the credits that would not fit the column that they
/// move into, named.
std::string CreditosApropriadosQueNaoCabem(TnDMConvBase& dm);
void SepararCreditoApropriadoGO(TnDMConvBase& dm);
void CriarTabelasDifalST(TnDMConvBase& dm);
void CriarAliquotasInterestaduais(TnDMConvBase& dm);
void CriarTabelaProdutoMVA(TnDMConvBase& dm);
void CriarCampoOrigemSubstituicao(TnDMConvBase& dm);
void CriarCampoControlaDiferimento(TnDMConvBase& dm);
void CriarCampoOrgaoPublico(TnDMConvBase& dm);
void CriarCamposValoresDiferidos(TnDMConvBase& dm);

// chaves.cpp
void CorrigirIndicesOracle(TnDMConvBase& dm);
void CorrigirChavesEstrangeiras(TnDMConvBase& dm);

// calculo_automatico.cpp
void RecusarTiposGuiaDoCliente(TnDMConvBase& dm);
void CriarCamposEnvioEdoc(TnDMConvBase& dm);
void ConverterGuiaEmTipoGuia(TnDMConvBase& dm);
void RefazerChaveArquivosEdoc(TnDMConvBase& dm);

// jobs.cpp
void RegistrarJobContabilizacao(TnDMConvBase& dm);
void CriarCampoVersaoPDF(TnDMConvBase& dm);
