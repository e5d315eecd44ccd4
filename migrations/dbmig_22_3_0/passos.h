#pragma once

#include "frame/frame.h"

// fiscal.cpp
void RemoverTabelasJYXGrupo100(TnDMConvBase& dm);
void InserirGrupoOperacoesAM(TnDMConvBase& dm);
void RemoverTabelasControleSPED(TnDMConvBase& dm);
void CriarTabelaLogFilaTransmissao(TnDMConvBase& dm);

// ajustes.cpp
void EncerrarAjustesApuracaoSC(TnDMConvBase& dm);
void EncerrarAjustesDocumentoSC(TnDMConvBase& dm);
void EncerrarAjustesRS(TnDMConvBase& dm);
void ReabrirAjustesSC(TnDMConvBase& dm);
void DatarAjustesPorSequenciaSC(TnDMConvBase& dm);
void DatarAjustesPorSequenciaRS(TnDMConvBase& dm);

// esocial.cpp
void AtualizarUnidadesDeDose(TnDMConvBase& dm);
void CriarCampoCNPJResponsavel(TnDMConvBase& dm);
void CriarCampoClassificacaoTributaria(TnDMConvBase& dm);
void InserirEventosLeiauteSimplificado(TnDMConvBase& dm);
void CriarTabelaPortabilidade(TnDMConvBase& dm);
void CriarCampoOrigemPortabilidade(TnDMConvBase& dm);

// contabilizacao.cpp
void SubstituirLayoutContabilizacao(TnDMConvBase& dm);

// jobs.cpp
void RenomearClasseJobImportacaoNFe(TnDMConvBase& dm);
void CriarCampoRecuperacaoProcedimento(TnDMConvBase& dm);
void CriarCampoQuantidadeRecuperacao(TnDMConvBase& dm);
