/*
 * Applies four independent table changes, each through the connection object it is handed:
 * reconnect, report progress, then change. The first two return at once unless the server is
 * PostgreSQL, before they touch the connection or the progress count.
 */
#include "passos.h"

void DesabilitarTriggerFUNCPERCALCULOBD(TnDMConvBase& dm) {
  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  dm.Reconectar(10, false);
  dm.IncProgresso("Desabilitando trigger FUNCPERCALCULOBD...");
  ExecutarEmTransacao(dm, "ALTER TABLE FUNCPERCALCULO DISABLE TRIGGER FUNCPERCALCULOBD");
}

void RemoverEstruturaHistorico(TnDMConvBase& dm) {
  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo estrutura de histórico");
  dm.DesfazerEstruturaHistoricoRestante();
}

void RetirarNotNullDIRETORIOCFGAUTOMGUIAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo NOT NULL do Campo DIRETORIO na Tabela CFGAUTOMGUIAS...");
  dm.MudarNotNullCampo("CFGAUTOMGUIAS", "DIRETORIO", {.allowNull = true});
}

void CriarCamposTERCEIROBANCO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo ATIVORET na Tabela TERCEIROBANCO...");
  // The fill has no WHERE clause, so when it runs it sets ATIVORET to '0' in every row;
  // MATRICULAESOCIAL below gets no fill.
  dm.CriarCampo("TERCEIROBANCO", "ATIVORET", Char(1),
                {.position = 11, .fill = "UPDATE TERCEIROBANCO SET ATIVORET = '0'"});
  dm.IncProgresso("Criando campo MATRICULAESOCIAL na tabela TERCEIROBANCO");
  dm.CriarCampo("TERCEIROBANCO", "MATRICULAESOCIAL", Varchar(30), {.position = 12});
}
