#include "passos.h"

void CriarCampoNomeArquivoImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo Campo NOMEARQIMPORTACAO na Tabela ESOCIALTRANSACAO...");
  dm.CriarCampo("ESOCIALTRANSACAO", "NOMEARQIMPORTACAO", Varchar(100), {.position = 29});
}

void AtualizarNaturezaMensalidadeSindical(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando tabela ESOCIALEVENTO...");
  ExecutarEmTransacao(
      dm,
      FormatSQL("UPDATE ESOCIALEVENTO SET NATUREZA = %s, DESCRICAO = %s WHERE CODIGOEVENTOESOCIAL = 9231",
                "Mensalidade sindical ou associativa",
                "Valor correspondente ao desconto referente a mensalidade sindical ou associativa do trabalhador"),
      {neKeyViolation});
}
