#pragma once

// Running a server's backup or restore tool.

#include <optional>

#include "common/gerenciador.h"
#include "host/process.h"

struct FalhaDaFerramenta {
  static constexpr int naoTerminou = -1;  ///< It exited as if it had succeeded, but did not finish its work.

  int codigo;
  std::string saida;

  /// "Error cod: " and the code.
  std::string Codigo() const;
  /// The output as the tool wrote it, or the code when that is blank.
  std::string SaidaOuCodigo() const;
};

/// Runs the tool to its end, showing its output in `progresso` if there is one. Answers nothing when it succeeded,
/// and when given `terminou`, only when that finds in the output that it finished.
[[nodiscard]] std::optional<FalhaDaFerramenta> ExecutarFerramenta(
    const TnComando& comando, TnFraProgresso* progresso, bool circular,
    const std::function<bool(Texto saida)>& terminou = {});

/// The last lines of a tool's output, which hold its verdict.
std::string UltimasLinhas(Texto saida, std::size_t quantas = 20);

/// Raises the failure of a restore, which reads alike on every server. Given `terminou`, a run is a success only when
/// its output shows that the tool got to its end: some tools stop early and still exit as if all went well.
void ExecutarRestauracao(const TnComando& comando, TnFraProgresso* progresso, bool circular,
                         const std::function<bool(Texto saida)>& terminou = {});
