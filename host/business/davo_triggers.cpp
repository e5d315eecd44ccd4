/*
 * Runs, for one kind of event, the statements that the connection's dialect gives for silencing
 * triggers on each catalogued table whose name starts with DAVO.
 */
#include "host/davo_triggers.h"

#include "data/catalog.h"
#include "host/text.h"

namespace {

// The kinds are single values, not flags to combine: 3 throws, as 0 does.
TVincularComando eventOf(int kind) {
  switch (kind) {
    case 1: return TVincularComando::Insert;
    case 2: return TVincularComando::Update;
    case 4: return TVincularComando::Delete;
    default: throw Exception(Format("There is no kind %d of DAVO trigger", kind));
  }
}

}  // namespace

TnDavoConvTrigger& TnDavoConvTrigger::ConverterTrigger(std::uint8_t kind) {
  // Decoded first, so that an unknown kind throws before any statement runs.
  const TVincularComando event = eventOf(kind);
  TnSQLConnection& connection = nDMConexao.Conexao();
  for (const host::Name& table : host::Catalog(connection).all(host::ObjectKind::Table)) {
    if (!table.starts_with("DAVO")) continue;
    for (const std::string& sql : connection.Dialect().silenceTriggers(connection, table, event)) {
      connection.ExecuteDirect(VerbatimSQL{sql});
    }
  }
  return *this;
}
