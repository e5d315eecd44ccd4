#include "frame/trigger_sequence.h"
#include "passos.h"

void CriarSequencesJobs(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando sequence GENJOBAGENDA...");
  dm.CriarGENERATOR("GENJOBAGENDA");
  dm.IncProgresso("Criando sequence GENJOBCONFIGURACAO...");
  dm.CriarGENERATOR("GENJOBCONFIGURACAO");
}

void CriarTriggersJobs(TnDMConvBase& dm) {
  dm.IncProgresso("Verificando tipo de conexão...");
  VerificarTipoConexao();
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando trigger JOBAGENDABI...");
  CriarTriggerDeSequence(dm,
                         {.tabela = "JOBAGENDA",
                          .chave = "CODIGOJOBAGENDA",
                          .sequence = "GENJOBAGENDA",
                          .colunas = "[CODIGOJOB], [DATAINICIAL], [DATAFINAL], [HORARIO], [PERIODICO], [REPETIRCADA], "
                                     "[PERIODICIDADE], [REPETIRSEMANA], [REPETIRMES], [STATUSWIZARD], [DIAINTEIRO], "
                                     "[REPETIRMINUTOS], [ACAOFERIADOFINALSEMANA]"});
  dm.IncProgresso("Criando trigger JOBCONFIGURACAOBI...");
  CriarTriggerDeSequence(dm, {.tabela = "JOBCONFIGURACAO",
                              .chave = "CODIGOJOBCFG",
                              .sequence = "GENJOBCONFIGURACAO",
                              .colunas = "[CODIGOJOB], [CODIGOJOBAGENDA], [NOME], [CODIGOGRUPOPROC], [CODIGOEMPRESA], "
                                         "[CODIGOESTAB], [STATUS], [XMLCONFIGURACAO], [DATAHORAPROXEXEC]"});
  EmTransacao(nDMConexao, [&] {
    dm.IncProgresso("Buscando dados para as sequences...");
    const auto proximaAgenda = nDMSQLDataSet.PegarProximoCodigo("JOBAGENDA", "CODIGOJOBAGENDA");
    const auto proximaConfiguracao = nDMSQLDataSet.PegarProximoCodigo("JOBCONFIGURACAO", "CODIGOJOBCFG");
    dm.IncProgresso("Atualizando sequence GENJOBAGENDA...");
    AtualizarSequence("GENJOBAGENDA", proximaAgenda);
    dm.IncProgresso("Atualizando sequence GENJOBCONFIGURACAO...");
    AtualizarSequence("GENJOBCONFIGURACAO", proximaConfiguracao);
  });
}

void CriarTabelaParametrosJob(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela JOBCONFIGURACAODETPARAM");
  CriarTabela(dm, "JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, PARAMETRO",
              {
                  {"CODIGOJOB", Integer, NotNull},
                  {"CODIGOJOBCFG", Integer, NotNull},
                  {"CODIGOJOBOBJETO", Integer, NotNull},
                  {"PARAMETRO", Varchar(255), NotNull},
                  {"VALOR", Varchar(255), NotNull},
              });
  dm.IncProgresso("Criando FKJOBCONFIGDETPARAM na tabela JOBCONFIGURACAODETPARAM");
  CriarChaveEstrangeira(dm, "JOBCONFIGURACAODETPARAM", "FKJOBCONFIGDETPARAM",
                        "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", "JOBCONFIGURACAODET",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}
