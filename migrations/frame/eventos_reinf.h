#pragma once

// Giving an EFD-Reinf event a table of its own, ESOCIALDADOSR followed by its number, in place of its rows in the
// key/value store ESOCIALDADOS.

#include <vector>

#include "frame/frame.h"
#include "host/reinf.h"

/// A column of an event's table, and where its value comes from: `{{"COMPETENCIA", Date, NotNull}}`.
struct CampoReinf {
  Coluna coluna;
  /// The key that the store has it under, when that is not the column's name.
  const char* chave = nullptr;
  /// The column is defined NOT NULL, but its release makes it nullable before the move.
  bool liberado = false;
  /// Reads a stored text, when the column's type does not say how.
  Variant (*ler)(const std::string& texto) = nullptr;
};

struct EventoReinf {
  TneReinfEvento membro;
  std::string_view chavePrimaria;
  /// The columns after the company and the transaction.
  std::vector<CampoReinf> campos;
};

/// Raises, as `MoverEventoReinf` would, where a value of an instance of the event that the move carries cannot be read
/// or does not fit its column. A release calls it before its first change, where nothing before the move writes the
/// event's instances, so that such a value stops it before anything is written.
void ConferirEventoReinf(TnDMConvBase& dm, const EventoReinf& evento);

/// The three steps below in their usual order, for an event that is kept by establishment.
void ConverterEventoReinf(TnDMConvBase& dm, const EventoReinf& evento, TnCONSTRAINTAction onDelete = Cascade);

/// A whole step: the table, its index over company and establishment, and its foreign key to the transaction.
void CriarEstruturaReinf(TnDMConvBase& dm, const EventoReinf& evento, TnCONSTRAINTAction onDelete = Cascade);

/// A whole step: moves every instance of the event out of the store, one row for each combination of its values.
/// An instance that lacks a value that the table requires stays in the store, whole.
void MoverEventoReinf(TnDMConvBase& dm, const EventoReinf& evento);

/// A whole step: tells the application to look for the event in its own table.
void MarcarEventoReinf(TnDMConvBase& dm, const EventoReinf& evento);

// The pieces of `CriarEstruturaReinf`, for an event that differs. Each shows its message; the first reconnects.

void CriarTabelaReinf(TnDMConvBase& dm, const EventoReinf& evento);
void CriarIndiceReinf(TnDMConvBase& dm, const EventoReinf& evento, std::string_view sufixo, std::string_view campos);
void CriarChaveTransacaoReinf(TnDMConvBase& dm, const EventoReinf& evento, TnCONSTRAINTAction onDelete = Cascade);
