/*
 * Builds the AM tables, their keys, the fiscal operations and the tax group. The table steps pass
 * the suffix AM and a few options to shared helpers, and later steps alter what earlier ones made:
 * CriarCamposOPCAOICMSAM extends OPCAOICMSAM, and CriarCampoCODIGOAJUSTEOUTRAOPERACAOICMSAM
 * exchanges a column of OUTRAOPERACAOICMSAM. Each of those must run after the step that creates
 * its table. The steps that insert operations and the tax group write through EmTransacao; the
 * schema steps do not.
 */
#include "frame/apuracao_icms.h"
#include "frame/impostos.h"
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarTabelasOUTRAOPERACAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela OUTRAOPERACAOICMSAM...");
  // CODIGOOPERACAOFISSPED is a temporary guest: CriarCampoCODIGOAJUSTEOUTRAOPERACAOICMSAM removes
  // it again once CODIGOAJUSTE is there.
  CriarTabelaOutraOperacaoICMS(dm, "AM",
                               {.iniciais = {{"CODIGOOPERACAOFISSPED", Numeric(10)}}, .origemProcesso = Char(1)});
  CriarChavesOutraOperacaoICMS(dm, "AM", "Criando FK %s...", VinculoOutraOperacao::ExcluiEmCascata);
  dm.IncProgresso("Criando Tabela INFADICAPURACAOICMSAM...");
  CriarTabelaInfAdicICMS(dm, "AM");
  CriarChavesInfAdicICMS(dm, "AM", "Criando FK %s...", {.comEstab = false, .onDelete = Cascade});
}

void CriarTabelaOPCAOICMSAM(TnDMConvBase& dm) {
  dm.IncProgresso("Criando tabela OPCAOICMSAM...");
  dm.Reconectar(10, false);
  // Both calls must agree on comDifa. The table starts without the DIFA columns, so no key on them
  // can be asked for yet; CriarCamposOPCAOICMSAM brings the columns and their key.
  CriarTabelaOpcaoICMS(dm, "AM", {.exigeRegimeEImpostos = true, .comDifa = false});
  CriarChavesOpcaoICMS(dm, "AM", "", /*comDifa=*/false);
}

void CriarCamposOPCAOICMSAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo TIPOESTABELECIMENTO na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "TIPOESTABELECIMENTO", Smallint, {.position = 8});
  dm.IncProgresso("Criando Campo CODIGOIMPOSTODIFA na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "CODIGOIMPOSTODIFA", Integer, {.position = 13});
  dm.IncProgresso("Criando Campo VARIACAOIMPOSTODIFA na Tabela OPCAOICMSAM...");
  dm.CriarCampo("OPCAOICMSAM", "VARIACAOIMPOSTODIFA", Smallint, {.position = 14});
  dm.IncProgresso("Criando Constraints FKOPCAOICMSAMIMPOSTODIFA na Tabela OPCAOICMSAM...");
  // The key needs both DIFA columns in place, hence its position after them. The column names
  // differ between the tables, so the referenced pair is spelled out: CODIGOIMPOSTODIFA matches
  // CODIGOIMPOSTO, and VARIACAOIMPOSTODIFA matches VARIACAOIMPOSTO.
  dm.CriarCONSTRAINTS("OPCAOICMSAM", "FKOPCAOICMSAMIMPOSTODIFA", "CODIGOIMPOSTODIFA, VARIACAOIMPOSTODIFA", "IMPOSTO",
                      "CODIGOIMPOSTO, VARIACAOIMPOSTO");
}

void CriarTabelaTOTALICMSAM(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela TOTALICMSAM...");
  dm.Reconectar(10, false);
  CriarTabelaTotalICMS(dm, "AM");
  CriarChavesTotalICMS(dm, "AM", "Criando Constraints %s Tabela %s...");
}

