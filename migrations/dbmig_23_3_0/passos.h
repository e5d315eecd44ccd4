/*
 * Declares the steps of one migration as free functions that share a signature: each takes the
 * conversion data module by reference and returns nothing, so a step can report a result only
 * through the database, a message or an exception. The groups follow the source files that define
 * the steps. The order of calls matters at least in the EFD-Reinf group, whose precedence steps
 * write fixed positions that build on one another.
 */
#pragma once

#include "frame/frame.h"

// cadastros.cpp
void CriarChavesEmpresa(TnDMConvBase& dm);
void CriarCamposCredenciaisAPI(TnDMConvBase& dm);
void CriarTabelaContabilizacaoTemporaria(TnDMConvBase& dm);

// ecf.cpp
void CriarOperacoesM300(TnDMConvBase& dm);
void CriarOperacoesM350(TnDMConvBase& dm);

// estados.cpp
void CriarCamposIncentivoAM(TnDMConvBase& dm);
void ExigirCamposIncentivoAM(TnDMConvBase& dm);
void CriarCampoCreditoTransportesES(TnDMConvBase& dm);
void CriarCampoOrigemDadoES(TnDMConvBase& dm);
void DesligarLancaOutraOperacao(TnDMConvBase& dm);
void CriarOperacoesAP(TnDMConvBase& dm);

// icms_rs.cpp
void CriarOperacoesRegistro1200RS(TnDMConvBase& dm);
void CriarDebitosECreditosRS(TnDMConvBase& dm);
void CriarOperacoesAnexosRS(TnDMConvBase& dm);
void CriarOperacoesTransferenciaRS(TnDMConvBase& dm);
void CorrigirOperacoesRegistro1200RS(TnDMConvBase& dm);
void CorrigirInicioAjustesRS(TnDMConvBase& dm);
void ReclassificarTransferenciasRS(TnDMConvBase& dm);

// icms_sc.cpp
void CriarOperacoesTabela511SC(TnDMConvBase& dm);
void CriarOperacoesTabela53SC(TnDMConvBase& dm);
void EncerrarAjustesSC(TnDMConvBase& dm);

// importacao_xml.cpp
void RecriarTabelaAfastamentosImportados(TnDMConvBase& dm);
void RecriarTabelaAlteracoesCadastrais(TnDMConvBase& dm);
void RecriarTabelaAlteracoesDependentes(TnDMConvBase& dm);
void RecriarTabelaSituacoesImportadas(TnDMConvBase& dm);
void CriarCamposHistoricoImportado(TnDMConvBase& dm);

// itens_ipm.cpp
void CriarTabelaItensIPM(TnDMConvBase& dm);
void PopularItensIPMPeloPrefixo(TnDMConvBase& dm);
void PopularItensIPMSemPrefixo(TnDMConvBase& dm);

// reinf.cpp
void InserirPrecedenciaR1050(TnDMConvBase& dm);
void CriarTabelaDadosR1050(TnDMConvBase& dm);
void CriarTabelaDadosR4020(TnDMConvBase& dm);
void InserirPrecedenciaR4020(TnDMConvBase& dm);
void CriarTabelaDadosR4040(TnDMConvBase& dm);
void InserirPrecedenciaR4040(TnDMConvBase& dm);
void CriarTabelaDadosR4080(TnDMConvBase& dm);
void InserirPrecedenciaR4080(TnDMConvBase& dm);
void CriarTabelaDadosR4010(TnDMConvBase& dm);
// Comes after the steps of R-4020, R-4040 and R-4080: it moves their rows up by one, and would
// find nothing to move before they exist.
void InserirPrecedenciaR4010(TnDMConvBase& dm);
void CriarTabelaDadosR4099(TnDMConvBase& dm);
// Comes last of the precedence steps, since it takes position 18, which R-5001 holds until then.
void InserirPrecedenciaR4099(TnDMConvBase& dm);
