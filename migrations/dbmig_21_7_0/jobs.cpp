#include "frame/jobs.h"

#include "host/code_texts.h"
#include "host/notices.h"
#include "passos.h"

void CriarCampoImpRelac(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IMPRELAC na tabela JOBCONFIGSERVICO...");
  dm.CriarCampo("JOBCONFIGSERVICO", "IMPRELAC", Char(1),
                {.position = 9,
                 .notNull = true,
                 .fill = FormatSQL("UPDATE JOBCONFIGSERVICO SET IMPRELAC = %s WHERE IMPRELAC IS NULL",
                                   TnDicSimNaoHelper::AsString(TnNaoSim::Sim))});
}

void TrocarDataHomologadoPorDataHora(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAHORAHOMOLOGADO na tabela PESQUISA...");
  dm.CriarCampo("PESQUISA", "DATAHORAHOMOLOGADO", Timestamp, {.position = 11});
  if (!dm.TabelaCampoExiste("PESQUISA", "DATAHOMOLOGADO")) return;
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando campo DATAHORAHOMOLOGADO na tabela PESQUISA...");
    dm.ExecutarSQL("UPDATE PESQUISA SET DATAHORAHOMOLOGADO = DATAHOMOLOGADO WHERE DATAHOMOLOGADO IS NOT NULL",
                   {neKeyViolation});
  });
  dm.IncProgresso("Removendo campo DATAHOMOLOGADO na tabela PESQUISA...");
  dm.DeletarCampo("PESQUISA", "DATAHOMOLOGADO");
}

namespace {

// The job's object is the application's, and the merge gives it the class and place that the application runs: a row
// of the customer's under its key that held others is told with them.
void AvisarObjetoSubstituido(std::pair<int, int> chave, std::string_view classe, int ordem) {
  const TnClientDataSet atual =
      ExecutarSQL(FormatSQL("select NOMECLASSE, ORDEMEXECUCAO from JOBOBJETO where CODIGOJOB = %s and "
                            "CODIGOJOBOBJETO = %s",
                            chave.first, chave.second));
  if (atual.IsEmpty()) return;
  const Registro& objeto = atual.First();
  std::vector<std::string> era;
  if (objeto["NOMECLASSE"].IsNull() || Trim(objeto["NOMECLASSE"].AsString()) != classe)
    era.push_back(
        Format("a classe %s", objeto["NOMECLASSE"].IsNull() ? "vazia" : Trim(objeto["NOMECLASSE"].AsString())));
  if (objeto["ORDEMEXECUCAO"].IsNull() || objeto["ORDEMEXECUCAO"].AsInteger() != ordem)
    era.push_back(
        Format("a ordem %s", objeto["ORDEMEXECUCAO"].IsNull() ? "vazia" : objeto["ORDEMEXECUCAO"].AsString()));
  if (era.empty()) return;
  Avisar(
      Format("JOBOBJETO: o objeto %d do job %d é o da aplicação, e passa a ter a classe %s e a ordem %d; o "
             "registro (%d, %d) tinha %s.",
             chave.second, chave.first, classe, ordem, chave.first, chave.second, Join(era, " e ")));
}

}  // namespace

// Each source is a count, and so one row whatever the table holds: the merge matches on the key alone.
void RegistrarJobCotacoes(TnDMConvBase& dm) {
  constexpr std::string_view job =
      "MERGE INTO JOBCADASTRO JC USING (SELECT COUNT(CODIGOJOB) AS CODIGOJOB FROM JOBCADASTRO) JC2 "
      "ON (JC.CODIGOJOB = %0:s) WHEN MATCHED THEN UPDATE SET JC.NOMEJOB = %1:s "
      "WHEN NOT MATCHED THEN INSERT (CODIGOJOB, NOMEJOB) VALUES (%0:s, %1:s)";
  constexpr std::string_view objeto =
      "MERGE INTO JOBOBJETO JO "
      "USING (SELECT COUNT(CODIGOJOB) AS CODIGOJOB, COUNT(CODIGOJOBOBJETO) AS CODIGOJOBOBJETO FROM JOBOBJETO) JO2 "
      "ON (JO.CODIGOJOB = %0:s AND JO.CODIGOJOBOBJETO = %1:s) "
      "WHEN MATCHED THEN UPDATE SET JO.NOMECLASSE = %2:s, JO.DESCRICAOOBJETO = %3:s, JO.ORDEMEXECUCAO = %4:s "
      "WHEN NOT MATCHED THEN INSERT (CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO) "
      "VALUES (%0:s, %1:s, %2:s, %3:s, %4:s)";
  // SQL Server refuses a merge without its semicolon, and Oracle one with it.
  const char* fim = PegarTipoCon() == TTipoCon::SQLServer ? ";" : "";

  dm.Reconectar(10, false);
  if (PegarTipoCon() == TTipoCon::PostgreSQL) return;
  AnunciarRegistroJob(dm, "Cotação de Moedas");
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo registros na tabela JOBCADASTRO... ");
    // Job 8 and its object are the application's: a name or description that the customer gave them goes, told.
    const TextoDoCodigo nome[]{{8, "Importação de Cotações"}};
    AtualizarTextosDosCodigos(dm, {"JOBCADASTRO", "CODIGOJOB", "NOMEJOB"}, nome);
    const TextoDoCodigo descricao[]{{{8, 2}, "Importar Cotação Site Banco Central do Brasil"}};
    AtualizarTextosDosCodigos(dm, {"JOBOBJETO", {"CODIGOJOB", "CODIGOJOBOBJETO"}, "DESCRICAOOBJETO"}, descricao);
    AvisarObjetoSubstituido({8, 2}, "TnZorDPImportarCotacaoSiteBCB", 2);
    dm.ExecutarSQL(FormatSQL(job, 8, "Importação de Cotações") + fim, {neKeyViolation});
    dm.IncProgresso("Inserindo registros na tabela JOBOBJETO... ");
    dm.ExecutarSQL(
        FormatSQL(objeto, 8, 2, "TnZorDPImportarCotacaoSiteBCB", "Importar Cotação Site Banco Central do Brasil", 2) +
            fim,
        {neKeyViolation});
  });
}
