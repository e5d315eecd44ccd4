/*
 * Declares the conversion steps that fiscal.cpp and folha.cpp implement on the TnDMConvBase they
 * are given; ConferirVersoesDoMes has to run before AjustarIncidenciaIRRF, since it checks the
 * room for the version numbers which that step assigns.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void AlterarFimAjustesRS(TnDMConvBase& dm);
void AlterarFimAjusteRS051609(TnDMConvBase& dm);
void ReabrirAjusteSC020051(TnDMConvBase& dm);
void CriarCamposNaturezasImportacaoNFe(TnDMConvBase& dm);
void CriarTabelaConfiguracaoTCE(TnDMConvBase& dm);
void CriarTabelaEnviosTCE(TnDMConvBase& dm);
void CriarCamposIdJYXDebitos(TnDMConvBase& dm);
void CriarCampoTributarOutrasAtividades(TnDMConvBase& dm);
void RemoverConfiguracaoTransmissao(TnDMConvBase& dm);
void CriarCampoTipoLogin(TnDMConvBase& dm);

// folha.cpp
void MoverRegimesDaAdmissao(TnDMConvBase& dm);
void InserirLayoutContabilizacao(TnDMConvBase& dm);
void ConferirVersoesDoMes(TnDMConvBase& dm);
void AjustarIncidenciaIRRF(TnDMConvBase& dm);
