/*
 * Drops one column of the job configuration and hands two job changes to shared helpers; only the
 * column step reconnects and reports progress here.
 */
#include "frame/jobs.h"

#include "passos.h"

void RemoverCampoXMLAntigo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  AvisarExclusaoCampo(dm, "JOBCONFIGSERVICO", "EHXMLANTIGO");
  dm.IncProgresso("Excluindo Compo JOBCONFIGSERVICO.EHXMLANTIGO...");
  dm.DeletarCampo("JOBCONFIGSERVICO", "EHXMLANTIGO");
}

void RegistrarJobHomologacao(TnDMConvBase& dm) { RegistrarJob(dm, TnTipoJobsEmHomologacaoHelperObjeto(1)); }

void MoverJobImportacao(TnDMConvBase& dm) { UnificarClasseImportacao(dm, {{2, "TnDPImportacaoJyx"}}); }
