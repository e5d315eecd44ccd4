#pragma once

// A file that a tool writes over, replaced only when the tool's new one is whole.

#include <filesystem>

#include "common/ferramenta.h"

/// Refuses, in the name of `funcao`, a name that stands for a folder, a device or a pipe where a tool is to read or
/// write a file as `papel`: on a pipe it would wait forever, and into a device it writes a backup that goes nowhere.
void ExigirArquivo(Texto funcao, Texto nome, Texto papel);

/// Whether the folder of `caminho` takes a name of its own beside it, a little longer.
bool CabeAoLado(const std::filesystem::path& caminho);

/// A name that nothing has, beside `final`, under which this process has a new file written to take its place:
/// "<final>.<machine>.<process>.<number>.novo". Those that a writer of this machine whose process is gone left beside
/// the same name, as a caller that was killed does, are removed first; those of a live writer, this process's or
/// another's, and those of another machine's writers, which may share the folder, stay.
std::string NomeAoLado(const std::filesystem::path& final);

/// Where a tool writes the file that is to replace another, beside the file that the name finally stands for.
struct Provisorio {
  std::string caminho;  ///< Where the tool writes. Empty when it writes under the name itself.
  std::string final;    ///< What the new file replaces when whole.

  /// Beside the file that the name finally stands for, through any links: beside an existing one, or beside a new one
  /// that a link points at, or with `tambemNovo` any new one, so that a tool stopped halfway, or whose caller is
  /// killed, leaves no half file under the name. Empty for what is no file (a device, a folder), for any name in a
  /// folder that is not there, where this process may not write or that takes no longer name, for a file that this
  /// process may not write or whose owner it could not give the new one; also for other new names, which the tool's own
  /// clean-up may remove.
  static Provisorio Para(Texto nome, bool tambemNovo = false);

  /// Runs the tool that writes the new file. What it leaves of that file when it fails, or is stopped, is removed;
  /// when it succeeds, the new file, once on the disk, takes the old one's place, or raises in the name of `funcao`
  /// when it cannot, or when the tool wrote none.
  [[nodiscard]] std::optional<FalhaDaFerramenta> GravarCom(const TnComando& comando, TnFraProgresso* progresso,
                                                           bool circular, Texto funcao) const;

 private:
  /// Makes the new file, empty, with the owner and the mode of the one that it is to replace, for the tool to write
  /// into. False when there is none, or when it cannot, and then the tool makes it.
  bool Preparar() const;
  /// Puts the new file in the place of the old one, with the old one's permissions, in the name of `funcao`. A file
  /// that was `preparado` and is still empty was never written.
  void PorNoLugar(Texto funcao, bool preparado) const;
  /// Removes what the tool left of the new file. Never raises.
  void Descartar() const noexcept;
};
