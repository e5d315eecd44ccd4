#include "host/conversion.h"

#include <thread>
#include <utility>

#include "conversion/rows_copied.h"
#include "conversion/schema_editor.h"
#include "host/connection.h"
#include "host/text.h"

using host::fieldList;
using host::Key;
using host::ObjectKind;
using host::objectName;

struct TnDMConvBase::State {
  ProgressHandler onProgress;
  StepHandler onStep;
  int done = 0;
  int last = 0;

  /// The table between `CTIniciar` and `CTFinalizar`.
  host::Name newTable;
  std::vector<host::Column> newColumns;

  /// Made on first use, and again for each upgrade and each connection: one made where a closed one lay, at the same
  /// address, is another, whose catalogue the editor must not take for its own.
  std::unique_ptr<host::SchemaEditor> editor;
  std::uint64_t editorsConnection = 0;

  host::SchemaEditor& currentEditor() {
    TnSQLConnection& connection = nDMConexao.Conexao();
    if (!editor || &editor->connection() != &connection || editorsConnection != connection.Serial()) {
      editor = std::make_unique<host::SchemaEditor>(connection);
      editorsConnection = connection.Serial();
    }
    return *editor;
  }

  /// A change of the schema that was cut off (a link lost, or a refusal that the release went past) is finished
  /// where a connection opens, where an upgrade begins, and before the release writes anything: a statement of it may
  /// wait for a lock or be refused, which is then met where the release changes something. A question only asks.
  host::SchemaEditor& finishCutOffChange() {
    host::SchemaEditor& current = currentEditor();
    if (!current.connection().InTransaction()) current.finishPending();
    return current;
  }
};

namespace {

void requireNoTransaction(std::string_view what) {
  if (nDMConexao.Conexao().InTransaction()) throw Exception(Format("%s inside a transaction", what));
}

}  // namespace

TnDMConvBase::TnDMConvBase(ProgressHandler onProgress, StepHandler onStep)
    : state_(new State{std::move(onProgress), std::move(onStep)}) {}

TnDMConvBase::~TnDMConvBase() = default;

host::SchemaEditor& TnDMConvBase::Editor() {
  requireNoTransaction("the schema cannot change");
  return state_->finishCutOffChange();
}

const host::Catalog& TnDMConvBase::Catalog() { return state_->currentEditor().catalog(); }

void TnDMConvBase::ConfigurarProgresso(int first, int last) {
  state_->done = first;
  state_->last = last;
  // An upgrade begins here, and its first step may be a query that goes past this module.
  state_->editor.reset();
  state_->finishCutOffChange();
}

void TnDMConvBase::IncProgresso(Text message) {
  // A step's message is shown, and kept as the last one for a failure, only once what the steps before it sent has
  // run: a statement held back that fails is told with its own step.
  host::sendHeldStatements();
  ++state_->done;
  if (state_->onProgress) state_->onProgress(message, state_->done, state_->last);
}

void TnDMConvBase::Reconectar(int attempts, bool force) {
  if (state_->onStep) state_->onStep();
  requireNoTransaction("the connection cannot be renewed");
  TnSQLConnection& connection = nDMConexao.Conexao();
  // A driver keeps nothing prepared, so a live connection holds no object in use.
  if (!force && connection.Connected()) return;
  connection.Close();
  for (int attempt = 1;; ++attempt) {
    try {
      connection.Open();
      break;
    } catch (const EDatabaseError&) {
      if (attempt >= attempts) throw;
      std::this_thread::sleep_for(attempt * std::chrono::milliseconds(100));
    }
  }
  state_->finishCutOffChange();
}

void TnDMConvBase::StartTransaction() { state_->finishCutOffChange().connection().StartTransaction(); }

void TnDMConvBase::Commit() { nDMConexao.Commit(); }

void TnDMConvBase::RollBack() { nDMConexao.RollBack(); }

void TnDMConvBase::ExecutarSQL(Text sql, ErrosTolerados tolerated) {
  host::SchemaEditor& editor = state_->finishCutOffChange();
  const bool refusalsTolerated = tolerated.Contains(neForeignKey);
  editor.checkStep(sql, refusalsTolerated);
  const host::CopyOfARowWatched copy(editor.connection(), editor.catalog(), sql);
  const host::drops::RefusalsTolerated tolerating(refusalsTolerated, tolerated.Contains(neKeyViolation));
  try {
    editor.sendWatchingTheRest(
        sql, [&] { editor.connection().ExecuteCounting(sql, tolerated, copy.written()); }, tolerated.IsEmpty());
    copy.sent();
  } catch (const EDatabaseError& error) {
    host::noteRefused(error, editor.connection().InTransaction());
    throw;
  }
}

bool TnDMConvBase::TabelaCampoExiste(Text table, Text field) {
  if (objectName(field).empty()) return Catalog().exists(ObjectKind::Table, objectName(table));
  return host::findNamed(Catalog().columns(objectName(table)), objectName(field)).has_value();
}

bool TnDMConvBase::CONSTRAINTSExiste(Text name) { return Catalog().exists(ObjectKind::Constraint, objectName(name)); }

bool TnDMConvBase::INDICEExiste(Text name) { return Catalog().exists(ObjectKind::Index, objectName(name)); }

bool TnDMConvBase::PRIMARYKEYExiste(Text table, Text fields) {
  const auto key = Catalog().primaryKey(objectName(table));
  return key && key->fields == fieldList(fields);
}

std::vector<std::string> TnDMConvBase::CamposPRIMARYKEY(Text table) {
  const auto key = Catalog().primaryKey(objectName(table));
  return key ? key->fields : std::vector<std::string>{};
}

