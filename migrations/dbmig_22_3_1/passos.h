#pragma once

#include "frame/frame.h"

// ajustes.cpp
void EncerrarAjustesDF(TnDMConvBase& dm);
void EncerrarOperacoesRS(TnDMConvBase& dm);
void DatarTerceiroAjusteRS(TnDMConvBase& dm);
void DatarAjustesPorSequenciaRS(TnDMConvBase& dm);

// icms_sc.cpp
void CriarAjustesApuracaoSC(TnDMConvBase& dm);
void CriarAjustesDocumentoSC(TnDMConvBase& dm);
void TrocarTipoAjustesDocumentoSC(TnDMConvBase& dm);

// icms_pr.cpp
void CriarOperacoesExtraApuracaoPR(TnDMConvBase& dm);
void CriarAjustesPR(TnDMConvBase& dm);

// admissao.cpp
void CriarTabelaDependenteRascunho(TnDMConvBase& dm);
void CriarCamposIdentificacaoXMLAdmissao(TnDMConvBase& dm);

// jobs.cpp
void RemoverCampoRecuperarExecucao(TnDMConvBase& dm);
