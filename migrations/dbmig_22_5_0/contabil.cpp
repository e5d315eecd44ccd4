/*
 * Adds a column to LCTOINV and rebuilds one foreign key of CONCBANCLCTOBANC, each as a separate
 * step on the data module it receives.
 */
#include "passos.h"

void CriarCampoIDJYXLCTOINV(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOINV...");
  dm.CriarCampo("LCTOINV", "IDJYX", Integer, {.position = 21});
}

void RecriarFKCONCBANCLCTOBANC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando Constraint FKCONCBANCLCTOBANC da Tabela CONCBANCLCTOBANC...");
  // The old constraint has to go first, because the new one takes the same name on the same table.
  dm.DeletarCONSTRAINTS("CONCBANCLCTOBANC", "FKCONCBANCLCTOBANC");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Constraint FKCONCBANCLCTOBANC da Tabela CONCBANCLCTOBANC...");
  CriarChaveEstrangeira(dm, "CONCBANCLCTOBANC", "FKCONCBANCLCTOBANC",
                        "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC", "CONCBANCLCTO",
                        {.onDelete = Cascade, .onUpdate = Cascade});
}
