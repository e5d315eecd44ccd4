#pragma once

// A file that a tool writes over, replaced only when the tool's new one is whole.

#include "common/ferramenta.h"

/// Where a tool writes the file that is to replace another, beside the file that the name finally stands for.
struct Provisorio {
  std::string caminho;  ///< Where the tool writes. Empty when it writes under the name itself.
  std::string final;    ///< What the new file replaces when whole.

  /// Beside an existing file, or beside the file that a link points at; empty for a new name, which the tool's own
  /// clean-up may remove, and for what is no file (a device, a folder) or lies in no folder that is there.
  static Provisorio Para(Texto nome);

  /// Runs the tool that writes the new file. What it leaves of that file when it fails, or is stopped, is removed;
  /// when it succeeds, the new file takes the old one's place, or raises in the name of `funcao` when it cannot.
  [[nodiscard]] std::optional<FalhaDaFerramenta> GravarCom(const TnComando& comando, TnFraProgresso* progresso,
                                                           bool circular, Texto funcao) const;

 private:
  /// Puts the new file in the place of the old one, with the old one's permissions, in the name of `funcao`.
  void PorNoLugar(Texto funcao) const;
  /// Removes what the tool left of the new file. Never raises.
  void Descartar() const noexcept;
};
