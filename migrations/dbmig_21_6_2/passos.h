/*
 * Declares the steps of release 21.6.2 for the file that sequences them, grouped by the source
 * file that defines them. The steps change the database through `dm` and return nothing, so a step
 * that cannot go on reports it with an exception.
 */
#pragma once

#include "frame/frame.h"

// bancos.cpp
void AmpliarNumeroConta(TnDMConvBase& dm);
/// Before the release's first change: the agencies whose contract number would not fit the payslip's stop it, named.
void RecusarContratosHoleriteLongos(TnDMConvBase& dm);
// Copies the contract number without measuring it, and so relies on RecusarContratosHoleriteLongos
// having passed.
void PreencherContratoHolerite(TnDMConvBase& dm);
void DesligarValidacaoSaldo(TnDMConvBase& dm);

// fiscal.cpp
void CriarOperacao70076(TnDMConvBase& dm);
// Needs CriarOperacao70076 to have run.
void OrdenarOperacao70076(TnDMConvBase& dm);
void CriarCampoGeraRetidos(TnDMConvBase& dm);
void CriarCampoFormaGeracaoPlanoConta(TnDMConvBase& dm);
void CriarOperacao70100(TnDMConvBase& dm);
void OrdenarOperacao70100(TnDMConvBase& dm);
void CriarCamposAuditorCaracteristicas(TnDMConvBase& dm);

// laudos.cpp
void CriarTabelaLaudos(TnDMConvBase& dm);
// Needs the table made by CriarTabelaLaudos, as do the complement and the responsible people.
void CriarTabelaLaudoEPI(TnDMConvBase& dm);
void CriarCampoAlteracaoTreinamento(TnDMConvBase& dm);
void CriarTabelaLaudoEPIComplemento(TnDMConvBase& dm);
void CriarTabelaLaudoAtividades(TnDMConvBase& dm);
void CriarTabelaLaudoResponsaveis(TnDMConvBase& dm);
void CriarCamposResponsavel(TnDMConvBase& dm);

// layouts_nfse.cpp
void CriarTabelasLayoutNFSe(TnDMConvBase& dm);
void RegistrarImportacaoLayoutNFSe(TnDMConvBase& dm);
void CriarTabelaTokenLayoutNFSe(TnDMConvBase& dm);

// pre_admissao.cpp
void CriarCamposSalarioPreAdmissao(TnDMConvBase& dm);
void CriarCamposOrigemPreAdmissao(TnDMConvBase& dm);
