#include <algorithm>

#include "frame/apuracao_icms.h"
#include "frame/operacoes_fiscais.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

// The sub-assessments come back with a layout of their own, and the customer's settings do not go with them: the user
// is told how many rows each table had.
void RemoverTabelasSubApuracaoAM(TnDMConvBase& dm) {
  for (const char* tabela : {"DETALHESUBAPURACAOICMSAM", "CONFIGSUBAPURACAOICMSAMDET", "CONFIGSUBAPURACAOICMSAM"}) {
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Removendo Tabela %s...", tabela));
    if (!dm.TabelaCampoExiste(tabela)) continue;
    // Told before the table goes: a run cut short after it would find nothing left to tell.
    if (const RegistrosNomeados linhas = NomearRegistros(tabela); !linhas.linhas.Vazio()) {
      Avisar(
          Format("%s: a tabela das sub-apurações do ICMS/AM foi refeita com um novo leiaute, e as suas %d linha(s) "
                 "foram descartadas%s; cadastre de novo essas configurações.",
                 tabela, linhas.linhas.Quantidade(), linhas.Texto()));
    }
    dm.DeletarTabela(tabela);
  }
}

void CriarTabelasSubApuracaoAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONFIGSUBAPURACAOICMSAM...");
  CriarTabela(dm, "CONFIGSUBAPURACAOICMSAM",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, TIPOTABELASPED, CODIGOAJUSTE",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"TIPOTABELASPED", Varchar(20), NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"INDSUBAPURACAO", Integer, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCONFIGURADOREMPRESA...");
  CriarChaveEstrangeira(dm, "CONFIGSUBAPURACAOICMSAM", "FKCONFIGURADOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  dm.IncProgresso("Criando FK FKCONFIGURADORINDSUBAPURACAO...");
  dm.CriarCONSTRAINTS("CONFIGSUBAPURACAOICMSAM", "FKCONFIGURADORINDSUBAPURACAO", "INDSUBAPURACAO", "INDSUBAPURACAO",
                      "INDICADOR");

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONFIGSUBAPURACAOICMSAMDET...");
  CriarTabela(dm, "CONFIGSUBAPURACAOICMSAMDET",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, TIPOTABELASPED, CODIGOAJUSTE, "
              "CODIGOOPERACAOFIS1925, CODIGOAJUSTE1925",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"TIPOTABELASPED", Varchar(20), NotNull},
                  {"CODIGOOPERACAOFIS1925", Numeric(10), NotNull},
                  {"CODIGOAJUSTE1925", Varchar(20), NotNull},
                  {"TIPOTABELASPED1925", Varchar(20), NotNull},
                  {"ALIQUOTACONTRIBUICAO", Numeric(14, 2), NotNull},
                  {"CODIGOOPERACAOFIS1921", Numeric(10), NotNull},
                  {"CODIGOAJUSTE1921", Varchar(20), NotNull},
                  {"TIPOTABELASPED1921", Varchar(20), NotNull},
                  {"IMPOSTO1926", Integer, NotNull},
                  {"VARIACAO1926", Smallint, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCONFIGSUBAPUICMSAMDETESTAB...");
  CriarChaveEstrangeira(dm, "CONFIGSUBAPURACAOICMSAMDET", "FKCONFIGSUBAPUICMSAMDETESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "ESTAB");
  dm.IncProgresso("Criando FK FKCONFIGSUBAPUICMSAMDET...");
  CriarChaveEstrangeira(dm, "CONFIGSUBAPURACAOICMSAMDET", "FKCONFIGSUBAPUICMSAMDET",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, TIPOTABELASPED, CODIGOAJUSTE",
                        "CONFIGSUBAPURACAOICMSAM");
}

void CriarCamposTipoTabelaSpedINCENTIVOAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOTABELASPEDENTRADA na tabela INCENTIVOAM");
  dm.CriarCampo("INCENTIVOAM", "TIPOTABELASPEDENTRADA", Varchar(20), {.position = 12});
  dm.IncProgresso("Criando campo TIPOTABELASPEDSAIDA na tabela INCENTIVOAM");
  dm.CriarCampo("INCENTIVOAM", "TIPOTABELASPEDSAIDA", Varchar(20), {.position = 13});
}

// The lines came with 22.4.0 without accents and padded with blanks, and the sub-assessment lines with 22.5.0: each
// takes the text of the ledger. One that still reads as the application wrote it goes without a word; a text of the
// customer's goes too, and the notice keeps it.
void AtualizarDescricaoOperacoesFisAM(TnDMConvBase& dm) {
  constexpr std::string_view criadas[]{
      "Saidas com Debito do Imposto",
      "DIFA - Debito por Diferencial de Aliquota de Ativo Permanente",
      "DIFA - Debito por Diferencial de Aliquota de Material de Uso ou Consumo",
      "Outros Debitos",
      "Estorno de Creditos",
      "Total dos Debitos",
      "Entradas com Credito do Imposto",
      "Outros Creditos",
      "Estorno de Debitos",
      "Total dos Creditos",
      "ICMS A PAGAR NO PERiODO",
      "(-) SALDO CREDOR NO PERiODO",
      "(-) Saldo Credor do Periodo Anterior",
      "(-) Deducoes do Valor do Imposto Apurado",
      "ICMS A PAGAR",
      "Saldo Credor para Periodo Seguinte",
      "DIFA - Debito por Diferencial de Aliquota de Ativo Permanente",
      "DIFA - Debito por Diferencial de Aliquota de Material de Uso ou Consumo",
      "ICMS Substituicão Tributária",
      "Debitos Especiais",
  };
  const TextoDoCodigo demais[]{
      {130021, "Outros Débitos - Sub-Apuração"},
      {130022, "Estorno de Créditos - Sub-Apuração"},
      {130023, "Total dos Débitos - Sub-Apuração"},
      {130024, "Outros Créditos - Sub-Apuração"},
      {130025, "Estorno de Débitos - Sub-Apuração"},
      {130026, "Total dos Créditos - Sub-Apuração"},
      {130027, "ICMS A PAGAR NO PERÍODO - Sub-Apuração"},
      {130028, "(-) SALDO CREDOR NO PERÍODO - Sub-Apuração"},
      {130029, "(-) Saldo Credor do Período Anterior - Sub-Apuração"},
      {130030, "(-) Deduções do Valor do Imposto Apurado - Sub-Apuração"},
      {130031, "ICMS A PAGAR - Sub-Apuração"},
      {130032, "Saldo Credor para Período Seguinte - Sub-Apuração"},
      {130033, "Débitos Especiais - Sub-Apuração"},
      {130034, "Informações Adicionais - Valores Declaratórios - E115"},
      {130035, "Informações Adicionais da Sub-Apuração - Valores Declaratórios - 1925"},
  };

  std::vector<TextoDoCodigo> descricoes;
  int operacao = 130001;
  for (const LinhaApuracaoICMS& linha : LinhasApuracaoICMS()) {
    descricoes.push_back({operacao, linha.descricao, {criadas[operacao - 130001]}});
    ++operacao;
  }
  descricoes.insert(descricoes.end(), std::begin(demais), std::end(demais));

  // The operations as 22.4.0 and 22.5.0 created them, with the classification of their line of the assessment: one
  // that holds neither a text that the application gave it nor that classification is the customer's, which those
  // releases kept. One that holds the classification and the group but a text of its own is the application's, whose
  // text the customer changed: it keeps that text, told.
  std::vector<std::string> classificacoes;
  for (std::size_t i = 0; i < descricoes.size(); ++i) {
    const std::int64_t codigo = 130001 + static_cast<std::int64_t>(i);
    classificacoes.push_back(codigo == 130034   ? std::string("E115")
                             : codigo == 130035 ? std::string("1925")
                                                : (i < 9 ? "ICMS 0" : "ICMS ") + std::to_string(i + 1));
  }
  std::vector<OperacaoSemAjustes> criadasEmVersoesAnteriores;
  for (std::size_t i = 0; i < descricoes.size(); ++i) {
    criadasEmVersoesAnteriores.push_back({.code = 130001 + static_cast<std::int64_t>(i),
                                          .description = descricoes[i].texto,
                                          .group = 1301,
                                          .options = {.reference = classificacoes[i]},
                                          .otherDescriptions = descricoes[i].anteriores});
  }

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Operações Fiscais de Ajuste do ICMS - AM...");
  EmTransacao(dm, [&] {
    const std::vector<std::int64_t> doCliente =
        MantidasDoCliente(criadasEmVersoesAnteriores, "sem receber a descrição da versão");
    std::erase_if(descricoes, [&](const TextoDoCodigo& texto) {
      return std::ranges::find(doCliente, texto.codigo.Valores().front().AsInteger()) != doCliente.end();
    });
    AlterarDescricoesOperacaoFis(dm, descricoes, AutoriaTexto::Aplicacao);
  });
}
