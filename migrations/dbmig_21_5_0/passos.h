#pragma once

#include "frame/frame.h"

// antecipacao_ferias.cpp
void InserirEstruturasAntecipacao(TnDMConvBase& dm);
/// What stops the release before its first change, or nothing: a procedure of the customer's under the code that the
/// release gives its own, by which the new pay items would be calculated.
std::string ProcedimentoDoClienteNoCodigo79();
void InserirEventosAntecipacao(TnDMConvBase& dm);
void CriarTabelaVinculosAntecipacao(TnDMConvBase& dm);
void VincularEventosAntecipacao(TnDMConvBase& dm);

// esocial.cpp
void InserirFaseamentoSST(TnDMConvBase& dm);
void CriarTabelaDadosS2210(TnDMConvBase& dm);
void AtivarTabelaDadosS2210(TnDMConvBase& dm);
void CriarCampoExecutouUtilitarioJornada(TnDMConvBase& dm);
void AtualizarInicioLeiauteSimplificado(TnDMConvBase& dm);
void MarcarJornadasDescritas(TnDMConvBase& dm);
void AdiarVigenciaMotivos(TnDMConvBase& dm);
/// Before the release's first change: the reasons' start and end that the customer made a moment or a text, which the
/// delay compares with its days.
void RecusarVigenciasMotivosQueAComparacaoNaoLe(TnDMConvBase& dm);
void ReabrirNaturezasRubrica(TnDMConvBase& dm);

// fiscal.cpp
void AmpliarDescricaoCaracteristica(TnDMConvBase& dm);
void PermitirClassificacaoAnteriorNula(TnDMConvBase& dm);
void InserirCampoVersaoISS85(TnDMConvBase& dm);
void AtualizarLeiauteReinf(TnDMConvBase& dm);
void RenomearOperacao2772(TnDMConvBase& dm);

// sst.cpp
void CriarTabelaAgentesCausadores(TnDMConvBase& dm);
void CriarTabelaSituacoesAcidente(TnDMConvBase& dm);
void CriarTabelaPartesDoCorpo(TnDMConvBase& dm);
void CriarTabelaConfiguracaoPPP(TnDMConvBase& dm);
void CriarTabelaSituacoesDoenca(TnDMConvBase& dm);
void CriarTabelaNaturezasLesao(TnDMConvBase& dm);
void InserirConfiguracaoPPPInicial(TnDMConvBase& dm);
void CriarTabelaCAT(TnDMConvBase& dm);
