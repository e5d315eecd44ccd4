#include "frame/visao_funcionario.h"
#include "host/merge_upsert.h"
#include "host/new_codes.h"
#include "host/notices.h"
#include "host/published_tables.h"
#include "passos.h"

namespace {

/// Whether the fixed pay item `alias` was valid in the month of the period `periodo`.
std::string VigenteNoPeriodo(std::string_view alias, std::string_view periodo = "PC") {
  return Format(
      "(%0:s.COMPETINICIAL <= %1:s.COMPET or %0:s.COMPETINICIAL is null) "
      "and (%0:s.COMPETFINAL >= %1:s.COMPET or %0:s.COMPETFINAL is null)",
      alias, periodo);
}

/// The ordinary periods PC of the last 36 months.
std::string PeriodosRecentes() {
  const TDate hoje = DataAtual();
  const TDate inicio = hoje.year() / hoje.month() / 1 - std::chrono::months{36};
  return " where PC.CODIGOTIPOCALC = 1 and PC.COMPET >= " + ValorParaSQL(inicio);
}

/// The ordinary periods of the last 36 months in whose month the fixed pay item `alias` was valid.
std::string PeriodosDeVigencia(std::string_view alias) {
  return PeriodosRecentes() + " and " + VigenteNoPeriodo(alias);
}

/// A copy into a history table of the rows of a select that it lacks, by the key of the history.
struct Copia {
  const char* tabela;
  const char* campos;
  std::string origem;
  const char* condicao;
  const char* valores;
  const char* chaves;
  /// The source's tables and their primary keys, under which its joins give each key of the history once.
  std::vector<std::pair<const char*, const char*>> chavesDaOrigem;
  /// Where the rows of a key are to be chosen among, the copy that chooses each key's row through the keys above
  /// rather than numbering them all.
  std::string escolhendoPelasChaves;
};

/// Of several rows of the source with one key, the one with the least values goes in.
std::string Merge(const Copia& copia) {
  TMergeUpsert merge;
  merge.getComum().Tabela(copia.tabela).AliasDestino("D").Campos(copia.campos).Origem(copia.origem);
  merge.getMerge().AliasOrigem("O").Condicao(copia.condicao).Valores(copia.valores);
  merge.getUpsert().Chaves(copia.chaves);
  return merge.toSQL();
}

/// Where the source's tables have the keys under which it gives each key once, there is nothing to choose among the
/// rows of a key, and the same rows go in without numbering those of each key: Firebird 3 numbers them through a sort
/// of the whole source, which grew faster than the rows.
std::string Copiar(TnDMConvBase& dm, const Copia& copia) {
  if (copia.chavesDaOrigem.empty()) return Merge(copia);
  for (const auto& [tabela, chave] : copia.chavesDaOrigem) {
    if (!dm.PRIMARYKEYExiste(tabela, chave)) return Merge(copia);
  }
  if (!copia.escolhendoPelasChaves.empty()) return copia.escolhendoPelasChaves;
  return Format("insert into %0:s (%1:s) select %2:s from (%3:s) O where not exists (select 1 from %0:s D where %4:s)",
                copia.tabela, copia.campos, copia.valores, copia.origem, copia.condicao);
}

Copia EventosFixos() {
  return {
      .tabela = "HISTEVENTOFIXO",
      .campos =
          "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO, ORIGEMDADO, "
          "CODIGOOUTEMP, CODIGOCENTROCUSTO, REFEREVENTO, CODIGOPROFTIPOAULA, CODIGOBENEF",
      .origem =
          "select PC.CODIGOEMPRESA, PC.CODIGOPERCALCULO, EF.CODIGOFUNCCONTR, EF.CODIGOEVENTO, EF.REFEREVENTO, "
          "EF.VALOREVENTO, EF.CODIGOOUTEMP, EF.CODIGOCENTROCUSTO, EF.CODIGOPROFTIPOAULA, EF.CODIGOBENEF, EF.SEQ "
          "from PERIODOCALCULO PC "
          "join FUNCPERCALCULO FPC on FPC.CODIGOEMPRESA = PC.CODIGOEMPRESA "
          "and FPC.CODIGOPERCALCULO = PC.CODIGOPERCALCULO "
          "join EVENTOFIXO EF on EF.CODIGOEMPRESA = FPC.CODIGOEMPRESA and EF.CODIGOFUNCCONTR = FPC.CODIGOFUNCCONTR" +
          PeriodosDeVigencia("EF"),
      .condicao =
          "D.CODIGOEMPRESA = O.CODIGOEMPRESA and D.CODIGOPERCALCULO = O.CODIGOPERCALCULO "
          "and D.CODIGOFUNCCONTR = O.CODIGOFUNCCONTR and D.SEQ = O.SEQ",
      .valores =
          "O.CODIGOEMPRESA, O.CODIGOPERCALCULO, O.CODIGOFUNCCONTR, O.SEQ, O.CODIGOEVENTO, O.VALOREVENTO, 1, "
          "O.CODIGOOUTEMP, O.CODIGOCENTROCUSTO, O.REFEREVENTO, O.CODIGOPROFTIPOAULA, O.CODIGOBENEF",
      .chaves = "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ",
      .chavesDaOrigem = {{"PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO"},
                         {"FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR"},
                         {"EVENTOFIXO", "CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ"}},
  };
}

// Each employee's calculation of a pay item gives its standard value again: here the rows of a key are to be chosen
// among. Numbered, every calculation of every employee goes through one sort with each of its standard values, which
// grew faster than the rows. Under the keys of the periods and of the standard values, only the pay items of each
// period are sorted, each once, and each takes the first of its standard values valid then in the numbered copy's
// order (a null first), through the standard values' own key.
Copia EventosFixosPadrao() {
  return {
      .tabela = "HISTEVENTOFIXOPADRAO",
      .campos = "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO",
      .origem =
          "select CE.CODIGOEMPRESA, CE.CODIGOPERCALCULO, EFP.CODIGOEVENTO, EFP.REFEREVENTO, EFP.VALOREVENTO "
          "from CALCULOEVENTO CE "
          "join FUNCPERCALCULO FPC on FPC.CODIGOEMPRESA = CE.CODIGOEMPRESA "
          "and FPC.CODIGOPERCALCULO = CE.CODIGOPERCALCULO and FPC.CODIGOFUNCCONTR = CE.CODIGOFUNCCONTR "
          "join PERIODOCALCULO PC on PC.CODIGOEMPRESA = FPC.CODIGOEMPRESA "
          "and PC.CODIGOPERCALCULO = FPC.CODIGOPERCALCULO "
          "join EVENTOFIXOPADRAO EFP on EFP.CODIGOEVENTO = CE.CODIGOEVENTO" +
          PeriodosDeVigencia("EFP"),
      .condicao =
          "D.CODIGOEMPRESA = O.CODIGOEMPRESA and D.CODIGOPERCALCULO = O.CODIGOPERCALCULO "
          "and D.CODIGOEVENTO = O.CODIGOEVENTO",
      .valores = "O.CODIGOEMPRESA, O.CODIGOPERCALCULO, O.CODIGOEVENTO, O.REFEREVENTO, O.VALOREVENTO",
      .chaves = "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO",
      .chavesDaOrigem = {{"PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO"},
                         {"EVENTOFIXOPADRAO", "CODIGOEVENTO, SEQ"}},
      .escolhendoPelasChaves =
          "insert into HISTEVENTOFIXOPADRAO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO) "
          "select K.CODIGOEMPRESA, K.CODIGOPERCALCULO, K.CODIGOEVENTO, EFP.REFEREVENTO, EFP.VALOREVENTO "
          "from (select distinct CE.CODIGOEMPRESA, CE.CODIGOPERCALCULO, CE.CODIGOEVENTO, PC.COMPET "
          "from CALCULOEVENTO CE "
          "join FUNCPERCALCULO FPC on FPC.CODIGOEMPRESA = CE.CODIGOEMPRESA "
          "and FPC.CODIGOPERCALCULO = CE.CODIGOPERCALCULO and FPC.CODIGOFUNCCONTR = CE.CODIGOFUNCCONTR "
          "join PERIODOCALCULO PC on PC.CODIGOEMPRESA = FPC.CODIGOEMPRESA "
          "and PC.CODIGOPERCALCULO = FPC.CODIGOPERCALCULO" +
          PeriodosRecentes() +
          ") K join EVENTOFIXOPADRAO EFP on EFP.CODIGOEVENTO = K.CODIGOEVENTO "
          "and EFP.SEQ = (select E.SEQ from EVENTOFIXOPADRAO E where E.CODIGOEVENTO = K.CODIGOEVENTO and " +
          VigenteNoPeriodo("E", "K") +
          " order by E.REFEREVENTO, E.VALOREVENTO, E.SEQ offset 0 rows fetch next 1 rows only) "
          "where not exists (select 1 from HISTEVENTOFIXOPADRAO D where D.CODIGOEMPRESA = K.CODIGOEMPRESA "
          "and D.CODIGOPERCALCULO = K.CODIGOPERCALCULO and D.CODIGOEVENTO = K.CODIGOEVENTO)",
  };
}

Copia EventosEmpresa() {
  return {
      .tabela = "HISTEVENTOEMPRESA",
      .campos =
          "CODIGOEMPRESA, CODIGOPERCALCULO, SEQ, CODIGOEVENTO, REFEREVENTO, VALOREVENTO, CODIGOOUTEMP, "
          "CODIGOCENTROCUSTO, CODIGOPROFTIPOAULA",
      .origem =
          "select EA.CODIGOEMPRESA, PC.CODIGOPERCALCULO, EA.SEQ, EA.CODIGOEVENTO, EA.VALOREVENTO, EA.CODIGOOUTEMP, "
          "EA.CODIGOCENTROCUSTO, EA.REFEREVENTO, EA.CODIGOPROFTIPOAULA "
          "from PERIODOCALCULO PC join EVENTOEMPRESA EA on EA.CODIGOEMPRESA = PC.CODIGOEMPRESA" +
          PeriodosDeVigencia("EA"),
      .condicao = "D.CODIGOEMPRESA = O.CODIGOEMPRESA and D.SEQ = O.SEQ and D.CODIGOPERCALCULO = O.CODIGOPERCALCULO",
      .valores =
          "O.CODIGOEMPRESA, O.CODIGOPERCALCULO, O.SEQ, O.CODIGOEVENTO, O.REFEREVENTO, O.VALOREVENTO, "
          "O.CODIGOOUTEMP, O.CODIGOCENTROCUSTO, O.CODIGOPROFTIPOAULA",
      .chaves = "CODIGOEMPRESA, SEQ, CODIGOPERCALCULO",
      .chavesDaOrigem = {{"PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO"},
                         {"EVENTOEMPRESA", "CODIGOEMPRESA, SEQ"}},
  };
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
        "INTEGRACAOFINANCEIRATARVENI: a tabela ficou sem registros, porque o mapeamento da integração financeira "
        "não foi dado (integracao-financeira.tsv, com --tables).");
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
  ConferirCodigosSeguintes(dm, "MOTIVO", "CODIGOMOTIVO", std::ssize(motivos), "motivo(s) de alteração");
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
  std::vector<std::string> copias;
  for (const Copia& copia : {EventosFixos(), EventosFixosPadrao(), EventosEmpresa()})
    copias.push_back(Copiar(dm, copia));
  EmTransacao(nDMConexao, [&] {
    for (const std::string& copia : copias) ExecutarSQLDireto(copia);
  });
}
