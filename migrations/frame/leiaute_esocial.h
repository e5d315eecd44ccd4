#pragma once

#include "frame/frame.h"

/// Whether the system sends the simplified eSocial layout, version 7, as it does unless the options name another.
inline bool UsaLeiauteSimplificado() {
  return VarToIntDef(nDMSQLDataSet.PegarValorCampo("OPCAOSISTEMA", "VERSAOLEIAUTEESOCIAL"), 7) == 7;
}

/// Gives every company the same start of the simplified layout. The date that a row held goes, and the notice names
/// each one; it is given in the transaction of the change, so that a run cut off after its commit cannot lose it.
void DatarInicioLeiauteSimplificado(TnDMConvBase& dm, TDate inicio, ErrosTolerados tolerados = {});

/// The natures of pay items (ESOCIALEVENTO) that `condicao` picks, as rows with a period of validity.
inline RegistrosDatados NaturezasDeRubrica(std::string condicao) {
  return {.table = "ESOCIALEVENTO",
          .key = {"CODIGOEVENTOESOCIAL"},
          .start = "DATAINICIAL",
          .end = "DATAFINAL",
          .condition = std::move(condicao)};
}

/// The reasons of leave (ESOCIALMOTIVOAFASTAMENTO) that `condicao` picks, as rows with a period of validity.
inline RegistrosDatados MotivosDeAfastamento(std::string condicao) {
  return {.table = "ESOCIALMOTIVOAFASTAMENTO",
          .key = {"CODIGOMOTIVOAFASTAMENTO"},
          .start = "DATAINICIO",
          .end = "DATATERMINO",
          .condition = std::move(condicao)};
}