std::optional<TipoCampo> TnDMConvBase::TipoDoCampo(Text table, Text field) {
  const auto column = host::findNamed(Catalog().columns(objectName(table)), objectName(field));
  return column ? std::optional(column->type) : std::nullopt;
}

bool TnDMConvBase::CTIniciar(Text table) {
  const bool missing = !TabelaCampoExiste(table);
  state_->newTable = missing ? objectName(table) : "";
  state_->newColumns.clear();
  return missing;
}

void TnDMConvBase::CTCampo(Text name, TipoCampo type, bool notNull) {
  state_->newColumns.push_back({objectName(name), host::normalized(type), notNull});
}

void TnDMConvBase::CTFinalizar(Text primaryKeyFields) {
  const host::Name table = std::exchange(state_->newTable, {});
  if (table.empty()) throw Exception("no table is being defined");
  Editor().createTable(table, state_->newColumns, fieldList(primaryKeyFields));
}

void TnDMConvBase::DeletarTabela(Text table) { Editor().dropTable(objectName(table)); }

void TnDMConvBase::CriarCampo(Text table, Text field, TipoCampo type, const OpcoesCampo& options) {
  Editor().addColumn(objectName(table), objectName(field), host::normalized(type), options);
}

void TnDMConvBase::DeletarCampo(Text table, Text field) { Editor().dropColumn(objectName(table), objectName(field)); }

void TnDMConvBase::MudarNomeCampo(Text table, Text oldName, Text newName) {
  Editor().renameColumn(objectName(table), objectName(oldName), objectName(newName));
}

void TnDMConvBase::MudarPosicaoCampo(Text table, Text field, int position) {
  Editor().moveColumn(objectName(table), objectName(field), position);
}

void TnDMConvBase::MudarTipoCampo(Text table, Text field, TipoCampo type) {
  Editor().retypeColumn(objectName(table), objectName(field), host::normalized(type));
}

void TnDMConvBase::MudarNotNullCampo(Text table, Text field, const OpcoesNotNull& options) {
  Editor().setNotNull(objectName(table), objectName(field), options);
}

void TnDMConvBase::CriarPRIMARYKEY(Text table, Text fields) {
  Editor().addPrimaryKey(objectName(table), fieldList(fields));
}

void TnDMConvBase::DeletarPRIMARYKEY(Text table, Text name) { Editor().dropKey(objectName(table), objectName(name)); }

void TnDMConvBase::CriarCONSTRAINTS(Text table, Text name, Text fields, Text refTable, Text refFields,
                                    OpcoesChave options) {
  Editor().addForeignKey({Key::Kind::Foreign, objectName(table), objectName(name), fieldList(fields),
                          objectName(refTable), fieldList(refFields), options.onDelete == Cascade,
                          options.onUpdate == Cascade});
}

void TnDMConvBase::DeletarCONSTRAINTS(Text table, Text name) { Editor().dropKey(objectName(table), objectName(name)); }

void TnDMConvBase::CriarCONSTRAINTSUnico(Text name, Text table, Text fields) {
  Editor().addUnique({Key::Kind::Unique, objectName(table), objectName(name), fieldList(fields)});
}

void TnDMConvBase::DeletarCONSTRAINTSUnico(Text name, Text table) {
  DeletarCONSTRAINTS(table, name);
  // Some servers need an index to make a nullable column unique.
  DeletarIndice(name, table);
}

void TnDMConvBase::CriarIndice(Text name, Text table, OrdemIndice order, Text fields) {
  Editor().createIndex({objectName(table), objectName(name), fieldList(fields), /*unique=*/false, order == Desc});
}

void TnDMConvBase::CriarIndiceUnico(Text name, Text table, OrdemIndice order, Text fields) {
  Editor().createIndex({objectName(table), objectName(name), fieldList(fields), /*unique=*/true, order == Desc});
}

void TnDMConvBase::DeletarIndice(Text name, Text table) { Editor().dropIndex(objectName(table), objectName(name)); }

void TnDMConvBase::CriarGENERATOR(Text name, std::int64_t start) {
  Editor().createSequence(objectName(name), std::max<std::int64_t>(start, 1));
}

void TnDMConvBase::CriarTRIGGER(Text name, Text table, TTipoEventoTrigger timing,
                                const std::vector<TVincularComando>& events, Text body) {
  Editor().createTrigger({objectName(table), objectName(name), timing, events, std::string(body)});
}

void TnDMConvBase::CriarTRIGGER(Text name, Text table, Text statement) {
  Editor().replaceTrigger(objectName(table), objectName(name), statement);
}

void TnDMConvBase::DeletarTRIGGER(Text name, Text table) { Editor().dropTrigger(objectName(table), objectName(name)); }

void TnDMConvBase::DesfazerEstruturaHistoricoRestante() {
  Catalog().readAllTriggers();
  for (const host::Name& table : Catalog().all(ObjectKind::Table)) {
    const host::Names history{table + "AIHS", table + "AUHS", table + "BDHS"};
    for (const host::Trigger& trigger : Catalog().triggers(table)) {
      if (host::contains(history, trigger.name)) DeletarTRIGGER(trigger.name, table);
    }
  }
}

void TnDMConvBase::CriarVisao(Text name, Text select) { Editor().createView(objectName(name), select); }

void TnDMConvBase::DeletarVisao(Text name) { Editor().dropView(objectName(name)); }

void TnDMConvBase::VisaoDeletadaNoPostgreSQL(Text name) { Editor().viewDroppedOnPostgreSQLAlone(objectName(name)); }
