/*
 * Declares the steps of one migration as free functions that take the connection module and return
 * nothing, so a step has no result to hand its caller; they are grouped under the name of a source
 * file.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void CriarCampoOrigemDado(TnDMConvBase& dm);
void CriarTabelasFunrural(TnDMConvBase& dm);
void InserirEventoR2055(TnDMConvBase& dm);
void CriarCampoPessoaFunrural(TnDMConvBase& dm);
void CriarTabelaRegrasContaParteB(TnDMConvBase& dm);
void RemoverCascataContaParteB(TnDMConvBase& dm);
void AlterarTipoCodigoCNES(TnDMConvBase& dm);

// folha.cpp
void RecriarVisaoFuncionario(TnDMConvBase& dm);
void CriarTabelaRetornoDemonstrativo(TnDMConvBase& dm);
void CriarCampoCPFBeneficiario(TnDMConvBase& dm);
void CriarTabelaRetornoImpostoRenda(TnDMConvBase& dm);
void CriarCompensacaoCruzada(TnDMConvBase& dm);

// jobs.cpp
void AtualizarEnderecoCaptcha(TnDMConvBase& dm);
void MoverCampoProximaExecucao(TnDMConvBase& dm);
void RefazerParametrosJob(TnDMConvBase& dm);
