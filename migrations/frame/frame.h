#pragma once

// What every release includes: the host's contract, the three exports, and the shapes that all steps share.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/code_texts.h"
#include "host/connection.h"
#include "host/conversion.h"
#include "host/dated_rows.h"
#include "host/fiscal_operations.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

using namespace std::chrono_literals;

extern "C" {

/// The release that this one upgrades from, packed by `VerStrToLongWord`.
std::uint32_t Anterior();

/// Runs the upgrade. Any failure leaves as an exception, and running it again finishes the work.
void Converter(TnDMConvBase& dm);

/// The host's hook for repairing reports. No release has one to repair, so the frame defines it for all.
void CorrigirRelatorio(void* report, std::string_view first, std::string_view second);
}

using Sequenciador = void (*)(TnDMConvBase&);

/// The whole of `Converter`: tells the host that the upgrade has begun, then calls the sequencers in order.
void ExecutarSequenciadores(TnDMConvBase& dm, std::initializer_list<Sequenciador> sequenciadores);

/// Runs `trabalho` in one transaction of `modulo`, which is the migration data module or `nDMConexao`. When it
/// fails, or the commit does, the transaction is rolled back and the same exception goes on.
template <typename Modulo, typename Trabalho>
void EmTransacao(Modulo& modulo, const Trabalho& trabalho) {
  modulo.StartTransaction();
  try {
    trabalho();
    modulo.Commit();
  } catch (...) {
    modulo.RollBack();
    throw;
  }
}

/// One statement in a transaction of its own.
void ExecutarEmTransacao(TnDMConvBase& dm, std::string_view sql, ErrosTolerados tolerados = {});

/// Runs `trabalho`, and replaces its failure by an `Exception` whose text is `explicacao`, a line break and the
/// failure's own text. The failure is nested in it, so that the host can still tell which statement it was.
void ExplicarErro(std::string_view explicacao, const std::function<void()>& trabalho);

/// Creates a table with its primary key, unless it exists. Ask for its other keys and indices afterwards in any
/// case: a run that was cut off may have made the table and no more.
void CriarTabela(TnDMConvBase& dm, std::string_view tabela, std::string_view chavePrimaria,
                 const std::vector<Coluna>& colunas);

/// Whether the table is there with these columns and no others, as a run of the release that makes it anew left it.
/// Such a table is not dropped again: that run, or whatever came after it, may have put rows in it.
bool TabelaRecriada(TnDMConvBase& dm, std::string_view tabela, const std::vector<Coluna>& colunas);

/// Tells the user how many rows go with a table that the release drops by design, and why; nothing when it has none.
void AvisarExclusao(TnDMConvBase& dm, std::string_view tabela, std::string_view motivo);

/// Tells the user, before the release drops a column by design, how many rows lose a value with it, and which (by
/// their key) where they are few; nothing when none has one.
void AvisarExclusaoCampo(TnDMConvBase& dm, std::string_view tabela, std::string_view campo);

/// Tells the user which of them lose the settings that the release deletes from CFGUSUARIO under `condicao`, of which
/// objects, and why: the count of the rows, and each by user and object where few.
/// Called in the transaction of the delete, before it, so that a run cut off after its commit does not lose it.
void AvisarConfiguracoesExcluidas(std::string_view motivo, std::string_view condicao);

/// Deletes the order of the pay item history `historico` from ORDEMHISTORICO and ORDEMHISTORICOPREDADOS, telling how
/// many rows went from each, and why; a row that something refers to is kept by the server and not counted.
void RemoverOrdemDoHistorico(TnDMConvBase& dm, std::string_view historico, std::string_view motivo);

/// For tables that begin with the same columns: `colunasDaChave + std::vector<Coluna>{...}`.
std::vector<Coluna> operator+(std::vector<Coluna> primeiras, const std::vector<Coluna>& seguintes);

/// A foreign key whose fields have the same names in both tables, as nearly all have.
void CriarChaveEstrangeira(TnDMConvBase& dm, std::string_view tabela, std::string_view nome, std::string_view campos,
                           std::string_view referenciada, OpcoesChave opcoes = {});

/// Gives the rows of the codes the start `inicio` (in the list's column) where they have none or a later one: a row
/// that starts earlier, as the customer may have dated it, keeps its start. One notice names the rows whose later start
/// moved, with that start. Works inside the open transaction.
void AnteciparInicioDosCodigos(TnDMConvBase& dm, const ListaDeCodigos& lista, std::span<const int> codigos,
                               TDate inicio);

/// Whether a date or moment of a row holds no day of the calendar: PostgreSQL's endless 'infinity' or '-infinity',
/// which a customer may give a line without an end or a start. Firebird holds neither.
bool SemDiaNoCalendario(const Variant& valor);

/// The day that a row's end holds, as the application reads it: none and 'infinity' are no end (`SemDataFinal`),
/// '-infinity' the first day there is.
TDate FimDoRegistro(const Variant& valor);

/// A date or moment of a row as a notice or a stop writes it: "31/12/2021", "31/12/2021 10:30:00" for a moment with a
/// time of day, or the server's own word where it holds no day of the calendar, so that the customer finds the row by
/// it.
std::string DataEscrita(const Variant& valor);

/// What a day that the customer made a moment or a text holds that a date would not keep as it is: the moment's time
/// of day other than midnight, or a text not written as a day that every server reads alike (2020-04-03, blanks
/// around it aside; on PostgreSQL also with its midnight, 2020-04-03 00:00, which its cast keeps as the day, and its
/// endless words). Firebird reads 03/04/2020 as the 4th of March, and 15/04/2020 not at all. None where the value is a
/// day, or empty. A text is given quoted; a moment is not.
std::optional<std::string> DiaQueADataNaoGuarda(const Variant& valor);

/// Stops the release before its first change where the customer made `campo` of `tabela`, a date of the application's
/// that the release compares with days for `oQue`, a moment or a text, and rows hold there what the comparison would
/// take for another day (`DiaQueADataNaoGuarda`): names the first rows by the columns `chave`. On PostgreSQL, which
/// compares no text with a date, a text stops it whatever it holds, naming the rows that a date would read otherwise.
/// Nothing where the column is a date. Without `comHora`, a moment's time of day changes nothing of what the release
/// makes of it, and only texts are asked.
void RecusarDiasQueAComparacaoNaoLe(TnDMConvBase& dm, std::string_view tabela, std::string_view campo,
                                    std::string_view chave, std::string_view oQue, bool comHora = true);

/// Stops the release before its first change where rows of `tabela` hold in the date `campo` no day of the calendar,
/// from which the release works out `oQue`, or, where the customer made it a moment or a text, what a date would not
/// keep as it is (`DiaQueADataNaoGuarda`): names the first rows by the columns `chave`. Nothing where every row holds
/// a day.
void RecusarDatasForaDoCalendario(std::string_view tabela, std::string_view campo, std::string_view chave,
                                  std::string_view oQue);

/// Where the customer made `campo` of `tabela`, a number of the application's, a text: a release that adds up,
/// rounds or compares its values cannot ask them, and the stop names the column, its type and the first rows that hold
/// a value there, by the columns `chave`. None where the column is not a text.
std::optional<std::string> TextoOndeHaNumero(TnDMConvBase& dm, std::string_view tabela, std::string_view campo,
                                             std::string_view chave);
