/*
 * Drops one column from each of two tables, calling AvisarExclusaoCampo before DeletarCampo
 * because what the column held can no longer be read once it is gone.
 */
#include "passos.h"

void RemoverCampoMODODEMONSTRACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  AvisarExclusaoCampo(dm, "DAVOCONFIGURACAO", "MODODEMONSTRACAO");
  dm.IncProgresso("Removendo campo MODODEMONSTRACAO da tabela DAVOCONFIGURACAO...");
  dm.DeletarCampo("DAVOCONFIGURACAO", "MODODEMONSTRACAO");
}

void RemoverCampoORDEMEXECUCAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  AvisarExclusaoCampo(dm, "JOBOBJETO", "ORDEMEXECUCAO");
  dm.IncProgresso("Removendo campo ORDEMEXECUCAO da tabela JOBOBJETO...");
  dm.DeletarCampo("JOBOBJETO", "ORDEMEXECUCAO");
}
