#include "frame/visao_funcionario.h"
#include "host/merge_upsert.h"
#include "host/notices.h"
#include "host/published_tables.h"
#include "passos.h"

namespace {

/// The ordinary periods of the last 36 months in whose month the fixed pay item `alias` was valid.
std::string PeriodosDeVigencia(std::string_view alias) {
  const TDate hoje = DataAtual();
  const TDate inicio = hoje.year() / hoje.month() / 1 - std::chrono::months{36};
  return Format(
      " where PC.CODIGOTIPOCALC = 1 and PC.COMPET >= %0:s "
      "and (%1:s.COMPETINICIAL <= PC.COMPET or %1:s.COMPETINICIAL is null) "
      "and (%1:s.COMPETFINAL >= PC.COMPET or %1:s.COMPETFINAL is null)",
      ValorParaSQL(inicio), alias);
}

std::string MergeEventosFixos() {
  TMergeUpsert merge;
  merge.getComum()
      .Tabela("HISTEVENTOFIXO")
      .AliasDestino("D")
      .Campos(
          "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO, ORIGEMDADO, "
          "CODIGOOUTEMP, CODIGOCENTROCUSTO, REFEREVENTO, CODIGOPROFTIPOAULA, CODIGOBENEF")
      .Origem(
          "select PC.CODIGOEMPRESA, PC.CODIGOPERCALCULO, EF.CODIGOFUNCCONTR, EF.CODIGOEVENTO, EF.REFEREVENTO, "
          "EF.VALOREVENTO, EF.CODIGOOUTEMP, EF.CODIGOCENTROCUSTO, EF.CODIGOPROFTIPOAULA, EF.CODIGOBENEF, EF.SEQ "
          "from PERIODOCALCULO PC "
          "join FUNCPERCALCULO FPC on FPC.CODIGOEMPRESA = PC.CODIGOEMPRESA "
          "and FPC.CODIGOPERCALCULO = PC.CODIGOPERCALCULO "
          "join EVENTOFIXO EF on EF.CODIGOEMPRESA = FPC.CODIGOEMPRESA and EF.CODIGOFUNCCONTR = FPC.CODIGOFUNCCONTR" +
          PeriodosDeVigencia("EF"));
  merge.getMerge()
      .AliasOrigem("O")
      .Condicao(
          "D.CODIGOEMPRESA = O.CODIGOEMPRESA and D.CODIGOPERCALCULO = O.CODIGOPERCALCULO "
          "and D.CODIGOFUNCCONTR = O.CODIGOFUNCCONTR and D.SEQ = O.SEQ")
      .Valores(
          "O.CODIGOEMPRESA, O.CODIGOPERCALCULO, O.CODIGOFUNCCONTR, O.SEQ, O.CODIGOEVENTO, O.VALOREVENTO, 1, "
          "O.CODIGOOUTEMP, O.CODIGOCENTROCUSTO, O.REFEREVENTO, O.CODIGOPROFTIPOAULA, O.CODIGOBENEF");
  merge.getUpsert().Chaves("CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ");
  return merge.toSQL();
}

std::string MergeEventosFixosPadrao() {
  TMergeUpsert merge;
  merge.getComum()
      .Tabela("HISTEVENTOFIXOPADRAO")
      .AliasDestino("D")
      .Campos("CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO")
      .Origem(
          "select CE.CODIGOEMPRESA, CE.CODIGOPERCALCULO, EFP.CODIGOEVENTO, EFP.REFEREVENTO, EFP.VALOREVENTO "
          "from CALCULOEVENTO CE "
          "join FUNCPERCALCULO FPC on FPC.CODIGOEMPRESA = CE.CODIGOEMPRESA "
          "and FPC.CODIGOPERCALCULO = CE.CODIGOPERCALCULO and FPC.CODIGOFUNCCONTR = CE.CODIGOFUNCCONTR "
          "join PERIODOCALCULO PC on PC.CODIGOEMPRESA = FPC.CODIGOEMPRESA "
          "and PC.CODIGOPERCALCULO = FPC.CODIGOPERCALCULO "
          "join EVENTOFIXOPADRAO EFP on EFP.CODIGOEVENTO = CE.CODIGOEVENTO" +
          PeriodosDeVigencia("EFP"));
  merge.getMerge()
      .AliasOrigem("O")
      .Condicao(
          "D.CODIGOEMPRESA = O.CODIGOEMPRESA and D.CODIGOPERCALCULO = O.CODIGOPERCALCULO "
          "and D.CODIGOEVENTO = O.CODIGOEVENTO")
      .Valores("O.CODIGOEMPRESA, O.CODIGOPERCALCULO, O.CODIGOEVENTO, O.REFEREVENTO, O.VALOREVENTO");
  merge.getUpsert().Chaves("CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO");
  return merge.toSQL();
}

std::string MergeEventosEmpresa() {
  TMergeUpsert merge;
  merge.getComum()
      .Tabela("HISTEVENTOEMPRESA")
      .AliasDestino("D")
      .Campos(
          "CODIGOEMPRESA, CODIGOPERCALCULO, SEQ, CODIGOEVENTO, REFEREVENTO, VALOREVENTO, CODIGOOUTEMP, "
          "CODIGOCENTROCUSTO, CODIGOPROFTIPOAULA")
      .Origem(
          "select EA.CODIGOEMPRESA, PC.CODIGOPERCALCULO, EA.SEQ, EA.CODIGOEVENTO, EA.VALOREVENTO, EA.CODIGOOUTEMP, "
          "EA.CODIGOCENTROCUSTO, EA.REFEREVENTO, EA.CODIGOPROFTIPOAULA "
          "from PERIODOCALCULO PC join EVENTOEMPRESA EA on EA.CODIGOEMPRESA = PC.CODIGOEMPRESA" +
          PeriodosDeVigencia("EA"));
  merge.getMerge()
      .AliasOrigem("O")
      .Condicao("D.CODIGOEMPRESA = O.CODIGOEMPRESA and D.SEQ = O.SEQ and D.CODIGOPERCALCULO = O.CODIGOPERCALCULO")
      .Valores(
          "O.CODIGOEMPRESA, O.CODIGOPERCALCULO, O.SEQ, O.CODIGOEVENTO, O.REFEREVENTO, O.VALOREVENTO, "
          "O.CODIGOOUTEMP, O.CODIGOCENTROCUSTO, O.CODIGOPROFTIPOAULA");
  merge.getUpsert().Chaves("CODIGOEMPRESA, SEQ, CODIGOPERCALCULO");
  return merge.toSQL();
}

}  // namespace

