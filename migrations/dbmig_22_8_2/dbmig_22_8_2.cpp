// Release 22.8.2: Roraima's operations and taxes, corrections to the new ICMS ledgers, Santa Catarina adjustment codes,
// and two scheduler routines.

#include "frame/apuracao_icms.h"
#include "frame/frame.h"
#include "frame/impostos.h"
#include "frame/operacoes_fiscais.h"
#include "frame/rotinas_maestro.h"
#include "host/carried_values.h"

namespace {

void InserirGrupoOperacaoFisRR(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Grupo Operação Fiscal ICMS/RR... ");
  // InserirOperacoesFisRR puts its operations under this same 1401, which is why ConverterICMS
  // calls this step first.
  EmTransacao(dm, [&] { InserirGrupoOperacaoFis(dm, 1401, "ICMS/RR", "RR"); });
}

// Roraima has every kind of tax once for each economic sector, whose number gives the code its thousands.
void InserirImpostosRR(TnDMConvBase& dm) {
  struct Setor {
    int numero;
    std::string_view nome;
  };
  constexpr Setor setores[]{
      {1, "Agricultura"},         {2, "Pecuária"},           {3, "Indústria"},
      {4, "Comércio Atacadista"}, {5, "Comércio Varejista"}, {6, "Serviços"},
  };
  // These codes have to stay below 1000, or they would run into the thousands that mark the
  // sector.
  constexpr Imposto tipos[]{
      {10, "ICMS Normal"},
      {15, "ICMS Estimativa"},
      {20, "ICMS Antecipado"},
      {25, "ICMS Substituição na Entrada"},
      {26, "ICMS Substituição Tributária Interna por Estabelecimento"},
      {30, "ICMS Substituição na Saída"},
      {35, "ICMS Importação"},
      {40, "ICMS Exportação"},
      {45, "ICMS Diferencial de Alíquotas"},
      {50, "ICMS Auto de Infração"},
      {55, "ICMS Compras Governamentais"},
      {60, "ICMS Diferimento"},
      {65, "ICMS Parcelamento"},
      {66, "ICMS Parcelamento sem Pagamento de Multa e Juros"},
      {70, "ICMS Incentivado"},
      {85, "ICMS Recuperação Fiscal – REFIS"},
      {90, "ICMS Outros Regimes e Formas"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro na tabela IMPOSTOGRUPO...");
  EmTransacao(dm, [&] { InserirGrupoImposto(dm, "2.26", "ICMS - RR"); });
  dm.Reconectar(10, false);
  // Built only after the transaction above has inserted the group "2.26" that it names.
  const GrupoDeImpostos grupo(dm, "2.26");
  // Converter has already called RecusarFaltaDeMoedaReal with the same key, so a missing currency
  // stops the release before this point and not between the group and its taxes.
  const std::int64_t real = PegarCodigoMoedaReal("2.26");
  EmTransacao(dm, [&] {
    dm.IncProgresso("Incluindo Impostos(IMPOSTO)...");
    for (const Setor& setor : setores) {
      for (const Imposto& tipo : tipos) {
        // Sector 3 with kind 25 gives 3025, "ICMS Substituição na Entrada (Indústria)". Six
        // sectors by seventeen kinds make 102 taxes, all in one transaction.
        grupo.InserirImposto(1000 * setor.numero + tipo.codigo, Format("%s (%s)", tipo.descricao, setor.nome), real);
      }
    }
  });
  dm.Reconectar(10, false);
}

void InserirOperacoesFisRR(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo operações Fiscais ICMS/RR...");
  EmTransacao(dm, [&] { CriarOperacoesApuracaoICMS(dm, 140001, 1401); });
}

// Acre's operation 120021 becomes 120034. An operation of the customer's under 120034 would take the other's rows, or
// stop the release with the server's duplicate key: it is named before anything changes.
void RecusarOperacaoDoClienteEm120034() {
  // Without an operation 120021 there is nothing to renumber, so whatever stands under 120034 is
  // no obstacle.
  if (!nDMSQLDataSet.PegarTemRegistro("OPERACAOFIS", "CODIGOOPERACAOFIS", "CODIGOOPERACAOFIS = 120021")) return;
  // The body throws on the first row, so the loop serves as a test: no row means that the code is
  // free and the function simply returns.
  for (const Registro& operacao :
       ExecutarSQL("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 120034")) {
    throw Exception(Format(
        "OPERACAOFIS: a operação fiscal 120021 do ICMS/AC passa a ter o código 120034, que já é de outra operação, "
        "\"%s\" (CODIGOOPERACAOFIS: (120034)). Passe essa operação, com os seus lançamentos, para um código livre e "
        "converta novamente.",
        Trim(operacao.Fields()[0].AsString())));
  }
}

// Acre's operation 120021 as 22.8.0 created it. One that is plainly the customer's is one that 22.8.0 kept: it keeps
// its code, with the entries that use it.
const OperacaoSemAjustes e115AC[]{{120021,
                                   "Informações Adicionais - Valores Declaratórios - E115",
                                   1201,
                                   {.lancaOutraOpe = true, .reference = "E115"}}};

void AtualizarCodigoOperacaoFis120021(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Decides between two outcomes: a customer's operation stays under 120021 and the release's own
  // is created beside it, while the release's operation is renumbered in place.
  if (OperacaoSemAjustesDoCliente(e115AC[0])) {
    // The release's operation goes under its new code itself, where that is free.
    OperacaoSemAjustes e115[]{e115AC[0]};
    // Only the code changes in the copy; the description, group and options remain those of
    // e115AC.
    e115[0].code = 120034;
    EmTransacao(dm, [&] {
      // Called here for the notice; the list of kept codes that it returns is not needed, as
      // e115AC has a single entry.
      MantidasDoCliente(e115AC, "sem passar para o código 120034");
      CriarOperacoesSemAjustes(dm, e115);
    });
    // Without this return the renumbering below would move the customer's operation after all.
    return;
  }
  dm.IncProgresso("Atualizando Operação Fiscal 120021 para 120034 ICMS / AC...");
  // Counts on 120034 being free, which Converter checks through RecusarOperacaoDoClienteEm120034
  // before any step runs.
  EmTransacao(dm,
              [&] { AtualizarOperacaoFis(dm, 120021, "OPERACAOFIS", FormatSQL("CODIGOOPERACAOFIS = %s", 120034)); });
}

void CriarCampoCODIGOTABCTBFIS1926(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo CODIGOTABCTBFIS1926 na tabela CONFIGSUBAPURACAOICMSAMDET");
  dm.CriarCampo("CONFIGSUBAPURACAOICMSAMDET", "CODIGOTABCTBFIS1926", Smallint, {.position = 14});
}

void CriarFKCFGSUBAPUICMSAMDETTABCTBFIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Constraints FKCFGSUBAPUICMSAMDETTABCTBFIS Tabela CONFIGSUBAPURACAOICMSAMDET...");
  // The key spans two columns. Under SQL's default matching, a row whose CODIGOTABCTBFIS1926 is
  // null is not checked, so rows from before the column was added do not stand in its way.
  dm.CriarCONSTRAINTS("CONFIGSUBAPURACAOICMSAMDET", "FKCFGSUBAPUICMSAMDETTABCTBFIS",
                      "CODIGOEMPRESA, CODIGOTABCTBFIS1926", "TABELACTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS");
}

// Roraima's operations only come with this release, but a debit may have been entered as generated by the assessment:
// the new column takes the flag's values.
void SubstituirCampoGERADOAPURACAOTOTALICMSRRDEBESPECIAIS(TnDMConvBase& dm) {
  SubstituirGERADOAPURACAO(dm, "TOTALICMSRRDEBESPECIAIS", 14,
                           "Adicionando o campo ORIGEMDADO na tabela TOTALICMSRRDEBESPECIAIS",
                           "Excluindo o campo GERADOAPURACAO na tabela TOTALICMSRRDEBESPECIAIS");
}

void CriarCampoPORTEEMPRESAOPCAOICMSTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo campo PORTEEMPRESA tabela OPCAOICMSTO...");
  // Release 22.8.1 created this table without the comPorteEmpresa option that Acre and Roraima
  // passed. The fill touches only nulls, so a value already present survives.
  dm.CriarCampo("OPCAOICMSTO", "PORTEEMPRESA", Smallint,
                {.fill = "update OPCAOICMSTO set PORTEEMPRESA = 0 where PORTEEMPRESA is null"});
}

void AtualizarDescricaoFatorRisco(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Atualizando a descrição do Fator de Risco do código \"01.19.035\" para \"Estilbenzeno (etilbenzeno)\"...");
  // Here the code is text, with its dots and leading zero, where the other lists of this type use
  // numbers.
  const TextoDoCodigo fator[]{{"01.19.035", "Estilbenzeno (etilbenzeno)"}};
  EmTransacao(dm, [&] { AtualizarTextosDosCodigos(dm, {"FATORRISCO", "CODIGOFATORRISCO", "DESCRFATORRISCO"}, fator); });
}

