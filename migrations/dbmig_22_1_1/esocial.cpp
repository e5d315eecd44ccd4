#include "host/notices.h"
#include "passos.h"

void CriarCampoNomeArquivoImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo Campo NOMEARQIMPORTACAO na Tabela ESOCIALTRANSACAO...");
  dm.CriarCampo("ESOCIALTRANSACAO", "NOMEARQIMPORTACAO", Varchar(100), {.position = 29});
}

// The nature of pay item 9231 is the union dues of the official table, whatever it held: the user is told what it held,
// so that a text of their own can be carried to a pay item of theirs.
void AtualizarNaturezaMensalidadeSindical(TnDMConvBase& dm) {
  constexpr std::string_view natureza = "Mensalidade sindical ou associativa";
  constexpr std::string_view descricao =
      "Valor correspondente ao desconto referente a mensalidade sindical ou associativa do trabalhador";
  std::string antes;
  for (const Registro& evento :
       ExecutarSQL("select NATUREZA, DESCRICAO from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 9231")) {
    const std::string naturezaAntes = Trim(evento["NATUREZA"].AsString());
    const std::string descricaoAntes = Trim(evento["DESCRICAO"].AsString());
    if (naturezaAntes != natureza || (!descricaoAntes.empty() && descricaoAntes != descricao))
      antes = Format("natureza \"%s\", descrição \"%s\"", naturezaAntes, descricaoAntes);
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando tabela ESOCIALEVENTO...");
  ExecutarEmTransacao(
      dm,
      FormatSQL("UPDATE ESOCIALEVENTO SET NATUREZA = %s, DESCRICAO = %s WHERE CODIGOEVENTOESOCIAL = 9231", natureza,
                descricao),
      {neKeyViolation});
  if (!antes.empty()) {
    Avisar(
        Format("ESOCIALEVENTO: a natureza de rubrica 9231 passou a ser \"%s\", como na tabela do eSocial; antes era "
               "%s.",
               natureza, antes));
  }
}
