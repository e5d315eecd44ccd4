/*
 * Registers the accounting job of execution type 4 and adds a column for the PDF version to
 * DAVOPUBLICACAOOCORRENCIA.
 */
#include "frame/jobs.h"

#include "passos.h"

void RegistrarJobContabilizacao(TnDMConvBase& dm) {
  const TnObjetoJobs objeto = TnTipoExecucaoContabilizacaoHelperObjeto(4);
  const TnTipoExecucaoJobsHelperObjeto job(objeto.job);

  dm.Reconectar(10, false);
  AnunciarRegistroJob(dm, job.Descricao());
  EmTransacao(dm, [&] {
    // The job's own record is inserted only when missing, and before the object that goes with it.
    if (!nDMSQLDataSet.PegarTemRegistro("JOBCADASTRO", "CODIGOJOB", FormatSQL("CODIGOJOB = %s", job.AsInteger()))) {
      InserirJobCadastro(dm, objeto.job);
    }
    InserirJobObjeto(dm, objeto);
  });
}

void CriarCampoVersaoPDF(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo VERSAOPDF na Tabela DAVOPUBLICACAOOCORRENCIA...");
  dm.CriarCampo("DAVOPUBLICACAOOCORRENCIA", "VERSAOPDF", Varchar(20), {.position = 16});
}
