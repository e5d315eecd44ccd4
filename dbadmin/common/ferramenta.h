#pragma once

// Running a server's backup or restore tool.

#include <optional>

#include "common/gerenciador.h"
#include "host/process.h"

struct FalhaDaFerramenta {
  int codigo;
  std::string saida;

  /// "Error cod: " and the code.
  std::string Codigo() const;
  /// The output as the tool wrote it, or the code when that is blank.
  std::string SaidaOuCodigo() const;
};

/// Runs the tool to its end, showing its output in `progresso` if there is one. Answers nothing when it succeeded.
[[nodiscard]] std::optional<FalhaDaFerramenta> ExecutarFerramenta(const TnComando& comando, TnFraProgresso* progresso,
                                                                  bool circular);

/// Raises the failure of a restore, which reads alike on every server.
void ExecutarRestauracao(const TnComando& comando, TnFraProgresso* progresso, bool circular);
