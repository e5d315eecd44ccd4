#include "passos.h"

void RemoverCampoRecuperarExecucao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  AvisarExclusaoCampo(dm, "JOBCONFIGSERVICO", "RECUPERAREXECUCAO");
  dm.IncProgresso("Removendo coluna RECUPERAREXECUCAO");
  dm.DeletarCampo("JOBCONFIGSERVICO", "RECUPERAREXECUCAO");
}
