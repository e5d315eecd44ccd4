#pragma once

// Fiscal operations and what hangs off them. Every function works inside the open transaction, if there is one.
// Creating passes over a row that exists; changing and deleting do nothing when no row matches.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/conversion.h"
#include "host/dated_rows.h"
#include "host/dates.h"

/// Where an operation may be entered, in the order of its three flags, and the official item that it stands for.
struct OpcoesOperacaoFis {
  bool lancaCfop = false;
  bool lancaOpeCompl = false;
  bool lancaOutraOpe = false;
  std::string_view reference;  ///< "ANEXO 502 158", "DCIP T2 89"
};

/// One row of `OPERACAOFISAJUSTE`.
struct AjusteOperacaoFis {
  int seq = 1;
  int kind;
  TDate start;
  TDate end = SemDataFinal;
  std::string_view adjustmentCode;  ///< Without the state's letters.
  std::string_view state;
};

/// The line of the ECF that an operation feeds.
struct LancamentoECF {
  std::string_view entryCode;
  std::string_view lineType;
  std::string_view formula;
  std::string_view entryType;
};

void CriarOperacaoFis(TnDMConvBase& dm, std::int64_t code, std::string_view description, int group,
                      const OpcoesOperacaoFis& options = {});
void CriarOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, const AjusteOperacaoFis& adjustment);
/// Gives an operation its place in the list of one validator version, from a date on.
void CriarOperacaoFisOrdem(TnDMConvBase& dm, std::int64_t code, TDate date, std::string_view version, int order);
void CriarECFOperacaoFis(TnDMConvBase& dm, TDate date, std::string_view version, std::int64_t code,
                         const LancamentoECF& entry);

/// Changes the operation's rows of `table`. The set clause is like "DATAFINAL = <literal>". One that sets just the
/// code in `OPERACAOFIS` renumbers the operation, with every row that refers to it; that needs an open transaction, and
/// raises when the new code is taken.
void AtualizarOperacaoFis(TnDMConvBase& dm, std::int64_t code, std::string_view table, std::string_view setClause);
/// The same, narrowed by a condition that begins with "and".
void AtualizarOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view table, std::string_view setClause,
                                std::string_view extraCondition = {});

/// The condition that `column` holds the code `code` (an adjustment code, a state). A trailing blank is no part of a
/// code, alike on every server: Firebird compares texts as if the shorter one ended in blanks, PostgreSQL compares a
/// varchar as it is. A NULL holds the blank code.
std::string MesmoCodigo(std::string_view column, std::string_view code);

/// An adjustment row as the application wrote it: its state and adjustment code (blank where it gave none), and the
/// end that it gave it.
struct LinhaDaAplicacao {
  std::string_view state;
  std::string_view adjustmentCode;
  TDate end = SemDataFinal;
};

/// Ends the adjustment rows of an operation that `extraCondition` (beginning with "and") picks. A row that starts after
/// `end` is left as it is, and a notice names it. Within an upgrade a row ends later than it did before the release
/// began only where its end is still one that an earlier release gave it: one that the customer closed earlier keeps
/// its end, and a notice names it with that end. `SemDataFinal` opens the rows again, and a notice names each
/// row that had an end, with that end. With `tellEnded`, a notice names the rows that it ends, the customer's own
/// among them, once the release's steps have run: those that still end on `end`. A row of `application`'s state and
/// code that still holds its end is the application's, whose end the release moves by design: it is not named.
///
/// Neither here nor in `ProrrogarLinhasAjuste` does a row's end move later, or a row open again, over another row of
/// the operation of the same state, code and kind that begins after the row ends and by the new end, as the customer's
/// row that took over from it: the row keeps its end, and a notice names both with their days.
void EncerrarLinhasAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view extraCondition, TDate end,
                          bool tellEnded = false, const std::optional<LinhaDaAplicacao>& application = std::nullopt);

/// Moves the ends that the application gave the adjustment rows of an operation that `extraCondition` (beginning with
/// "and") picks, `own`, to `end`, later: `SemDataFinal` opens them again. A row that ends on another day keeps its end,
/// and a notice names it.
void ProrrogarLinhasAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view extraCondition, TDate end,
                           const std::vector<TDate>& own);

/// The condition that another adjustment line of the operation of `line` (the alias of OPERACAOFISAJUSTE that a
/// question reads) shares its state, adjustment code and kind, compared as a closing compares them.
std::string OutraLinhaDoMesmoAjuste(std::string_view line);

/// While it lives, closing or prolonging the adjustment lines of these operations asks first, once for all of them,
/// which hold two lines of one state, adjustment code and kind: only there can one line continue another, and only
/// there are the lines asked again at each closing. For a run of closings and prolongings alone, which change no
/// line's code; a line made, changed otherwise or deleted through this file meanwhile ends it.
class LinhasDeAjusteDeUmaVez {
 public:
  explicit LinhasDeAjusteDeUmaVez(const std::vector<std::int64_t>& codes);
  /// Where the caller has read it already (`OutraLinhaDoMesmoAjuste`): of `codes`, those that hold a line beside
  /// another of its state, adjustment code and kind.
  LinhasDeAjusteDeUmaVez(const std::vector<std::int64_t>& codes, const std::set<std::int64_t>& severalOfOneCode);
  ~LinhasDeAjusteDeUmaVez();
  LinhasDeAjusteDeUmaVez(const LinhasDeAjusteDeUmaVez&) = delete;
  LinhasDeAjusteDeUmaVez& operator=(const LinhasDeAjusteDeUmaVez&) = delete;
};

/// Deletes an operation with its adjustment rows, order and ECF lines. An operation that anything else refers to,
/// such as a customer's entry, stays whole.
void ExcluirOperacaoFis(TnDMConvBase& dm, std::int64_t code);
void ExcluirOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, int seq, int kind);
