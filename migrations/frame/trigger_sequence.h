#pragma once

#include "frame/frame.h"

/// An insert trigger, named after its table followed by "BI", that draws a missing key from a sequence and moves
/// the sequence past a key that is given.
struct TriggerDeSequence {
  std::string_view tabela;
  std::string_view chave;
  std::string_view sequence;
  /// The table's other columns, as "[A], [B]". SQL Server's trigger replaces the insert, and so must name them.
  std::string_view colunas;
};

/// Raises "Tipo de Conexão Inválida!" for a server that there is no trigger body for.
void VerificarTipoConexao();

void CriarTriggerDeSequence(TnDMConvBase& dm, const TriggerDeSequence& trigger);

/// Drops a column of JOBCONFIGURACAO. On SQL Server, where every insert would fail while the trigger still names it,
/// the trigger is first made again with `colunasRestantes`.
void RemoverCampoJobConfiguracao(TnDMConvBase& dm, std::string_view campo, std::string_view colunasRestantes);
