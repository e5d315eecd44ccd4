/*
 * Declares the steps of release 22.1.0 as free functions, grouped by the source that defines them.
 * They share one signature, taking the converter by reference and returning nothing, so a step
 * hands nothing back to its caller and what it changes for a later one lies in the database or in
 * dm.
 */
#pragma once

#include "frame/frame.h"

// reinf.cpp
void ConferirEventosReinf(TnDMConvBase& dm);
void ConverterR2098(TnDMConvBase& dm);
void ConverterR2099(TnDMConvBase& dm);
void ConverterR9000(TnDMConvBase& dm);

// contabil.cpp
void CriarTabelaRelacaoPlanoECD(TnDMConvBase& dm);
void IncluirPadraoNaRelacaoPlanoECD(TnDMConvBase& dm);
void CriarCamposOrigemDadoCentroCusto(TnDMConvBase& dm);
void CriarCampoTabelaContabilDifalFCP(TnDMConvBase& dm);

// folha.cpp
void InserirSindicatoEDissidioInternos(TnDMConvBase& dm);
void CriarCampoJurosMoraRecebidos(TnDMConvBase& dm);
void CriarTabelaDependenteRascunho(TnDMConvBase& dm);
void CriarCampoGerarPreliminar(TnDMConvBase& dm);

// davo.cpp
void CriarCamposTokenDesk(TnDMConvBase& dm);
void AtualizarErrosSoquete(TnDMConvBase& dm);

// icms.cpp
void CriarOperacoesProdepe(TnDMConvBase& dm);
void AtualizarDiferencialAliquotaMT(TnDMConvBase& dm);
void CriarAjusteSC40000007(TnDMConvBase& dm);
void CriarAjusteSC20000005(TnDMConvBase& dm);
void CriarAjustesSC10000999ESC10000069(TnDMConvBase& dm);
void EncerrarAjusteOperacao1811(TnDMConvBase& dm);
