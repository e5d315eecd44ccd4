#include "frame/jobs.h"

#include "passos.h"

void RenomearClasseJobImportacaoNFe(TnDMConvBase& dm) {
  RenomearClasseJob(dm, TnDavoProcedimentoArqDPImportacaoDocumentosFiscaisNFe(), "TnArqDPImpDoctosFiscaisNFe");
}

void CriarCampoRecuperacaoProcedimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo JOBCONFIGSERVICO.RECUPERACAOPROCEDIMENTO...");
  dm.CriarCampo(
      "JOBCONFIGSERVICO", "RECUPERACAOPROCEDIMENTO", Smallint,
      {.position = 13,
       .fill = "update JOBCONFIGSERVICO set RECUPERACAOPROCEDIMENTO = 5 where RECUPERACAOPROCEDIMENTO is null"});
}

void CriarCampoQuantidadeRecuperacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo JOBCONFIGURACAO.QTDERECUPERACAO...");
  dm.CriarCampo("JOBCONFIGURACAO", "QTDERECUPERACAO", Integer, {.position = 11});
}
