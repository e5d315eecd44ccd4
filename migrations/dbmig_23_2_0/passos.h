/*
 * Declares the steps of the 23.2.0 migration, grouped by the source file that defines them. Each
 * step takes the same conversion module by reference and returns nothing, so its effect is seen in
 * the database and not in a result. The caller must keep the order wherever one step builds on the
 * table or column of another.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void CriarCampoCreditoTransportesSP(TnDMConvBase& dm);
void CriarDebitoTransportePA(TnDMConvBase& dm);
void CriarCreditoTransferidoPA(TnDMConvBase& dm);
void CriarDebitosEspeciaisMA(TnDMConvBase& dm);
void CriarOperacaoRegistro1921MG(TnDMConvBase& dm);
void CriarOperacaoCbenefSC(TnDMConvBase& dm);
void InserirTagsIndicadorTomador(TnDMConvBase& dm);
void CriarTabelasGrupoEmpresaGIA(TnDMConvBase& dm);
void SubstituirOutrosDebitosSTRS(TnDMConvBase& dm);
void AtualizarOperacoesGO(TnDMConvBase& dm);

// folha.cpp
void CriarCampoBloqueioESocial(TnDMConvBase& dm);
void RefazerChavesRefeicaoETransporte(TnDMConvBase& dm);

// importacao_xml.cpp
void CriarTabelaRubricasImportadas(TnDMConvBase& dm);
void CriarTabelaCargosImportados(TnDMConvBase& dm);
void CriarTabelaEscalasImportadas(TnDMConvBase& dm);
void CriarTabelaSindicatosImportados(TnDMConvBase& dm);
void RecriarTabelaHistoricoImportado(TnDMConvBase& dm);

// regime_especial_mg.cpp
void CriarCampoRegimeEspecialAutomatizado(TnDMConvBase& dm);
void CriarTabelaRegimeEspecial(TnDMConvBase& dm);
// This step and the next one change CFGREGIMEESPECIALMG, so CriarTabelaRegimeEspecial has to run
// before them.
void CriarCampoDescricaoIncentivo(TnDMConvBase& dm);
void AlterarCamposRegimeEspecial(TnDMConvBase& dm);
void CriarTabelaRegrasNaturezas(TnDMConvBase& dm);
void CriarTabelaAliquotasNaturezas(TnDMConvBase& dm);
void CriarCampoOrigemCST(TnDMConvBase& dm);
void PreencherRegimeEspecialAutomatizado(TnDMConvBase& dm);

// triggers_parte_b.cpp
void RecriarTriggersParteB(TnDMConvBase& dm);
