#include "frame/jobs.h"

#include "host/notices.h"
#include "passos.h"

void RemoverJobHomologacao(TnDMConvBase& dm) {
  constexpr std::array tabelas{"JOBCONFIGURACAODETPARAM",
                               "JOBCONFIGURACAODET",
                               "JOBBUILD",
                               "JOBCONFIGURACAO",
                               "JOBAGENDA",
                               "JOBOBJETO",
                               "JOBCADASTRO"};

  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo registros de job homologação...");
  if (nDMSQLDataSet.PegarTemRegistro("JOBCADASTRO", "CODIGOJOB", "CODIGOJOB = 999"))
    Avisar(
        "JOBCADASTRO: o job 999, de homologação, foi excluído com a sua agenda, as suas configurações e os seus objetos.");
  EmTransacao(dm, [&] {
    for (const char* tabela : tabelas)
      dm.ExecutarSQL(Format("DELETE FROM %s WHERE CODIGOJOB = 999", tabela), {neKeyViolation});
  });
}

void MoverJobsImportacao(TnDMConvBase& dm) {
  UnificarClasseImportacao(dm, {{3, "TnCtbDPImportacaoJyx"}, {4, "TnInvDPImportacaoJyx"}});
}

void RegistrarJobCreditosFederais(TnDMConvBase& dm) {
  RegistrarJob(dm, TnTipoJobsCreditosFederaisPgtoDARFHelperObjeto(1));
}
