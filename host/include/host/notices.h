#pragma once

// What a release must tell the user beyond its progress: a row of the customer's that it kept where it would have
// written its own, rows that it dropped by design, a list that it left empty. The host shows each notice when it is
// given and repeats them all when the run ends, so that none is lost among the progress messages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Registro;

/// Gives the user a notice about the customer's rows. Name the table and the key or the count.
void Avisar(std::string_view texto);

/// Whether the running release runs for the first time, so that a row that it finds under its own values can only be
/// the customer's. False where it goes on after a run of it that was cut off after its first change: the row may be
/// that run's.
bool PrimeiraExecucaoDaVersao();

/// Called just before the insert of a row of `tabela` under `chave` (the key's values joined by commas, "1303, 0"):
/// notes in the insert's transaction, as it commits, that this run of the release inserted that row, where the server
/// took the insert. A run of it again after this one was cut off takes that row for its own, whatever was changed in
/// it since. Nothing outside an upgrade.
void AnotarLinhaIncluida(std::string_view tabela, std::string_view chave);
/// Whether a run of the running release noted so that it inserted that row.
bool LinhaIncluidaPelaVersao(std::string_view tabela, std::string_view chave);

/// What a notice names of many rows: the first few by name, and the count of all.
///
///     Nomeados periodos;
///     for (...) periodos.Incluir(Format("empresa %s, período de %s", ...));
///     if (!periodos.Vazio())
///       Avisar(Format("PERIODOAQUIS: %d período(s): %s.", periodos.Quantidade(), periodos.Texto("; ")));
///
/// gives "a; b; ...; j; ..." for more than ten.
/// A row's values as a notice or a stop names the row: "(1, 2021-03-01, 40)".
std::string ValoresDaLinha(const Registro& linha);

class Nomeados {
 public:
  /// How many a notice names, unless it says otherwise.
  static constexpr std::size_t primeiros = 10;

  explicit Nomeados(std::size_t nomeados = primeiros) : nomeados_(nomeados) {}

  /// Counts one more, and keeps its name while fewer than the first few are kept.
  void Incluir(std::string nome);
  /// Counts more without naming them: for the rest of a count that the server gave, once the first few are named.
  void Contar(std::int64_t quantos = 1) { quantidade_ += quantos; }
  /// Whether the next one would be named: spares building a name that would not be kept.
  [[nodiscard]] bool Nomeia() const { return nomes_.size() < nomeados_; }

  [[nodiscard]] std::int64_t Quantidade() const { return quantidade_; }
  [[nodiscard]] bool Vazio() const { return quantidade_ == 0; }
  /// The names kept, joined by `separador`, and "..." after them when more were counted than named.
  [[nodiscard]] std::string Texto(std::string_view separador = ", ") const;

 private:
  std::size_t nomeados_;
  std::vector<std::string> nomes_;
  std::int64_t quantidade_ = 0;
};
