#include "passos.h"

void CriarCampoBloqueioESocial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo BLOQUEIOESOCIAL na tabela ESOCIALCFG...");
  dm.CriarCampo("ESOCIALCFG", "BLOQUEIOESOCIAL", Char(1),
                {.position = 36,
                 .notNull = true,
                 .fill = "update ESOCIALCFG set BLOQUEIOESOCIAL = '1' where BLOQUEIOESOCIAL is null"});
  dm.IncProgresso("Atualizando valor do campo BLOQUEIOESOCIAL da tabela ESOCIALCFG...");
  ExecutarEmTransacao(
      dm,
      "UPDATE ESOCIALCFG SET BLOQUEIOESOCIAL = '2' WHERE CODIGOEMPRESA IN ("
      "SELECT H.CODIGOEMPRESA FROM HISTORICOEMPRESA H JOIN ESOCIALCFG E ON E.CODIGOEMPRESA = H.CODIGOEMPRESA "
      "WHERE H.CODIGOESTAB = 1 AND H.TIPOEVENTO IN (3,4,5,6,7,8,9) AND H.DATAEVENTO IS NOT NULL)",
      {neKeyViolation});
}

void RefazerChavesRefeicaoETransporte(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando FK estrangeira FKREFEICAOQTDEDETREFEICAOQTDE na tabela REFEICAOQTDEDET...");
  dm.DeletarCONSTRAINTS("REFEICAOQTDEDET", "FKREFEICAOQTDEDETREFEICAOQTDE");
  dm.IncProgresso("Criando FK estrangeira FKREFEICAOQTDEDETREFEICAOQTDE na tabela REFEICAOQTDEDET...");
  CriarChaveEstrangeira(dm, "REFEICAOQTDEDET", "FKREFEICAOQTDEDETREFEICAOQTDE",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO", "REFEICAOQTDE",
                        {.onDelete = Cascade});
  dm.IncProgresso("Deletando FK FKVALORLINTRANSPLINHATRANSP na tabela VALORLINTRANSP...");
  dm.DeletarCONSTRAINTS("VALORLINTRANSP", "FKVALORLINTRANSPLINHATRANSP");
  dm.IncProgresso("Criando FK FKVALORLINTRANSPLINHATRANSP na tabela VALORLINTRANSP...");
  CriarChaveEstrangeira(dm, "VALORLINTRANSP", "FKVALORLINTRANSPLINHATRANSP", "CODIGOLINHAVT", "LINHATRANSP",
                        {.onDelete = Cascade});
}
