#include "passos.h"

void InserirPrecedenciaProcessoTrabalhista(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro S-2500 e S-2501 na tabela ESOCIALPRECED...");
  EmTransacao(dm, [&] {
    dm.ExecutarSQL(
        MontarInsert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS", {1, "S-2500", 47, 1}),
        {neKeyViolation});
    dm.ExecutarSQL(
        MontarInsert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS", {1, "S-2501", 48, 1}),
        {neKeyViolation});
  });
}

void CriarTabelaDadosS2500(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSS2500...");
  CriarTabela(dm, "ESOCIALDADOSS2500", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, NRPROCTRAB, CPFTRAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"NRPROCTRAB", Varchar(20), NotNull},
                  {"CPFTRAB", Varchar(14), NotNull},
              });
  dm.IncProgresso("Criando FK FKESOCIALDADOSS2500TRANSACAO na tabela ESOCIALDADOSS2500...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSS2500", "FKESOCIALDADOSS2500TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void RecriarTabelaDadosS2501(TnDMConvBase& dm) {
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
      {"NRPROCTRAB", Varchar(20), NotNull},
      {"DATAPGTO", Date, NotNull},
  };

  dm.Reconectar(10, false);
  if (!TabelaRecriada(dm, "ESOCIALDADOSS2501", colunas)) {
    dm.IncProgresso("Excluir tabela ESOCIALDADOSS2501...");
    AvisarExclusao(dm, "ESOCIALDADOSS2501", "o evento S-2501 passa a ser guardado por data de pagamento");
    dm.DeletarTabela("ESOCIALDADOSS2501");
  }
  dm.IncProgresso("Criando tabela ESOCIALDADOSS2501...");
  CriarTabela(dm, "ESOCIALDADOSS2501", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, NRPROCTRAB, DATAPGTO", colunas);
  dm.IncProgresso("Criando FK FKESOCIALDADOSS2501TRANSACAO na tabela ESOCIALDADOSS2501...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSS2501", "FKESOCIALDADOSS2501TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarTabelasRetornoS5012(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALRET5012INFOCRDIA...");
  CriarTabela(dm, "ESOCIALRET5012INFOCRDIA", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"EVENTO", Varchar(30), NotNull},
                  {"SEQEVENTO", Integer, NotNull},
                  {"PERAPURDIA", Integer, NotNull},
                  {"CRDIA", Varchar(6), NotNull},
                  {"VRCRDIA", Numeric(14, 2), NotNull},
                  {"VRCRDIASUSP", Numeric(14, 2)},
              });
  dm.IncProgresso("Criando tabela ESOCIALRET5012INFOCRMEN...");
  CriarTabela(dm, "ESOCIALRET5012INFOCRMEN", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"EVENTO", Varchar(30), NotNull},
                  {"SEQEVENTO", Integer, NotNull},
                  {"CRMEN", Varchar(6), NotNull},
                  {"VRCRMEN", Numeric(14, 2), NotNull},
                  {"VRCRMENSUSP", Numeric(14, 2)},
              });
  dm.IncProgresso("Criando constraints FKESOCIALRET5012INFOCRDIA na tabela ESOCIALRET5012INFOCRDIA...");
  CriarChaveEstrangeira(dm, "ESOCIALRET5012INFOCRDIA", "FKESOCIALRET5012INFOCRDIA",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5012",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando constraints FKESOCIALRET5012INFOCRMEN na tabela ESOCIALRET5012INFOCRMEN...");
  CriarChaveEstrangeira(dm, "ESOCIALRET5012INFOCRMEN", "FKESOCIALRET5012INFOCRMEN",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", "ESOCIALEVENTORETORNO5012",
                        {.onDelete = Cascade});
}
