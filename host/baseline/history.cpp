#include "baseline/areas.h"
#include "host/text.h"

namespace host::baseline {

// The application's history triggers copy each change to a table of their own. No release reads those copies, so the
// triggers here write nothing: they are there to be removed, which the releases do on PostgreSQL alone.
void history(Description& db) {
  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  for (const char* table : {"ESTAB", "FUNCCONTRATO", "FUNCLOCAL", "FUNCPESSOA", "FUNCSALARIO"}) {
    db.last([=](TnDMConvBase& dm) {
      using enum TTipoEventoTrigger;
      using enum TVincularComando;
      dm.CriarTRIGGER(Format("%sAIHS", table), table, After, {Insert}, "BEGIN RETURN NEW; END;");
      dm.CriarTRIGGER(Format("%sAUHS", table), table, After, {Update}, "BEGIN RETURN NEW; END;");
      dm.CriarTRIGGER(Format("%sBDHS", table), table, Before, {Delete}, "BEGIN RETURN OLD; END;");
    });
  }
}

}  // namespace host::baseline