void CriarOperacoesICMSAM(TnDMConvBase& dm) {
  struct Operacao {
    int codigo;
    std::string_view descricao;
    OpcoesOperacaoFis opcoes;
  };
  // An option that a row does not name keeps the default of OpcoesOperacaoFis. Descriptions are
  // not unique: 130002 and 130017 share one, as do 130003 and 130018, so only the code or the
  // reference tells them apart.
  constexpr Operacao operacoes[]{
      {130001, "Saidas com Debito do Imposto", {.reference = "ICMS 01"}},
      {130002,
       "DIFA - Debito por Diferencial de Aliquota de Ativo Permanente",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 02"}},
      {130003,
       "DIFA - Debito por Diferencial de Aliquota de Material de Uso ou Consumo",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 03"}},
      {130004, "Outros Debitos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 04"}},
      {130005, "Estorno de Creditos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 05"}},
      {130006, "Total dos Debitos", {.reference = "ICMS 06"}},
      {130007, "Entradas com Credito do Imposto", {.reference = "ICMS 07"}},
      {130008, "Outros Creditos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 08"}},
      {130009, "Estorno de Debitos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 09"}},
      {130010, "Total dos Creditos", {.reference = "ICMS 10"}},
      {130011, "ICMS A PAGAR NO PERiODO", {.reference = "ICMS 11"}},
      {130012, "(-) SALDO CREDOR NO PERiODO", {.reference = "ICMS 12"}},
      {130013, "(-) Saldo Credor do Periodo Anterior", {.lancaOutraOpe = true, .reference = "ICMS 13"}},
      {130014, "(-) Deducoes do Valor do Imposto Apurado", {.lancaOpeCompl = true, .reference = "ICMS 14"}},
      {130015, "ICMS A PAGAR", {.reference = "ICMS 15"}},
      {130016, "Saldo Credor para Periodo Seguinte", {.reference = "ICMS 16"}},
      {130017, "DIFA - Debito por Diferencial de Aliquota de Ativo Permanente", {.reference = "ICMS 17"}},
      {130018, "DIFA - Debito por Diferencial de Aliquota de Material de Uso ou Consumo", {.reference = "ICMS 18"}},
      {130019, "ICMS Substituicão Tributária", {.reference = "ICMS 19"}},
      {130020, "Debitos Especiais", {.lancaOutraOpe = true, .reference = "ICMS 20"}},
  };
  // This is the length of the longest description, the one of 130003 and 130018, which therefore
  // gets no padding. A longer text would take the subtraction below zero, which std::string cannot
  // use as a count, so the width must grow with the table.
  constexpr std::size_t larguraDescricao = 71;

  std::vector<std::string> descricoes;
  for (const auto& [codigo, descricao, opcoes] : operacoes) {
    // Pads on the right to the common width: "ICMS A PAGAR" has 12 characters and gets 59 spaces.
    descricoes.push_back(Format("%s%s", descricao, std::string(larguraDescricao - CharLength(descricao), ' ')));
  }
  // The padded texts are complete before the records are built and outlive the call that uses
  // them, so even a record that merely refers to its text stays valid. The index pairs the two
  // lists, as descricoes was filled in table order.
  std::vector<OperacaoSemAjustes> criadas;
  for (std::size_t i = 0; i < std::size(operacoes); ++i) {
    criadas.push_back({operacoes[i].codigo, descricoes[i], 1301, operacoes[i].opcoes});
  }

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operações ICMS - AM...");
    CriarOperacoesSemAjustes(dm, criadas);
  });
}

void CriarCampoCODIGOAJUSTEOUTRAOPERACAOICMSAM(TnDMConvBase& dm) {
  // The new column is added first and the old one dropped after it; this step copies no values
  // across.
  CriarCampoCODIGOAJUSTE(dm, "OUTRAOPERACAOICMSAM");
  dm.IncProgresso("Removendo campo CODIGOOPERACAOFISSPED da tabela OUTRAOPERACAOICMSAM...");
  dm.DeletarCampo("OUTRAOPERACAOICMSAM", "CODIGOOPERACAOFISSPED");
}

void IncluirGrupoImpostoICMSAM(TnDMConvBase& dm) {
  // The test comes before everything else, so a database that already has group 2.23 gets neither
  // a message nor a second row.
  if (nDMSQLDataSet.PegarTemRegistro("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO", "CODIGOGRUPOIMPOSTO = '2.23'")) return;
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo Grupo de impostos(IMPOSTOGRUPO)...");
  EmTransacao(dm, [&] { InserirGrupoImposto(dm, "2.23", "ICMS - AM"); });
}
