/*
 * Removes job 999 from seven job tables, passes two import classes to UnificarClasseImportacao and
 * registers one job through its helper object. The removal reads and reports what exists before it
 * deletes; the other two steps are single calls.
 */
#include "frame/jobs.h"

#include "host/notices.h"
#include "passos.h"

void RemoverJobHomologacao(TnDMConvBase& dm) {
  // The deletes follow this order, with JOBCADASTRO, the job's own row, last. A table added here
  // must have CODIGOJOB, which both the count and the delete filter by.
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
    // The code may be one that the customer gave a job of their own: the notice keeps its name and what went with it.
    std::vector<std::string> linhas;
    for (const std::string_view tabela : tabelas) {
      // The job's own row is told by its name below, not as a count.
      if (tabela == "JOBCADASTRO") continue;
      if (const std::int64_t quantas = nDMSQLDataSet.PegarQtdRegistro(tabela, "*", "CODIGOJOB = 999"); quantas > 0)
        linhas.push_back(Format("%s: %d linha(s)", tabela, quantas));
    }
    // Read before the deletes, after which the name is gone.
    const TnClientDataSet job = ExecutarSQL("SELECT NOMEJOB FROM JOBCADASTRO WHERE CODIGOJOB = 999");
    if (!job.IsEmpty()) {
      const Variant& nome = job.First()["NOMEJOB"];
      Avisar(
          Format("JOBCADASTRO: o job 999, de homologação%s, foi excluído com a sua agenda, as suas configurações e "
                 "os seus objetos%s.",
                 nome.IsNull() ? std::string() : Format(" (\"%s\")", nome), TemDados(" (", Join(linhas, ", "), ")")));
    } else if (!linhas.empty()) {
      // With no JOBCADASTRO row but two in JOBAGENDA, the notice lists "JOBAGENDA: 2 linha(s)".
      Avisar(
          Format("JOBCADASTRO: o job 999, de homologação, não existia, e as linhas que ainda o tinham foram "
                 "excluídas (%s).",
                 Join(linhas, ", ")));
    }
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
