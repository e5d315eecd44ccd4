#include "passos.h"

void CriarTabelaUTILITARIOTRANSMISSAOEVENTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela UTILITARIOTRANSMISSAOEVENTO...");
  CriarTabela(dm, "UTILITARIOTRANSMISSAOEVENTO", "CODIGOUTILITARIO",
              {
                  {"CODIGOUTILITARIO", Integer, NotNull},
                  {"NOMEUTILITARIO", Varchar(100), NotNull},
                  {"TEMPOESPERA", Integer, NotNull},
              });
}

void CriarTabelaLOGMONITORTRANSMISSAOEVENTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LOGMONITORTRANSMISSAOEVENTO...");
  CriarTabela(dm, "LOGMONITORTRANSMISSAOEVENTO", "CODIGOEMPRESA, ESCRITURACAO, CODIGOUTILITARIO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"ESCRITURACAO", Smallint, NotNull},
                  {"CODIGOUTILITARIO", Integer, NotNull},
                  {"STATUS", Smallint, NotNull},
                  {"DATAHORA", Timestamp, NotNull},
                  {"MENSAGEM", Varchar(250)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKLOGMONITORUTILITRANSEVENTO...");
  CriarChaveEstrangeira(dm, "LOGMONITORTRANSMISSAOEVENTO", "FKLOGMONITORUTILITRANSEVENTO", "CODIGOUTILITARIO",
                        "UTILITARIOTRANSMISSAOEVENTO", {.onDelete = Restrict, .onUpdate = Restrict});
}

void InserirRegistrosUTILITARIOTRANSMISSAOEVENTO(TnDMConvBase& dm) {
  struct Utilitario {
    int codigo;
    std::string_view nome;
    int tempoEspera;
  };
  constexpr Utilitario utilitarios[]{
      {0, "Nenhum", 1},
      {1, "Serviço Monitor Transmissão Eventos", 1},
      {2, "Serviço Saneamento Pré-dados", 2},
      {3, "Serviço Geração Eventos Pré-dados", 2},
      {4, "Serviço Geração Automática Eventos", 240},
      {5, "Agendar Transações Sob Demanda", 1},
      {6, "Serviço Geração XMLs", 1},
      {7, "Serviço Envio Lotes", 1},
      {8, "Serviço Consulta Lotes", 1},
      {9, "Serviço Ajustes Automáticos", 60},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros na tabela UTILITARIOTRANSMISSAOEVENTO...");
  if (nDMSQLDataSet.PegarTemRegistro("UTILITARIOTRANSMISSAOEVENTO", "CODIGOUTILITARIO")) return;
  TConvBlockCommand lote;
  EmTransacao(dm, [&] {
    for (const auto& [codigo, nome, tempoEspera] : utilitarios) {
      lote.AddCommand(MontarInsert("UTILITARIOTRANSMISSAOEVENTO", "CODIGOUTILITARIO, NOMEUTILITARIO, TEMPOESPERA",
                                   {codigo, nome, tempoEspera}));
    }
    lote.ExecutarCommands();
  });
}

void CriarCampoNUMTENTAENVIOCONSULTALOTE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo NUMTENTAENVIOCONSULTALOTE na Tabela ESOCIALTRANSACAO...");
  dm.CriarCampo("ESOCIALTRANSACAO", "NUMTENTAENVIOCONSULTALOTE", Integer, {.position = 31});
}

void CriarTabelaESOCIALCFGSERVICO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALCFGSERVICO...");
  CriarTabela(dm, "ESOCIALCFGSERVICO", "CODIGOESOCIALCFGSERVICO",
              {
                  {"CODIGOESOCIALCFGSERVICO", Smallint, NotNull},
                  {"ATIVO", Char(1), NotNull},
                  {"TIPOEXECUCAO", Smallint, NotNull},
                  {"NUMEROTHREADS", Integer, NotNull},
                  {"GRAVARLOGDETALHE", Char(1), NotNull},
              });
  dm.IncProgresso("Inserindo registro na tabela ESOCIALCFGSERVICO...");
  ExecutarEmTransacao(
      dm,
      MontarInsert("ESOCIALCFGSERVICO", "CODIGOESOCIALCFGSERVICO, ATIVO, TIPOEXECUCAO, NUMEROTHREADS, GRAVARLOGDETALHE",
                   {1, "1", 1, 10, "0"}),
      {neKeyViolation});
}

void CriarCampoUSARMONITORTRANSMISSAOEVENTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo USARMONITORTRANSMISSAOEVENTO na Tabela OPCAOSISTEMA...");
  dm.CriarCampo("OPCAOSISTEMA", "USARMONITORTRANSMISSAOEVENTO", Char(1),
                {.position = 109,
                 .notNull = true,
                 .fill = "update OPCAOSISTEMA set USARMONITORTRANSMISSAOEVENTO = '0' where "
                         "USARMONITORTRANSMISSAOEVENTO is null"});
}

// The log lines of another layout go with their table, told. A table of this layout is a run's of this release, and
// keeps the lines that the utilities wrote since.
void RecriarTabelaLOGMONITORTRANSMISSAOEVEDET(TnDMConvBase& dm) {
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},   {"ESCRITURACAO", Smallint, NotNull},
      {"CODIGOUTILITARIO", Integer, NotNull}, {"SEQ", Integer, NotNull},
      {"DATAHORA", Timestamp, NotNull},       {"MENSAGEM", Varchar(500)},
  };

  dm.Reconectar(10, false);
  if (!TabelaRecriada(dm, "LOGMONITORTRANSMISSAOEVEDET", colunas)) {
    dm.IncProgresso("Removendo Tabela LOGMONITORTRANSMISSAOEVEDET...");
    AvisarExclusao(dm, "LOGMONITORTRANSMISSAOEVEDET",
                   "o log do monitor de transmissão de eventos passa a ter um novo leiaute");
    dm.DeletarTabela("LOGMONITORTRANSMISSAOEVEDET");
  }
  dm.IncProgresso("Criando tabela LOGMONITORTRANSMISSAOEVEDET...");
  CriarTabela(dm, "LOGMONITORTRANSMISSAOEVEDET", "CODIGOEMPRESA, ESCRITURACAO, CODIGOUTILITARIO, SEQ", colunas);
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKLOGMONITORTRANSMISSAOEVEDET...");
  CriarChaveEstrangeira(dm, "LOGMONITORTRANSMISSAOEVEDET", "FKLOGMONITORTRANSMISSAOEVEDET", "CODIGOUTILITARIO",
                        "UTILITARIOTRANSMISSAOEVENTO", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando Generator GEN_LOGMONITORTRANSMISSAOEVE...");
  dm.CriarGENERATOR("GEN_LOGMONITORTRANSMISSAOEVE");
}

void RecriarFKPROCESSOJUDADMINDICSUSP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Recriando FKPROCESSOJUDADMINDICSUSP na tabela PROCESSOJUDADMINDICSUSP...");
  dm.DeletarCONSTRAINTS("PROCESSOJUDADMINDICSUSP", "FKPROCESSOJUDADMINDICSUSP");
  CriarChaveEstrangeira(dm, "PROCESSOJUDADMINDICSUSP", "FKPROCESSOJUDADMINDICSUSP",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM", "PROCESSOJUDADM", {.onDelete = Cascade});
}
