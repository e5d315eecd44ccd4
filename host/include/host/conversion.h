#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/error.h"
#include "host/field_type.h"
#include "host/variant.h"

namespace host {
class Catalog;
class SchemaEditor;
}  // namespace host

/// What a foreign key does to its rows when their parent goes or changes. The first two both refuse.
enum TnCONSTRAINTAction { NoAction = 0, Restrict = 1, Cascade = 2 };

enum class TTipoEventoTrigger { Before = 0, After = 1 };
enum class TVincularComando { Insert = 0, Update = 1, Delete = 2 };
enum OrdemIndice { Asc, Desc };

struct OpcoesCampo {
  /// Counted from 1; one outside the table is taken as its nearer end, and -1 appends. Only Firebird has positions.
  int position = -1;
  bool notNull = false;
  /// An update that gives the existing rows their value. It runs once, when the column is added.
  std::string fill;
};

struct OpcoesChave {
  TnCONSTRAINTAction onDelete = NoAction;
  TnCONSTRAINTAction onUpdate = NoAction;
};

struct OpcoesNotNull {
  bool allowNull = false;
  /// What the null rows get before the column turns NOT NULL; it is written as the column's own type.
  Variant fillValue;
  /// An update that does the same, for a fill that is no constant.
  std::string fill;
};

/// The migration data module: the plug-ins' channel to the database of `nDMConexao`.
///
/// Schema operations run outside transactions and take effect before they return. Each one accepts work that is
/// already done: creating what is there and removing what is gone do nothing. One that is cut off half-way is undone,
/// or finished by the next call. Names are unquoted, in any case, and may end in blanks; a field list is one text of
/// comma-separated names.
class TnDMConvBase {
 public:
  using Text = std::string_view;
  /// `done` counts the messages so far, from the first value of `ConfigurarProgresso`; `last` is 0 when unknown.
  using ProgressHandler = std::function<void(Text message, int done, int last)>;
  /// Told that a step begins: a step renews the connection before its first message, so what it raises before that
  /// message is its own and not the step's before.
  using StepHandler = std::function<void()>;

  explicit TnDMConvBase(ProgressHandler onProgress = {}, StepHandler onStep = {});
  ~TnDMConvBase();

  bool ConverterIniciado = false;

  void ConfigurarProgresso(int first, int last);
  void IncProgresso(Text message);

  /// Makes sure of a live connection, trying up to `attempts` times; `force` replaces a live one too.
  void Reconectar(int attempts, bool force);

  // Data. Transactions are never nested.

  void StartTransaction();
  void Commit();
  void RollBack();
  void ExecutarSQL(Text sql, ErrosTolerados tolerated = {});

  // Questions.

  /// With an empty field name, whether the table exists.
  bool TabelaCampoExiste(Text table, Text field = {});
  bool CONSTRAINTSExiste(Text name);
  bool INDICEExiste(Text name);
  /// Whether the table's primary key is over just these fields, in this order.
  bool PRIMARYKEYExiste(Text table, Text fields);
  /// The fields of the table's primary key, in their order; none when it has no key.
  std::vector<std::string> CamposPRIMARYKEY(Text table);
  /// The column's type as the database holds it; none when there is no such column.
  std::optional<TipoCampo> TipoDoCampo(Text table, Text field);

  // Tables.

  /// Starts the definition of a table. False when it exists: then skip `CTCampo` and `CTFinalizar`.
  bool CTIniciar(Text table);
  void CTCampo(Text name, TipoCampo type, bool notNull = false);
  /// Creates the table, with the key "PK" + table over the fields, or with no key when there are none.
  void CTFinalizar(Text primaryKeyFields);
  /// Raises while a foreign key of another table refers to it.
  void DeletarTabela(Text table);

  // Columns.

  /// Adds the column as nullable, fills it, and only then makes it NOT NULL.
  void CriarCampo(Text table, Text field, TipoCampo type, const OpcoesCampo& options = {});
  /// The table's own foreign keys, unique constraints and indices over the column go with it. A column of the
  /// primary key is refused.
  void DeletarCampo(Text table, Text field);
  void MudarNomeCampo(Text table, Text oldName, Text newName);
  void MudarPosicaoCampo(Text table, Text field, int position);
  /// Keeps values, NOT NULL, position and keys. A value that does not fit raises before anything changes.
  void MudarTipoCampo(Text table, Text field, TipoCampo type);
  void MudarNotNullCampo(Text table, Text field, const OpcoesNotNull& options);

  // Keys and indices. A name is looked for in the given table only.

  /// Named "PK" + table; its columns turn NOT NULL. Raises when the table has a key over other fields.
  void CriarPRIMARYKEY(Text table, Text fields);
  /// An empty name means the table's primary key, whatever it is called.
  void DeletarPRIMARYKEY(Text table, Text name = {});
  /// Creates a foreign key, in place of one of that name that is defined otherwise.
  void CriarCONSTRAINTS(Text table, Text name, Text fields, Text refTable, Text refFields, OpcoesChave options = {});
  void DeletarCONSTRAINTS(Text table, Text name);
  void CriarCONSTRAINTSUnico(Text name, Text table, Text fields);
  void DeletarCONSTRAINTSUnico(Text name, Text table);
  void CriarIndice(Text name, Text table, OrdemIndice order, Text fields);
  void CriarIndiceUnico(Text name, Text table, OrdemIndice order, Text fields);
  void DeletarIndice(Text name, Text table);

  // Sequences, triggers and views.

  /// The first draw gives `start`; -1 is the default start, 1. A sequence that exists keeps its value.
  void CriarGENERATOR(Text name, std::int64_t start = -1);
  /// Creates or replaces a row trigger from a body in the server's own language.
  void CriarTRIGGER(Text name, Text table, TTipoEventoTrigger timing, const std::vector<TVincularComando>& events,
                    Text body);
  /// Creates or replaces a trigger from its whole creating statement, as SQL Server's are given.
  void CriarTRIGGER(Text name, Text table, Text statement);
  void DeletarTRIGGER(Text name, Text table);
  /// Removes the history triggers that are left, named after their table followed by "AIHS", "AUHS" or "BDHS". What
  /// they have recorded stays.
  void DesfazerEstruturaHistoricoRestante();
  /// Creates the view, in place of one of that name.
  void CriarVisao(Text name, Text select);
  void DeletarVisao(Text name);
  /// Where the release drops the view on PostgreSQL alone, its steps on another server say so here: what of the
  /// customer's reads the view then stops the release before its first change on PostgreSQL.
  void VisaoDeletadaNoPostgreSQL(Text name);

 private:
  /// Both first finish what an earlier call left half done.
  host::SchemaEditor& Editor();
  const host::Catalog& Catalog();

  struct State;
  std::unique_ptr<State> state_;
};
