/*
 * Declares the conversion steps of release 21.7.0, grouped by the source file that defines them.
 * Each takes the connection it works on, and Converter reaches them through its group functions;
 * the order they run in is set there, not by the order here.
 */
#pragma once

#include "frame/frame.h"

// contabil.cpp
void CriarCampoDetalharHistorico(TnDMConvBase& dm);
void CriarTabelaHistoricoSocios(TnDMConvBase& dm);
void AlterarTipoValoresMediosInventario(TnDMConvBase& dm);
void AlterarTipoQuantidadeBaseCalculo(TnDMConvBase& dm);

// jobs.cpp
void CriarCampoImpRelac(TnDMConvBase& dm);
void TrocarDataHomologadoPorDataHora(TnDMConvBase& dm);
void RegistrarJobCotacoes(TnDMConvBase& dm);

// salarios.cpp
void NumerarHistoricoSalarial(TnDMConvBase& dm);
void RecriarVisaoFuncionario(TnDMConvBase& dm);
void RefazerChaveConferenciaReajuste(TnDMConvBase& dm);

// sst.cpp
void CriarTabelaAmbientesOrganograma(TnDMConvBase& dm);
void CriarTabelaAmbientesOutraEmpresa(TnDMConvBase& dm);
void CriarTabelaAmbientesFuncionario(TnDMConvBase& dm);
void CriarCampoUltimoDiaTrabalhado(TnDMConvBase& dm);
void RemoverCamposDataFinal(TnDMConvBase& dm);
void AlterarDatasFaseamento(TnDMConvBase& dm);
