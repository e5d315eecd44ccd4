/*
 * Declares the steps of this release, grouped by the source file that defines them; each takes the
 * conversion's data module and returns nothing, so results stay in the database.
 */
#pragma once

#include "frame/frame.h"

// folha.cpp
void CriarCamposTetoRemuneracao(TnDMConvBase& dm);
void AtualizarDescricaoNatureza9932(TnDMConvBase& dm);
void InserirMotivosAfastamento(TnDMConvBase& dm);
void AlterarTipoDataHoraEtapa(TnDMConvBase& dm);

// iss.cpp
void ConferirValoresISSNovos(TnDMConvBase& dm);
void InserirVersaoGissonline(TnDMConvBase& dm);
void InserirSistemaGIAP(TnDMConvBase& dm);
void AlargarCamposLayoutNFSe(TnDMConvBase& dm);

// jobs.cpp
void RemoverJobHomologacao(TnDMConvBase& dm);
void MoverJobsImportacao(TnDMConvBase& dm);
void RegistrarJobCreditosFederais(TnDMConvBase& dm);

// sst.cpp
void RecusarSituacoesEEficacias(TnDMConvBase& dm);
void MoverCampoEPIEficaz(TnDMConvBase& dm);
// Must run before both RemoverTabela steps below: it copies from the tables that they drop.
void PreservarSituacoesForaDaLista(TnDMConvBase& dm);
void RemoverTabelaSituacoesDoenca(TnDMConvBase& dm);
void CriarTabelaSituacoesGeradoras(TnDMConvBase& dm);
void RemoverTabelaSituacoesAcidente(TnDMConvBase& dm);
