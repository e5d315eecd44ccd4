/*
 * Keeps the header, entry and cost-centre texts as compile-time constants and bundles them in one
 * object. InserirLayoutContabilizacao in folha.cpp writes that object to the database, and the
 * 22.3.0 conversion compares the stored columns with it. The comparison trims only the ends, so a
 * change to any character inside a text makes an untouched layout count as the customer's.
 */
#pragma once

// The built-in accounting layout -1 as this release writes it where the database lacks one. The next edition of the
// layout replaces it, and tells a text that the stored layout held otherwise.

#include "frame/layout_contabilizacao.h"

inline constexpr std::string_view cabecalhoLayoutInterno_22_2_1 =
    "EMPRESA|ORIGEM|COLABORADOR|NOME|LOCAL CONTÁBIL|EVENTO|DESCRIÇÃO|TIPO EVENTO|OUTRA EMPRESA|VALOR EVENTO|"
    "TAB CTB| TIPO TAB DEBITO|CONTA DEBITO|DESCRIÇAO DEBITO| VALOR. DEBITO| TIPO TAB CREDITO| CONTA CREDITO|"
    "DESCRICAO CREDITO| VALOR CREDITO| DIFERENCA D/C|CENTRO CUSTO|VALOR CC DEBITO|VALOR CC CREDITO|HIST DEBITO|"
    " DESCRICAO HISTORICO DEBITO|HIST CREDITO|DESCRICAO HISTORICO CREDITO|INFORMACOES ADICIONAIS";
// A bar separates columns and an empty field keeps its place: after the literal 0,00 come three
// blank columns before CodigoHistDebito.
inline constexpr std::string_view lancamentoLayoutInterno_22_2_1 =
    "[CodigoEmpresa;1;4;~;0;0;;]|[OrigemLancamento;2;50;~;0;0;;]|[CodigoFuncionario;1;6;~;0;0;;]|"
    "[NomeFuncionario;2;30; ;0;0;;]|[CodigoTerceiro;1;6;~;0;0;;]|[NomeTerceiro;2;30; ;0;0;;]|"
    "[CodigoOutraEmpLcto;1;6;~;0;0;;]|[RazaoSocialOutraEmpLcto;2;30; ;0;0;;]|[CodigoLocalCtb;1;2;~;0;0;0;]|"
    "[CodigoEvento;1;6; ;0;0;;]|[DescricaoEvento;2;30; ;0;0;;]|[TipoEvento;2;20;~;0;0;;]|"
    "[CodigoOutEmp;1;6;~;1;0;;]||[TabelaContabil;1;10; ;0;0;;]|[TabelaCtbDebito;2;20;~;1;0;;]|"
    "[ContaDebito;1;10; ;0;0;;]|[DescricaoContaDebito;2;20;~;0;0;;]|[ValorLctoDebito;5;10;2;,;~;0;0;;]|"
    "[TabelaCtbCredito;2;20;~;1;0;;]|[ContaCredito;1;10; ;0;0;;]|[DescricaoContaCredito;2;20;~;0;0;;]|"
    "[ValorLctoCredito;5;10;2;,;~;0;0;;]|0,00||||[CodigoHistDebito;1;4;~;1;0;~;]|[DescrHistDebito;2;50;~;0;0;~;]|"
    "[CodigoHistCredito;1;4;~;1;0;~;]|[DescrHistCredito;2;50;~;0;0;~;]|";
inline constexpr std::string_view centroDeCustoLayoutInterno_22_2_1 =
    "[CodigoEmpresa;1;4;~;0;0;;]|[OrigemLancamento;2;50;~;0;0;;]|[CodigoFuncionario;1;6;~;0;0;;]|"
    "[NomeFuncionario;2;30; ;0;0;;]|[CodigoTerceiro;1;6;~;0;0;;]|[NomeTerceiro;2;30; ;0;0;;]|"
    "[CodigoOutraEmpLcto;1;6;~;0;0;;]|[RazaoSocialOutraEmpLcto;2;30; ;0;0;;]||[CodigoEvento;1;6; ;0;0;;]|||"
    "[CodigoOutEmp;1;6;~;1;0;;]||||||||||||[CodigoCentroCusto;1;10;~;1;0;;]|[ValorLctoCCDebito;5;10;2;,;~;1;0;;]|"
    "[ValorLctoCCCredito;5;10;2;,;~;1;0;;]|||||";

// The order is header, entry, cost centre; all three constants have one type, so the compiler
// would not notice a swap.
inline constexpr TextosLayoutContabilizacao textosLayoutInterno_22_2_1{
    cabecalhoLayoutInterno_22_2_1, lancamentoLayoutInterno_22_2_1, centroDeCustoLayoutInterno_22_2_1};
