/*
 * Adds two fiscal operations with their place in the Simples ordering, and new columns to three
 * tables. An operation is created in one step and ordered in a later one, through a helper that
 * both operations share. Operation 70100 also moves two existing operations to new classifications
 * within its own transaction.
 */
#include "host/code_texts.h"
#include "passos.h"

namespace {

// Gives an operation its place in the SSIMPLESvVERSAO2016 list, dated 1 January 2016. The
// operation must already have been created by its own step.
void OrdenarNoSimples(TnDMConvBase& dm, int operacao, int ordem) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso(Format("Criando ordem para operação fiscal %d...", operacao));
    CriarOperacaoFisOrdem(dm, operacao, 2016y / 1 / 1, "SSIMPLESvVERSAO2016", ordem);
  });
}

}  // namespace

void CriarOperacao70076(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso(
        "Criando Operacao Fiscal 70076 - Revenda de Mercadoria com Tributação Monofásica PIS e COFINS e Isenção de ICMS...");
    CriarOperacaoFis(dm, 70076, "Revenda de Mercadoria com Tributação Monofásica PIS e COFINS e Isenção de ICMS.", 27,
                     {.lancaCfop = true, .reference = "1.05.02"});
  });
}

void OrdenarOperacao70076(TnDMConvBase& dm) { OrdenarNoSimples(dm, 70076, 180); }

void CriarCampoGeraRetidos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo GERARETIDOS na tabela CFOPPERDCOMP...");
  // The column is mandatory, so rows that already exist need a value: the fill gives '0' to those
  // where it is null.
  dm.CriarCampo(
      "CFOPPERDCOMP", "GERARETIDOS", Char(1),
      {.position = 7, .notNull = true, .fill = "update CFOPPERDCOMP set GERARETIDOS = '0' where GERARETIDOS is null"});
}

void CriarCampoFormaGeracaoPlanoConta(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FORMAGERACAOPLANOCONTA na tabela OPCAOSPEDCTBDET...");
  // Existing rows receive 2 through the fill, since the column does not accept null.
  dm.CriarCampo("OPCAOSPEDCTBDET", "FORMAGERACAOPLANOCONTA", Smallint,
                {.position = 7,
                 .notNull = true,
                 .fill = "update OPCAOSPEDCTBDET set FORMAGERACAOPLANOCONTA = 2 where FORMAGERACAOPLANOCONTA is null"});
}

void CriarOperacao70100(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The new operation takes 3.03.06 while 2659 and 2679 take 3.03.07 and 3.03.08. One transaction
  // covers all three, so the list is not left half renumbered if a statement fails.
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operacao Fiscal 70100 - Comunicação com Imunidade do ICMS...");
    CriarOperacaoFis(dm, 70100, "Comunicação com Imunidade do ICMS.", 27, {.lancaCfop = true, .reference = "3.03.06"});
    // The items of the official list that the operations stand for: a classification they held otherwise is told.
    dm.IncProgresso("Alterando classificação da operação fiscal 2659...");
    const TextoDoCodigo de2659{2659, "3.03.07"};
    // The span views the local constant as a list of one, so that constant must stay alive until
    // the call returns.
    AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"}, std::span(&de2659, 1));
    dm.IncProgresso("Alterando classificação da operação fiscal 2679...");
    const TextoDoCodigo de2679{2679, "3.03.08"};
    AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"}, std::span(&de2679, 1));
  });
}

void OrdenarOperacao70100(TnDMConvBase& dm) { OrdenarNoSimples(dm, 70100, 1330); }

void CriarCamposAuditorCaracteristicas(TnDMConvBase& dm) {
  // The columns are added in ascending position, 3 to 5, so that each lands right after the one
  // before it.
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOIMPOSTO na tabela AUDITORCARACPRODUTO...");
  dm.CriarCampo("AUDITORCARACPRODUTO", "TIPOIMPOSTO", Varchar(500), {.position = 3});
  dm.IncProgresso("Criando campo SIGLAESTADOORIGEM na tabela AUDITORCARACPRODUTO...");
  dm.CriarCampo("AUDITORCARACPRODUTO", "SIGLAESTADOORIGEM", Varchar(500), {.position = 4});
  dm.IncProgresso("Criando campo SIGLAESTADODESTINO na tabela AUDITORCARACPRODUTO...");
  dm.CriarCampo("AUDITORCARACPRODUTO", "SIGLAESTADODESTINO", Varchar(500), {.position = 5});
}