void AtualizarAjustesAtoDIAT0382022(TnDMConvBase& dm) {
  // Operation 57305 also lists an earlier text, "Operação 57305", next to the new one; the other
  // three give only the new text.
  const TextoDoCodigo alteradas[]{
      {1964, "Crédito presumido para bares, restaurantes e estabelecimentos similares"},
      {57165, "ICMS recolhido na entrada, no estado, de carnes bovina, bufalina e suas miudezas comestíveis"},
      {57170,
       "Crédito de Imposto Relativo ao Pagamento Antecipado por ocasião da saída da mercadoria ou prestação de serviço"},
      {57305,
       "Estorno de débito do imposto recolhido decorrente da emissão de Nota Fiscal Complementar para regularização de preço ou quantidade ou correção do valor do imposto",
       {"Operação 57305"}},
  };
  constexpr OperacaoDeAjuste novas[]{
      {100086, "020093", 2022y / 6 / 1,
       "Crédito presumido - fomento à internet Rural (art. 267 do Anexo 2 Do RICMS/SC-01)", "DCIP T3 147"},
      {100087, "020094", 2022y / 7 / 1,
       "Crédito presumido - Fornecimento de alimentação em bares, restaurantes e estabelecimentos similares – exige comunicação (art.266-A do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 148"},
  };
  const SerieDeOperacoes serie{"SC", 16, {.lancaOutraOpe = true}, {2}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando e inserindo novos códigos de ajuste ATO DIAT N° 038_2022..");
  EmTransacao(dm, [&] {
    AlterarDescricoesOperacaoFis(dm, alteradas);
    // Two passes over the same list: both operations exist before the first adjustment is created.
    for (const OperacaoDeAjuste& operacao : novas) CriarOperacaoDaSerie(dm, serie, operacao);
    for (const OperacaoDeAjuste& operacao : novas) CriarAjustesDaSerie(dm, serie, operacao);
  });
}

// Two orders matter here: group 1401 goes in before the operations that name it, and
// CODIGOTABCTBFIS1926 is created before the foreign key that uses it.
void ConverterICMS(TnDMConvBase& dm) {
  InserirGrupoOperacaoFisRR(dm);
  InserirImpostosRR(dm);
  InserirOperacoesFisRR(dm);
  AtualizarCodigoOperacaoFis120021(dm);
  CriarCampoCODIGOTABCTBFIS1926(dm);
  CriarFKCFGSUBAPUICMSAMDETTABCTBFIS(dm);
  SubstituirCampoGERADOAPURACAOTOTALICMSRRDEBESPECIAIS(dm);
  CriarCampoPORTEEMPRESAOPCAOICMSTO(dm);
}

void ConverterFolha(TnDMConvBase& dm) { AtualizarDescricaoFatorRisco(dm); }

void ConverterFiscal(TnDMConvBase& dm) { AtualizarAjustesAtoDIAT0382022(dm); }

void ConverterDavo(TnDMConvBase& dm) {
  // Both routine types go into a single call, so one InserirRotinasDAVOMAESTRO covers the two.
  InserirRotinasDAVOMAESTRO(dm, TnSQLDavoMaestro::AdicionarRotina({TnTipoRotinaMaestro{7}, TnTipoRotinaMaestro{8}}));
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.8.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // What of the customer's would stop a step midway stops the release before anything is written.
  RecusarFaltaDeMoedaReal("2.26");
  // Skipped when 120021 is the customer's, because nothing is renumbered then and an occupied
  // 120034 need not stop the release.
  if (!OperacaoSemAjustesDoCliente(e115AC[0])) RecusarOperacaoDoClienteEm120034();
  // Each special debit gets the origin that its flag gives, which no step before writes.
  if (dm.TabelaCampoExiste("TOTALICMSRRDEBESPECIAIS", "GERADOAPURACAO")) {
    // The expression reads GERADOAPURACAO, so the test above must find that column first; a table
    // that no longer has it has nothing left to carry over. A null flag counts as 0, and "1 = 1"
    // takes in every row.
    RecusarColunaComOutrosValores(dm, {"TOTALICMSRRDEBESPECIAIS", "ORIGEMDADO", "COALESCE(GERADOAPURACAO, 0)", "1 = 1",
                                       "TOTALICMSRRDEBESPECIAIS.GERADOAPURACAO"});
  }
  ExecutarSequenciadores(dm, {ConverterICMS, ConverterFolha, ConverterFiscal, ConverterDavo});
}
