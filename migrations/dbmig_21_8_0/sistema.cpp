#include "frame/jobs.h"
#include "host/code_lists.h"
#include "passos.h"

void RegistrarJobImpostosEstaduais(TnDMConvBase& dm) {
  RegistrarJob(dm, TnTipoJobsApuracaoImpostosEstaduaisHelperObjeto(1));
}

void CriarChaveUnicaConfigImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando constraint unica da tabela CENTRALCONFIGIMPORTACAOESTAB");
  dm.CriarCONSTRAINTSUnico("UNQCENTRALCFGIMPORTACAOESTAB", "CENTRALCONFIGIMPORTACAOESTAB",
                           "CODIGOEMPRESA, CODIGOESTAB");
}

void CriarOpcaoDescricaoVencimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando novo campo OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO...");
  dm.CriarCampo("OPCAOSISTEMA", "DOCDESCRICAOVENCIMENTO", Varchar(12), {.position = 106});
}

void ConverterOpcaoDescricaoCotas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Efetuando De-Para para o campo OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO...");
  if (!dm.TabelaCampoExiste("OPCAOSISTEMA", "DESCRICAODARFCOTAS")) return;
  ExecutarEmTransacao(dm, "UPDATE OPCAOSISTEMA SET DOCDESCRICAOVENCIMENTO = '1' WHERE DESCRICAODARFCOTAS = '1'",
                      {neKeyViolation});
}

void RemoverOpcaoDescricaoCotas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo o campo OPCAOSISTEMA.DESCRICAODARFCOTAS...");
  dm.DeletarCampo("OPCAOSISTEMA", "DESCRICAODARFCOTAS");
}

void DesligarXMLAntigoJobs(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  if (!dm.TabelaCampoExiste("JOBCONFIGSERVICO", "EHXMLANTIGO")) return;
  dm.IncProgresso("Alterando tipo de execução do Jobs...");
  ExecutarEmTransacao(
      dm, FormatSQL("UPDATE JOBCONFIGSERVICO SET EHXMLANTIGO = %s", TnDicSimNaoHelper::AsString(TnNaoSim::Nao)),
      {neKeyViolation});
}
