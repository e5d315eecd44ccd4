#include "frame/jobs.h"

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
