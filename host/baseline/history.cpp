#include <array>

#include "baseline/areas.h"
#include "host/text.h"

namespace host::baseline {

// The application's history triggers copy each change to a table of their own. No release reads those copies, so the
// triggers here write nothing: they are there to be removed, which the releases do on PostgreSQL alone.
namespace {

constexpr std::array historyTables{"ESTAB", "FUNCCONTRATO", "FUNCLOCAL", "FUNCPESSOA", "FUNCSALARIO"};

}  // namespace

void history(Description& db) {
  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  for (const char* table : historyTables) {
    db.last([=](TnDMConvBase& dm) {
      using enum TTipoEventoTrigger;
      using enum TVincularComando;
      dm.CriarTRIGGER(Format("%sAIHS", table), table, After, {Insert}, "BEGIN RETURN NEW; END;");
      dm.CriarTRIGGER(Format("%sAUHS", table), table, After, {Update}, "BEGIN RETURN NEW; END;");
      dm.CriarTRIGGER(Format("%sBDHS", table), table, Before, {Delete}, "BEGIN RETURN OLD; END;");
    });
  }
}

std::vector<std::pair<std::string, std::string>> postgresqlTriggers() {
  std::vector<std::pair<std::string, std::string>> triggers{
      {"FUNCPERCALCULO", "FUNCPERCALCULOBD"},
      {"RECIBOFERIAS", "RECIBOFERIASBD"},
      {"ECFLCTOPARTEBSEMREFLEXO", "ECFLCTOPARTEBSEMREFLEXOAI"},
      {"ECFLCTOPARTEBSEMREFLEXO", "ECFLCTOPARTEBSEMREFLEXOAU"},
      {"ECFLCTOPARTEBSEMREFLEXO", "ECFLCTOPARTEBSEMREFLEXOBD"},
      {"ECFLCTOPARTEBSEMREFLEXO", "ECFLCTOPARTEBSEMREFLEXOBU"},
  };
  for (const char* table : historyTables) {
    for (const char* suffix : {"AIHS", "AUHS", "BDHS"}) triggers.emplace_back(table, Format("%s%s", table, suffix));
  }
  return triggers;
}

}  // namespace host::baseline
