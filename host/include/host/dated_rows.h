#pragma once

// Ending, reopening and prolonging the period of validity of rows: the lines of code lists and of fiscal operations.
// Works inside the open transaction.

#include <string>
#include <string_view>
#include <vector>

#include "host/conversion.h"
#include "host/dates.h"

/// Rows of one table that have a period of validity.
struct RegistrosDatados {
  std::string_view table;
  std::vector<std::string_view> key;  ///< The columns that tell one row from another, in the order that notices give.
  std::string_view start;             ///< Empty when the table has no start.
  std::string_view end;
  /// The rows meant, as the condition of a where clause; empty for all of them.
  std::string condition;
  /// How the table writes that a row has no end: NULL, or `SemDataFinal`.
  bool openIsNull = true;
  /// The columns that hold a row's code, where rows of one code follow each other: a row that a release reopens or
  /// prolongs over a later row of its code, which continued it, is told with that row. Empty where none is told.
  std::vector<std::string_view> code = {};
};

/// What a release means when the new end is later than a row's own end, or when it is `SemDataFinal`.
enum class Prolongamento {
  /// Nothing: it only ends rows, and one that ended earlier keeps its end.
  Nenhum,
  /// The rows are valid again, or longer: each whose end goes or moves later is told, with the end that it had.
  Avisado,
  /// Only its own ends (`FimDeRegistros::own`) move: a row that ends on another day, earlier or later, keeps it, and
  /// is told.
  SoOsProprios,
  /// Only a row whose end is still one that an earlier release gave it (`DBMIG_FIMDADO` keeps those, release by
  /// release) moves later: the application's line, whose end each release may move. A row whose end is the
  /// customer's keeps it, and is told with that end.
  DaCadeia,
};

/// Rows as the application wrote them, by a condition on their columns, and the end that it gave them.
struct RegistrosDaAplicacao {
  std::string condition;
  TDate end = SemDataFinal;
};

/// The new end of the rows, and what a later one means.
struct FimDeRegistros {
  TDate end;  ///< `SemDataFinal` for none.
  Prolongamento later = Prolongamento::Nenhum;
  std::vector<TDate> own;
  /// Whether the rows that get this end are told too (their count, and their keys where they are few): for a release
  /// that ends rows whatever their code, the customer's own among them. They are told once the release's steps have
  /// all run, those that still end on this day.
  bool tellEnded = false;
  /// With `tellEnded`, the application's own rows: one that still holds the end that the application gave it is the
  /// release's to end, and is not told. Every other row that gets the new end is.
  std::vector<RegistrosDaAplicacao> application = {};
  /// With `tellEnded`, the rows under codes of the customer's own, as the condition of a where clause; empty where
  /// they are not known. A notice names them before the others, and counts them apart, so that none stands hidden
  /// among the application's.
  std::string customers = {};
};

/// Gives the rows their new end. A row never ends before it starts: one that starts after the new end is left as it
/// is, and a notice names it. A row that had an end of its own and now ends earlier is named too (with `tellEnded`,
/// every row that it ends but the application's own). Within an upgrade a row's end is compared with the one that it
/// had before the release began (the table `DBMIG_FIMREGISTRO` keeps those), so that a release may date its own rows
/// again, the last date winning, and a run after one that was cut off ends and tells them alike. The rows that a
/// reopening or prolonging moves, keeps or ends and tells are told once all the release's steps have run, those that
/// are still so: a later step may date a row again.
void DatarRegistros(TnDMConvBase& dm, const RegistrosDatados& rows, const FimDeRegistros& end);

/// Whether the chain's model is being made, on a database that holds none of the customer's rows: a step that passes
/// over the codes for which it finds no rows to date dates each of them there, so that the model learns all that
/// dating them reads and compares.
bool DatandoParaOModelo();

/// Keeps that the running release gave the row of `table` under `key` (as notices give it, "(15045, 1)") the end
/// `end`: a later release finds the row the application's while it holds that end. Outside an upgrade it does nothing.
/// With `where`, the condition that picks the row by its key, only where the row holds the end in its column `column`
/// by then: the server looks, and nothing is read back.
void GuardarFimDado(TnDMConvBase& dm, std::string_view table, const std::string& key, TDate end,
                    std::string_view where = {}, std::string_view column = {});
