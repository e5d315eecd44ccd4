/*
 * Declares the steps of the release, one function each, under the name of the file that defines
 * them. Each takes the conversion module and returns nothing, so a step that finds its work
 * already done or not applicable just ends without telling the caller.
 */
#pragma once

#include "frame/frame.h"

// admissao.cpp
void CriarTabelaDadosObrigatorios(TnDMConvBase& dm);
void CriarTabelaDadosNaoObrigatorios(TnDMConvBase& dm);
void CriarCampoPessoaPreAdmissao(TnDMConvBase& dm);
void CriarCampoSituacaoPreAdmissao(TnDMConvBase& dm);
void RemoverCamposSalarioDadosNaoObrigatorios(TnDMConvBase& dm);
void CriarCamposSalarioPreAdmissao(TnDMConvBase& dm);

// contabilidade.cpp
void CriarIndiceTransacaoContabil(TnDMConvBase& dm);
void CriarIndiceInscricaoPessoa(TnDMConvBase& dm);
void PermitirContaERPSemDescricao(TnDMConvBase& dm);
void InserirHistoricoSocioResponsavel(TnDMConvBase& dm);

// fiscal.cpp
void CriarCamposProcessoICMSMS(TnDMConvBase& dm);
void CriarTabelaInformacoesAdicionaisMS(TnDMConvBase& dm);
void AlterarDecimaisReducaoICMS(TnDMConvBase& dm);
void CriarTabelaExigibilidadeSuspensa(TnDMConvBase& dm);

// folha.cpp
void CriarTabelaDadosS2220(TnDMConvBase& dm);
void CriarTabelaDadosS2240(TnDMConvBase& dm);
void CriarCampoFimAmbienteTrabalho(TnDMConvBase& dm);
void CriarSequenceAgencia(TnDMConvBase& dm);
void CriarCamposDataEfeito(TnDMConvBase& dm);

// indicadores.cpp
void PopularIndicadoresGerenciais(TnDMConvBase& dm);

// sistema.cpp
void RegistrarJobImpostosEstaduais(TnDMConvBase& dm);
void CriarChaveUnicaConfigImportacao(TnDMConvBase& dm);
void CriarOpcaoDescricaoVencimento(TnDMConvBase& dm);
// Needs the column made by CriarOpcaoDescricaoVencimento, so it has to run after that step.
void ConverterOpcaoDescricaoCotas(TnDMConvBase& dm);
// Has to come after ConverterOpcaoDescricaoCotas. If the old column went first, the conversion
// would find no source and end silently, and the customers' setting would be lost.
void RemoverOpcaoDescricaoCotas(TnDMConvBase& dm);
void DesligarXMLAntigoJobs(TnDMConvBase& dm);
