/*
 * Builds the ICMS assessment for the state code "AC": five tables with their foreign keys, then
 * the operation group, the tax group, the operations and the taxes. The table steps leave the
 * layout to shared helpers and pass only what differs for this state. The insert steps are tied
 * together by two literals, operation group 1201 and tax group "2.24", which have to stay equal
 * across the functions. Each insert step does its writing inside EmTransacao.
 */
#include "frame/apuracao_icms.h"
#include "frame/impostos.h"
#include "passos.h"

void CriarTabelaOPCAOICMSAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela OPCAOICMSAC");
  CriarTabelaOpcaoICMS(dm, "AC", {.apura = Char(1), .comPorteEmpresa = true});
  // The connection is renewed between the table and its keys here and in
  // CriarTabelaOUTRAOPERACAOICMSAC; the other three table steps go straight on to the keys.
  dm.Reconectar(10, false);
  CriarChavesOpcaoICMS(dm, "AC", "Criando FK %s");
}

void CriarTabelaOUTRAOPERACAOICMSAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela OUTRAOPERACAOICMSAC...");
  CriarTabelaOutraOperacaoICMS(dm, "AC");
  dm.Reconectar(10, false);
  CriarChavesOutraOperacaoICMS(dm, "AC", "Criando FK %s...");
}

void CriarTabelaINFADICAPURACAOICMSAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela INFADICAPURACAOICMSAC");
  CriarTabelaInfAdicICMS(dm, "AC");
  CriarChavesInfAdicICMS(dm, "AC", "Criando chave estrangeira %s");
}

void CriarTabelaTOTALICMSAC(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela TOTALICMSAC...");
  dm.Reconectar(10, false);
  CriarTabelaTotalICMS(dm, "AC");
  // This text has two placeholders, the constraint and then the table, where the neighbouring
  // steps pass a text with one.
  CriarChavesTotalICMS(dm, "AC", "Criando Constraints %s Tabela %s...");
}

void CriarTabelaTOTALICMSACDEBESPECIAIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela TOTALICMSACDEBESPECIAIS...");
  // Release 22.8.1 drops the column INDSUBAPURACAO from this table, so code that runs after that
  // release cannot count on it.
  CriarTabelaDebitosEspeciaisICMS(dm, "AC", {.tipoTabelaSped = Varchar(10), .comSubApuracao = true});
  CriarChavesDebitosEspeciaisICMS(dm, "AC", "Criando FK %s");
}

void InserirGrupoOperacaoFisAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Grupo Operação Fiscal ICMS/AC... ");
  // Group 1201 is the number that both operation steps below pass on, so it has to be changed in
  // all three places.
  EmTransacao(dm, [&] { InserirGrupoOperacaoFis(dm, 1201, "ICMS/AC", "AC"); });
}

void InserirImpostoGrupoAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro na tabela IMPOSTOGRUPO...");
  EmTransacao(dm, [&] { InserirGrupoImposto(dm, "2.24", "ICMS - AC"); });
}

void InserirOperacoesFisAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo operações Fiscais ICMS/AC...");
  EmTransacao(dm, [&] { CriarOperacoesApuracaoICMS(dm, 120001, 1201); });
}

void InserirOperacaoFisE115AC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo operação Fiscal ICMS/AC...");
  // Code 120021 does not last: release 22.8.2 moves this operation to 120034, unless it finds that
  // the row under 120021 is the customer's.
  EmTransacao(dm, [&] { CriarOperacaoE115(dm, 120021, 1201); });
}

void InserirImpostosAC(TnDMConvBase& dm) {
  constexpr Imposto impostos[]{
      {1013, "ICMS GNRE Comunicação"},
      {1021, "ICMS GNRE Energia"},
      {1030, "ICMS GNRE Transporte"},
      {1045, "ICMS GNRE Combustíveis"},
      {1046, "ICMS GNRE Gás"},
      {1047, "ICMS GNRE Comércio Outros"},
      {1048, "ICMS GNRE Indústria Outros"},
      {1102, "ICMS GNRE EC/87 por Operação"},
      {1110, "ICMS GNRE EC/87 por Apuração"},
      {1221, "ICMS Produto Primário Agricultura"},
      {1222, "ICMS Produto Primário Pecuária"},
      {1223, "ICMS Produto Primário Extrativismo"},
      {1229, "ICMS Outros produtos primários"},
      {1320, "ICMS Produção de Energia Elétrica"},
      {1420, "ICMS Comércio Atacado"},
      {1430, "ICMS Comércio Varejo"},
      {1440, "ICMS Energia Elétrica Distribuição"},
      {1450, "ICMS Combustível e Lubrificantes Normal"},
      {1510, "ICMS Serviço de Transporte Cargas"},
      {1511, "ICMS Serviço de Transporte Passageiros"},
      {1512, "ICMS Serviço de Transporte Outros"},
      {1520, "ICMS Serviço de Comunicação"},
      {1610, "ICMS Importação"},
      {1620, "ICMS Antecipação Parcial"},
      {1630, "ICMS Substituição Tributária Externa"},
      {1631, "ICMS Substituição Tributária Interna"},
      {1632, "ICMS Substituição Tributária na Entrada"},
      {1633, "ICMS Substituição Tributária Importação"},
      {1634, "ICMS ST Combustível e Lubrificantes"},
      {1640, "ICMS Antecipação Cesta Básica"},
      {1641, "ICMS Dif. de Alíquotas Uso e Consumo"},
      {1642, "ICMS Dif. de Alíquotas Ativo Imobilizado"},
      {1760, "ICMS Denúncia Espontânea"},
      {1761, "ICMS Diferença de ST recolhimento espontâneo"},
      {5110, "Depósito ao FEFAC"},
      {1460, "ICMS Indústria"},
  };

  dm.Reconectar(10, false);
  // The key is the one that InserirImpostoGrupoAC inserts, so that step belongs before this one.
  const GrupoDeImpostos grupo(dm, "2.24");
  const std::int64_t real = PegarCodigoMoedaReal("2.24");
  EmTransacao(dm, [&] {
    dm.IncProgresso("Incluindo Impostos(IMPOSTO)...");
    // The inserts follow the order of the array, not of the codes: 1460 goes in last, after 5110.
    // The whole list shares one transaction.
    for (const auto& [codigo, descricao] : impostos) grupo.InserirImposto(codigo, descricao, real);
  });
  dm.Reconectar(10, false);
}
