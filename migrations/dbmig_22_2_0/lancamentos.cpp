#include "passos.h"

void AumentarComplementoHistorico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando tamanho do campo COMPLHIST da tabela LCTOFISENT");
  dm.MudarTipoCampo("LCTOFISENT", "COMPLHIST", Varchar(2000));
  dm.IncProgresso("Atualizando tamanho do campo COMPLHIST da tabela LCTOFISSAI");
  dm.MudarTipoCampo("LCTOFISSAI", "COMPLHIST", Varchar(2000));
}

void CriarCamposIdJYXLancamentos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOCTB...");
  dm.CriarCampo("LCTOCTB", "IDJYX", Integer, {.position = 25});
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOCTBEXCLUIDO...");
  dm.CriarCampo("LCTOCTBEXCLUIDO", "IDJYX", Integer, {.position = 26});
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOCTBRECSAL...");
  dm.CriarCampo("LCTOCTBRECSAL", "IDJYX", Integer, {.position = 25});
}
