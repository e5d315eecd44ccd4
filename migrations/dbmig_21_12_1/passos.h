#pragma once

#include "frame/frame.h"

// reinf.cpp
void ConferirEventosReinf(TnDMConvBase& dm);
void ConverterR2020(TnDMConvBase& dm);
void ConverterR2055(TnDMConvBase& dm);

// davo.cpp
void CriarTabelasArquivosJYX(TnDMConvBase& dm);
void CriarCampoRecuperarExecucao(TnDMConvBase& dm);
void CriarTabelaErrosSoquete(TnDMConvBase& dm);
void InserirErrosSoquete(TnDMConvBase& dm);

// fiscal.cpp
void AumentarNumeroDocumentoImportacao(TnDMConvBase& dm);
void CriarCampoCodigoBarras(TnDMConvBase& dm);
void CriarTabelaRegistro1601(TnDMConvBase& dm);
void CriarCampoTipoOperacao(TnDMConvBase& dm);
void AlterarDescricaoOperacao11676(TnDMConvBase& dm);
void CriarTabelaFilaTransmissao(TnDMConvBase& dm);
void SimplificarAutomacaoSimples(TnDMConvBase& dm);

// folha.cpp
void MoverProcessoParaDissidio(TnDMConvBase& dm);
void CriarChavesDissidio(TnDMConvBase& dm);
void TrocarModeloImpressaoGPS(TnDMConvBase& dm);
void CriarCampoDataLimitePagamento(TnDMConvBase& dm);
void CriarDissidioInterno(TnDMConvBase& dm);
void RemoverChaveUnicaPreAdmissao(TnDMConvBase& dm);

// sst.cpp
void CriarTabelaMensagensImportacaoSST(TnDMConvBase& dm);
void CriarCampoImportacaoSST(TnDMConvBase& dm);
void LimparDadosS2240(TnDMConvBase& dm);
