/*
 * Declares the steps of the migration, grouped under the source file that defines them, so that
 * they can be called from another file. Each takes the connection by reference and returns
 * nothing, so a caller learns of no skipped step from a return value.
 */
#pragma once

#include "frame/frame.h"

// contabilidade.cpp
void CriarCampoDataRegistro(TnDMConvBase& dm);
void CriarCampoMudancaSocios(TnDMConvBase& dm);
void RefazerChaveHistoricoSocios(TnDMConvBase& dm);
void RemoverTiposContaDMPL(TnDMConvBase& dm);

// esocial.cpp
void CriarCampoDCTFWebAmbienteDistinto(TnDMConvBase& dm);
void CriarCampoDCTFWebS1299(TnDMConvBase& dm);
void EncerrarMotivosAfastamento(TnDMConvBase& dm);
void AtualizarProcedimentosDiagnosticos(TnDMConvBase& dm);
void AtualizarInicioLeiauteSimplificado(TnDMConvBase& dm);
void AtualizarNaturezasRubrica(TnDMConvBase& dm);
void EncerrarMotivosDesligamento(TnDMConvBase& dm);
void CriarCampoDataEfeitoS2206(TnDMConvBase& dm);

// folha.cpp
void CriarTabelaIntegracaoFinanceira(TnDMConvBase& dm);
void RecriarVisaoFuncionario(TnDMConvBase& dm);
void CriarCampoMascaraClassificacao(TnDMConvBase& dm);
void InserirMotivosReducaoTemporaria(TnDMConvBase& dm);
void InserirHistoricoEventosFixos(TnDMConvBase& dm);

// importacao.cpp
void RegistrarJobImpostosFederais(TnDMConvBase& dm);
void CriarTabelaConfigImportacao(TnDMConvBase& dm);
// Needs the table of CriarTabelaConfigImportacao, as do the two steps below.
void CriarTabelaConfigImportacaoEstab(TnDMConvBase& dm);
void CriarTabelaConfigImportacaoGeral(TnDMConvBase& dm);
void CriarTabelaConfigImportacaoNFe(TnDMConvBase& dm);

// iss.cpp
void CriarTabelaUniprofissional(TnDMConvBase& dm);
// Fills the table that CriarTabelaUniprofissional creates, and leaves it alone if it already has
// rows.
void ConverterFaixasUniprofissional(TnDMConvBase& dm);
void CriarOperacaoUniprofissional(TnDMConvBase& dm);
