#pragma once

// The changes to fiscal operations that release after release makes. None opens a transaction, and none shows a
// message unless it says so.

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "frame/frame.h"

/// Which adjustment rows of an operation are meant; `{}` is all of them.
struct FiltroAjuste {
  std::optional<int> seq;
  std::optional<int> kind;
  /// The end that the application gave the rows, where a release opens them again: a row that ended on another day is
  /// the customer's.
  std::optional<TDate> fimDaAplicacao;
  /// The line as the application wrote it, where a release ends it: ending it is the release's own change, and only
  /// the other lines that end earlier are told.
  std::optional<LinhaDaAplicacao> daAplicacao;
};

/// Sets the end date of adjustment rows. `SemDataFinal` opens them again, and each row that had an end is told with
/// it; where the filter gives the application's end, only a row that ended on another day is told, and it keeps that
/// end. The lines that it ends earlier than they ended are told, the customer's own among them, but for the
/// application's line that the filter gives.
void EncerrarAjuste(TnDMConvBase& dm, std::int64_t operacao, FiltroAjuste filtro, TDate dataFinal);

/// An operation's adjustment lines that a filter picks.
struct AjusteFiltrado {
  std::int64_t operacao;
  FiltroAjuste filtro;
};
/// For each, whether the operation holds a line that the filter picks, asked of many in one question. `EncerrarAjuste`
/// changes nothing where it holds none; and since it changes no column that a filter picks by, what this gives holds
/// for as long as only it writes the lines. While the chain's model is made, each is taken for one that holds lines.
/// `doMesmoAjuste`, where given, gets the operations among them where a line that the filter picks has another of its
/// state, adjustment code and kind beside it (`LinhasDeAjusteDeUmaVez`).
std::vector<bool> AjustesComLinhas(std::span<const AjusteFiltrado> ajustes,
                                   std::set<std::int64_t>* doMesmoAjuste = nullptr);

/// Gives an operation a new description. An official text goes over any other, and a notice names the operations that
/// held a text not among `anteriores`; the application's own wording goes only over none, blanks or the texts it
/// shipped before (`anteriores`), and a notice names the operations that keep the customer's. The notices of one
/// transaction come as one, before its commit.
void AlterarDescricaoOperacaoFis(TnDMConvBase& dm, std::int64_t operacao, std::string_view descricao,
                                 AutoriaTexto autoria = AutoriaTexto::Oficial,
                                 std::vector<std::string_view> anteriores = {});
/// The same for many: `{{codigo, descricao, {anteriores...}}, ...}`.
void AlterarDescricoesOperacaoFis(TnDMConvBase& dm, std::span<const TextoDoCodigo> operacoes,
                                  AutoriaTexto autoria = AutoriaTexto::Oficial);

/// What the new operations of one state's table of adjustment codes have in common.
struct SerieDeOperacoes {
  std::string_view state;
  int group;
  OpcoesOperacaoFis options;
  /// Each operation gets one adjustment row of each kind, numbered from 1 in this order.
  std::vector<int> kinds;
};

/// What is particular to one operation of a series.
struct OperacaoDeAjuste {
  std::int64_t code;
  std::string_view adjustmentCode;
  TDate start;
  std::string_view description;
  std::string_view reference;  ///< When empty, the series' own.
  TDate end = SemDataFinal;
  /// The descriptions that later steps of the same release give the operation.
  std::span<const std::string_view> otherDescriptions = {};
};

/// Whether the code holds an operation whose description (trailing blanks aside) is neither `descricao` nor one of
/// `outras`: for a release, the texts that it and the releases before gave the code.
bool DescricaoDoCliente(std::int64_t code, std::string_view descricao, std::span<const std::string_view> outras = {});

/// Whether the code holds an operation of the customer's: its description (trailing blanks aside) is none that the
/// release gives the operation. An adjustment line of the series' state and code under it does not make it the
/// release's: the customer may have entered the adjustment under an operation of their own.
bool OperacaoDoCliente(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao);

/// Whether the operation is the customer's, and where it is, a notice says that the operation was kept and that the
/// adjustment line of the series' state and code was not included. For a step that writes the lines itself.
bool MantidaDoCliente(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao);

