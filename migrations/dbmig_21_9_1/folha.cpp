/*
 * Payroll steps that add a column, reword a code's description, insert leave reasons and change a
 * field's type. Each reconnects before its work, and those that write rows directly do so inside
 * one transaction.
 */
#include "passos.h"

void CriarCamposTetoRemuneracao(TnDMConvBase& dm) {
  const auto criar = [&](std::string_view tabela, int posicao) {
    dm.IncProgresso(Format("Criando Campo TETOREMUN na Tabela %s...", tabela));
    // The column is mandatory, so the fill gives '0' to rows that hold null; for EVENTO it runs
    // "update EVENTO set TETOREMUN = '0' where TETOREMUN is null".
    dm.CriarCampo(tabela, "TETOREMUN", Char(1),
                  {.position = posicao,
                   .notNull = true,
                   .fill = Format("update %s set TETOREMUN = '0' where TETOREMUN is null", tabela)});
  };

  dm.Reconectar(10, false);
  criar("EVENTO", 64);
  criar("EVENTOHISTORICO", 29);
}

void AtualizarDescricaoNatureza9932(TnDMConvBase& dm) {
  // One list feeds both tables, whose column names differ, so code 9932 reads the same in each.
  const TextoDoCodigo natureza[]{
      {9932, "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho"}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando tabela ESOCIALEVENTO...");
    AtualizarTextosDosCodigos(dm, {"ESOCIALEVENTO", "CODIGOEVENTOESOCIAL", "DESCRICAO"}, natureza);
    dm.IncProgresso("Atualizando tabela ESOCIALEVENTODOMESTMEI...");
    AtualizarTextosDosCodigos(dm, {"ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI", "DESCRICAODOMESTMEI"},
                              natureza);
  });
}

void InserirMotivosAfastamento(TnDMConvBase& dm) {
  // Both reasons get the same start date, 1 January 2014.
  const auto inserir = [&](int codigo, std::string_view descricao) {
    dm.IncProgresso("Inserindo registro na tabela ESOCIALMOTIVOAFASTAMENTO...");
    dm.ExecutarSQL(
        MontarInsert("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO",
                     {codigo, descricao, 2014y / 1 / 1}),
        {neKeyViolation});
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    inserir(39, "Suspensão de pagamento de servidor público por não recadastramento");
    inserir(40, "Exercício em outro órgão de servidor ou empregado público cedido");
  });
}

void AlterarTipoDataHoraEtapa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The type becomes Timestamp so that the field can hold a time of day beside the date.
  dm.IncProgresso("Alterando Tipo de Dado do Campo DATAHORA na Tabela IMPDADOSESOCIALETAPA de DATE para DATETIME...");
  dm.MudarTipoCampo("IMPDADOSESOCIALETAPA", "DATAHORA", Timestamp);
}
