/*
 * Declares the conversion steps of one release, grouped by the source file named above each group,
 * so that a sequencing file can call them across source files. The steps take the connection
 * module `dm` that they work on, except RecusarAlteracoesSemData, which takes no argument and so
 * must reach its data another way.
 */
#pragma once

#include "frame/frame.h"

// custos_indiretos.cpp
void CriarTabelaLayoutsCusto(TnDMConvBase& dm);
void CriarTabelasGruposTipoContrato(TnDMConvBase& dm);
void CriarTabelaNiveisGrupo(TnDMConvBase& dm);
void CriarTabelasConfiguracaoLayoutCusto(TnDMConvBase& dm);
void TrocarNiveisPorGrupos(TnDMConvBase& dm);

// fiscal.cpp
void CriarTabelaParametrosImportacaoJYX(TnDMConvBase& dm);
void CriarTabelaCaracteristicasPorEstado(TnDMConvBase& dm);
void CriarTabelasValoresConvertidosSPED(TnDMConvBase& dm);
void CriarTabelaExcecoesGradeTributaria(TnDMConvBase& dm);
void RemoverChavesCaracteristicas(TnDMConvBase& dm);
void CriarTabelaRelacaoGrupoProduto(TnDMConvBase& dm);
void CriarCampoRegraExcecao(TnDMConvBase& dm);

// folha.cpp
void CriarTabelaEPI(TnDMConvBase& dm);
void CriarCampoEstabAcidente(TnDMConvBase& dm);
void RecusarAlteracoesSemData();
void RefazerChaveDadosS2206(TnDMConvBase& dm);
void RecriarVisaoFuncionario(TnDMConvBase& dm);
void CriarCampoTermoConsentimento(TnDMConvBase& dm);