/// Adds adjustment lines under an operation that may hold lines already. Where a line's SEQ holds a line of another
/// state or adjustment code, that line stays as it is and the release's is not written; one notice for the operation
/// names them both. A line of the same state and code is passed over without a word, whatever its kind. Nor is a line
/// written where another number, not one of the release's lines, holds a line of the same state, code and kind whose
/// period meets the release's line's: the notice names that line as the customer's.
void CriarAjustesNaOperacao(TnDMConvBase& dm, std::int64_t code, const std::vector<AjusteOperacaoFis>& ajustes);

/// The same for lines that stand only together, as the pair of records of one adjustment in a form: where the number
/// of one of them holds a line of another state or code, none of the release's is written, and the notice names them
/// all.
void CriarAjustesJuntosNaOperacao(TnDMConvBase& dm, std::int64_t code, const std::vector<AjusteOperacaoFis>& ajustes);

/// Deletes line `seq` of kind `kind` of an operation only where it holds `state` and `adjustmentCode` from `start`, as
/// the release wrote it, through `ExcluirOperacaoFisAjuste`: a line that something refers to stays. A line of another
/// state, code or start is the customer's: it stays as it is, and a notice names it, with `motivo` after the release's
/// code, as in "que passa à operação 74730".
void ExcluirAjusteDaSerie(TnDMConvBase& dm, std::int64_t code, int seq, int kind, std::string_view state,
                          std::string_view adjustmentCode, TDate start, std::string_view motivo);

/// An operation that a release creates without adjustment lines: there is no line to tell it by, only its description
/// and its classification (`options.reference`).
struct OperacaoSemAjustes {
  std::int64_t code;
  std::string_view description;
  int group;
  OpcoesOperacaoFis options;
  /// The other descriptions that the application gives the code, as a later step of the same release does.
  std::vector<std::string_view> otherDescriptions = {};
};

/// Whether the code holds an operation that is plainly the customer's: one whose description (trailing blanks aside)
/// is none that the application gives the code, and whose classification or group is not the release's. The release's
/// own, as a run cut off left it, holds its text. An operation of the application's to which the customer gave another
/// description keeps the classification and the group, and counts as the application's; what the customer changed is
/// the text, which a later step leaves, told.
bool OperacaoSemAjustesDoCliente(const OperacaoSemAjustes& operacao);

/// The codes of those operations that are plainly the customer's, for a later step or release that would change them:
/// it leaves them as they are, and one notice names them, with what they did not get (`mudanca`, as in "sem passar a
/// lançar outra operação (LANCAOUTRAOPE)").
std::vector<std::int64_t> MantidasDoCliente(std::span<const OperacaoSemAjustes> operacoes, std::string_view mudanca);

/// Names operations of the customer's that a step leaves as they are, `como` saying how they were told ("com outra
/// descrição"), and `mudanca` what they did not get: "OPERACAOFIS: a operação fiscal 74787, com outra descrição, é do
/// cliente e foi mantida como estava, sem receber a descrição da versão."
void AvisarMantidasDoCliente(const std::vector<std::int64_t>& codigos, std::string_view como, std::string_view mudanca);

/// Makes the operations launch another operation (LANCAOUTRAOPE), through `atualizar`, but for those that are plainly
/// the customer's, which `MantidasDoCliente` names. One notice names those of the application's that did not launch
/// another before, so that a choice of the customer's is not lost unseen.
void PassarALancarOutraOperacao(std::span<const OperacaoSemAjustes> operacoes,
                                const std::function<void(std::int64_t code)>& atualizar);

/// Creates the operations where their codes are free. One that is plainly the customer's is kept as it is, and one
/// notice names all such operations; any other under a code is passed over without a word.
void CriarOperacoesSemAjustes(TnDMConvBase& dm, std::span<const OperacaoSemAjustes> operacoes);

/// Creates the operation with one adjustment line of each kind of the series. An operation of the customer's under the
/// code is kept as it is, without the lines, and a notice says so; the same in `CriarOperacoesAnunciandoAjustes`.
void CriarOperacaoComAjustes(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao);

/// Its two halves, for a step that announces them apart. The operation is inserted only where the code is free; the
/// lines keep off a customer's operation under the code, and a notice says so, as in `CriarOperacaoComAjustes`.
void CriarOperacaoDaSerie(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao);
void CriarAjustesDaSerie(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao);

/// Creates the operations of a series, with the message "Criando nova operação fiscal de ajustes ICMS MG091014..."
/// before each adjustment row.
void CriarOperacoesAnunciandoAjustes(TnDMConvBase& dm, const SerieDeOperacoes& serie,
                                     std::span<const OperacaoDeAjuste> operacoes);
