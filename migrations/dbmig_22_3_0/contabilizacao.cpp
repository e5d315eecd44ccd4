#include "frame/layout_contabilizacao.h"
#include "passos.h"

void SubstituirLayoutContabilizacao(TnDMConvBase& dm) {
  constexpr std::string_view cabecalho =
      "EMPRESA|NOMERAZAO|ORIGEM|COLABORADOR|NOME|TERCEIRO|NOME|CODIGO OUTRA EMPRESA|RAZAO SOCIAL|LOCAL CONTÁBIL|"
      "EVENTO|DESCRIÇÃO|TIPO EVENTO|OUTRA EMPRESA|VALOR EVENTO|TAB CTB|TIPO TAB DÉBITO|CONTA DÉBITO|DESCRIÇÃO DÉBITO|"
      "VALOR. DÉBITO|TIPO TAB CRÉDITO|CONTA CRÉDITO|DESCRIÇÃO CRÉDITO|VALOR CRÉDITO|DIFERENÇA D/C|CENTRO CUSTO|"
      "VALOR CC DÉBITO|VALOR CC CRÉDITO|HIST DÉBITO|DESCRIÇÃO HISTÓRICO DÉBITO|HIST CRÉDITO|"
      "DESCRIÇÃO HISTÓRICO CRÉDITO|INFO ADIC.";
  constexpr std::string_view lancamento =
      "[CodigoEmpresa;1;4;~;0;0;;]|[RazaoSocialEmp;2;50;~;0;0;;]|[OrigemLancamento;2;50;~;0;0;;]|"
      "[CodigoFuncionario;1;6;~;0;0;;]|[NomeFuncionario;2;30; ;0;0;;]|[CodigoTerceiro;1;6;~;0;0;;]|"
      "[NomeTerceiro;2;30; ;0;0;;]|[CodigoOutraEmpLcto;1;6;~;0;0;;]|[RazaoSocialOutraEmpLcto;2;30; ;0;0;;]|"
      "[CodigoLocalCtb;1;2;~;0;0;0;]|[CodigoEvento;1;6; ;0;0;;]|[DescricaoEvento;2;30; ;0;0;;]|"
      "[TipoEvento;2;20;~;0;0;;]|[CodigoOutEmp;1;6;~;1;0;;]||[TabelaContabil;1;10; ;0;0;;]|"
      "[TabelaCtbDebito;2;20;~;1;0;;]|[ContaDebito;1;10; ;0;0;;]|[DescricaoContaDebito;2;20;~;0;0;;]|"
      "[ValorLctoDebito;5;10;2;,;~;0;0;;]|[TabelaCtbCredito;2;20;~;1;0;;]|[ContaCredito;1;10; ;0;0;;]|"
      "[DescricaoContaCredito;2;20;~;0;0;;]|[ValorLctoCredito;5;10;2;,;~;0;0;;]|0,00||||"
      "[CodigoHistDebito;1;4;~;1;0;~;]|[DescrHistDebito;2;50;~;0;0;~;]|[CodigoHistCredito;1;4;~;1;0;~;]|"
      "[DescrHistCredito;2;50;~;0;0;~;]|";
  constexpr std::string_view centroDeCusto =
      "[CodigoEmpresa;1;4;~;0;0;;]|[RazaoSocialEmp;2;50;~;0;0;;]|[OrigemLancamento;2;50;~;0;0;;]|"
      "[CodigoFuncionario;1;6;~;0;0;;]|[NomeFuncionario;2;30; ;0;0;;]|[CodigoTerceiro;1;6;~;0;0;;]|"
      "[NomeTerceiro;2;30; ;0;0;;]|[CodigoOutraEmpLcto;1;6;~;0;0;;]|[RazaoSocialOutraEmpLcto;2;30; ;0;0;;]|"
      "[CodigoLocalCtb;1;2;~;0;0;0;]|[CodigoEvento;1;6; ;0;0;;]|[DescricaoEvento;2;30; ;0;0;;]|"
      "[TipoEvento;2;20;~;0;0;;]|[CodigoOutEmp;1;6;~;1;0;;]||[TabelaContabil;1;10; ;0;0;;]|"
      "[TabelaCtbDebito;2;20;~;1;0;;]|[ContaDebito;1;10; ;0;0;;]|[DescricaoContaDebito;2;20;~;0;0;;]||"
      "[TabelaCtbCredito;2;20;~;1;0;;]|[ContaCredito;1;10; ;0;0;;]|[DescricaoContaCredito;2;20;~;0;0;;]|||"
      "[CodigoCentroCusto;1;10;~;1;0;;]|[ValorLctoCCDebito;5;10;2;,;~;1;0;;]|[ValorLctoCCCredito;5;10;2;,;~;1;0;;]|"
      "[CodigoHistDebito;1;4;~;1;0;~;]|[DescrHistDebito;2;50;~;0;0;~;]|[CodigoHistCredito;1;4;~;1;0;~;]|"
      "[DescrHistCredito;2;50;~;0;0;~;]|";

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Tabela de LAYOUTARQCONTABILIZACAO...");
  EmTransacao(dm, [&] {
    if (TemLayoutInterno()) {
      dm.ExecutarSQL(Format("DELETE FROM LAYOUTARQCONTABILIZACAO WHERE %s", condicaoLayoutInterno), {neKeyViolation});
    }
    if (!TemLayoutInterno()) InserirLayoutInterno(dm, {cabecalho, lancamento, centroDeCusto});
  });
}