void CriarTabelaIntegracaoFinanceira(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INTEGRACAOFINANCEIRATARVENI...");
  CriarTabela(dm, "INTEGRACAOFINANCEIRATARVENI",
              "CODIGOPESSOA, CODIGOAGRUPAMENTOEVENTO, CODIGOEVENTO, CODIGOCONTAFINANCEIRA, CODIGOLOCALCONTABIL",
              {
                  {"CODIGOPESSOA", Integer, NotNull},
                  {"NOMEPESSOA", Varchar(100), NotNull},
                  {"CODIGOAGRUPAMENTOEVENTO", Integer, NotNull},
                  {"NOMEAGRUPAMENTOEVENTO", Varchar(100), NotNull},
                  {"CODIGOEVENTO", Smallint, NotNull},
                  {"NOMEEVENTO", Varchar(100), NotNull},
                  {"CODIGOCONTAFINANCEIRA", Integer, NotNull},
                  {"NOMECONTAFINANCEIRA", Varchar(100), NotNull},
                  {"CODIGOLOCALCONTABIL", Integer, NotNull},
                  {"NOMELOCALCONTABIL", Varchar(100), NotNull},
              });
  // The mapping is each company's own, and no list of it is to be had: it comes from the customer, or not at all.
  const auto linhas = LinhasSeHouver(TabelaPublicada::IntegracaoFinanceira);
  if (linhas.empty()) {
    Avisar(
        "INTEGRACAOFINANCEIRATARVENI ficou sem registros: o mapeamento da integração financeira não foi dado "
        "(integracao-financeira.tsv, com --tables).");
    return;
  }
  dm.IncProgresso("Inserindo Registros na Tabela INTEGRACAOFINANCEIRATARVENI...");
  EmTransacao(dm, [&] {
    for (const LinhaPublicada& linha : linhas) {
      const auto& campos = linha.fields;
      dm.ExecutarSQL(
          MontarInsert("INTEGRACAOFINANCEIRATARVENI",
                       "CODIGOPESSOA, NOMEPESSOA, CODIGOAGRUPAMENTOEVENTO, NOMEAGRUPAMENTOEVENTO, CODIGOEVENTO, "
                       "NOMEEVENTO, CODIGOCONTAFINANCEIRA, NOMECONTAFINANCEIRA, CODIGOLOCALCONTABIL, NOMELOCALCONTABIL",
                       {std::stoi(campos[0]), campos[1], std::stoi(campos[2]), campos[3], std::stoi(campos[4]),
                        campos[5], std::stoi(campos[6]), campos[7], std::stoi(campos[8]), campos[9]}),
          {neKeyViolation});
    }
  });
}

void RecriarVisaoFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando visão FUNCIONARIO...");
  dm.DeletarVisao("FUNCIONARIO");
  dm.IncProgresso("Criando visão FUNCIONARIO...");
  dm.CriarVisao("FUNCIONARIO", VisaoFuncionario_21_7_1().Select());
}

void CriarCampoMascaraClassificacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo MASCARACLASSIFNIVEL na tabela LAYOUTCUSTOINDFOLHA...");
  dm.CriarCampo("LAYOUTCUSTOINDFOLHA", "MASCARACLASSIFNIVEL", Varchar(30), {.position = 3});
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("atualizando MASCARACLASSIFNIVEL na tabela LAYOUTCUSTOINDFOLHA...");
    dm.ExecutarSQL(
        "UPDATE LAYOUTCUSTOINDFOLHA SET MASCARACLASSIFNIVEL = '99.999.999.999' WHERE MASCARACLASSIFNIVEL IS NULL",
        {neKeyViolation});
  });
}

void InserirMotivosReducaoTemporaria(TnDMConvBase& dm) {
  struct Motivo {
    int tipo;
    std::string_view descricao;
  };
  constexpr Motivo motivos[]{
      {7, "Convenção Coletiva com Acordo Redução Temporária"},
      {8, "Acordo Coletivo com Acordo Redução Temporária"},
      {9, "Lei com Acordo Redução Temporária"},
      {10, "Sentença Normativa com Acordo Redução Temporária"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Registro na tabela MOTIVO...");
  if (nDMSQLDataSet.PegarTemRegistro("MOTIVO", "CODIGOMOTIVO", "TIPOALTERACAO = 7")) return;
  EmTransacao(dm, [&] {
    for (const auto& [tipo, descricao] : motivos) {
      dm.ExecutarSQL(FormatSQL("INSERT INTO MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) "
                               "SELECT coalesce(MAX(CODIGOMOTIVO), 0) + 1, %s, %s FROM MOTIVO",
                               tipo, descricao),
                     {neKeyViolation});
    }
  });
}

void InserirHistoricoEventosFixos(TnDMConvBase& dm) {
  if (PegarTipoCon() == TTipoCon::PostgreSQL) return;
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Eventos Fixos");
  EmTransacao(nDMConexao, [] {
    ExecutarSQLDireto(MergeEventosFixos());
    ExecutarSQLDireto(MergeEventosFixosPadrao());
    ExecutarSQLDireto(MergeEventosEmpresa());
  });
}
