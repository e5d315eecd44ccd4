/*
 * Executes two statements for each scheduler routine inside a single transaction.
 */
#include "frame/rotinas_maestro.h"

void InserirRotinasDAVOMAESTRO(TnDMConvBase& dm, const std::vector<TnQueryMaestro>& rotinas) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registro na Tabela DAVOMAESTRO e DAVOMAESTRODET...");
  // Outermost, so that a failure to open or commit the transaction is covered too.
  ExplicarErro("Erro ao inserir novas rotinas!", [&] {
    EmTransacao(dm, [&] {
      for (const TnQueryMaestro& rotina : rotinas) {
        dm.ExecutarSQL(rotina.routine);
        dm.ExecutarSQL(rotina.schedule);
      }
    });
  });
}
