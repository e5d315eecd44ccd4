/*
 * Adds and closes ICMS fiscal operations and their adjustment rows for Pernambuco, Mato Grosso and
 * Santa Catarina. Each step reconnects first and then makes its changes inside one EmTransacao
 * block, reporting progress as it goes. New operations come from a constant table plus a
 * SerieDeOperacoes holding what they share, and the table is walked twice, operations first and
 * adjustment rows second. The Santa Catarina steps create no operations: they add or close rows on
 * operation codes named in the code.
 */
#include "frame/operacoes_fiscais.h"
#include "passos.h"

namespace {

// Santa Catarina's operations get a row of kind 6 beside the rows they have.
void CriarAjusteTipo6SC(TnDMConvBase& dm, int operacao, int seq, std::string_view codigoAjuste) {
  // The single row goes in as a one-element list, starting on 1 January 2020 and with no end date
  // given. The caller supplies the sequence, because the number differs from one operation to
  // another.
  CriarAjustesNaOperacao(
      dm, operacao, {{.seq = seq, .kind = 6, .start = 2020y / 1 / 1, .adjustmentCode = codigoAjuste, .state = "SC"}});
}

}  // namespace

void CriarOperacoesProdepe(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "PE", .group = 64, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  constexpr OperacaoDeAjuste operacoes[]{
      {35760, "010161", 2018y / 9 / 1,
       "Estorno de créditos: sub-apuração Prodepe (transferência de saldo credor para o mês seguinte)",
       "Estorno de Crédito"},
      {35765, "020160", 2018y / 9 / 1,
       "Outros créditos: sub-apuração Prodepe (transferência de saldo credor do mês anterior)", "Outro Crédito"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novas operações fiscais - ICMS/PE 5.1.1...");
    // Both operations are created before the first adjustment row, so no row is written for an
    // operation that has yet to be created.
    for (const auto& operacao : operacoes) CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - ICMS/PE 5.1.1...");
    for (const auto& operacao : operacoes) CriarAjustesDaSerie(dm, serie, operacao);
  });
}

void AtualizarDiferencialAliquotaMT(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{
      .state = "MT", .group = 58, .options = {.lancaOpeCompl = true, .reference = "Recolhimentos"}, .kinds = {1, 6}};
  constexpr OperacaoDeAjuste operacoes[]{
      {29790, "70000001", 2021y / 11 / 1, "Diferencial de Alíquota - Entrada Ativo Permanente"},
      {29791, "70000002", 2021y / 11 / 1, "Diferencial de Alíquota - Entrada Uso ou Consumo"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando Data Fim da Operação 29875...");
    EncerrarAjuste(dm, 29875, {}, SemDataFinal);
    dm.IncProgresso("Alterando Descrição da Operação 29875...");
    AlterarDescricaoOperacaoFis(
        dm, 29875, "DIFERIMENTO DO ICMS DEVIDO A TÍTULO DE DIFERENCIAL DE ALÍQUOTAS. Art. 41 Anexo VII RICMS/MT");
    // The old lines end on 31 October 2021 and the new operations 29790 and 29791 start on 1
    // November 2021, so the periods meet without a gap or an overlap. Move one date and the other
    // must follow.
    for (int operacao : {29748, 29749}) {
      dm.IncProgresso(Format("Alterando Data Fim da Operação %d Sequências 2 e 3...", operacao));
      for (int seq : {2, 3}) EncerrarAjuste(dm, operacao, {.seq = seq}, 2021y / 10 / 31);
    }
    for (const auto& operacao : operacoes) {
      dm.IncProgresso(Format("Inserindo novas operações fiscais - ICMS MT%s...", operacao.adjustmentCode));
      CriarOperacaoDaSerie(dm, serie, operacao);
    }
    for (const auto& operacao : operacoes) {
      dm.IncProgresso(Format("Inserindo novos ajustes operações fiscais - ICMS MT%s...", operacao.adjustmentCode));
      CriarAjustesDaSerie(dm, serie, operacao);
    }
  });
}

void CriarAjusteSC40000007(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - ICMS SC40000007...");
    CriarAjusteTipo6SC(dm, 15025, 2, "40000007");
  });
}

void CriarAjusteSC20000005(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - ICMS SC20000005...");
    CriarAjusteTipo6SC(dm, 57305, 2, "20000005");
  });
}

void CriarAjustesSC10000999ESC10000069(TnDMConvBase& dm) {
  struct Ajuste {
    int operacao;
    int seq;
  };
  constexpr Ajuste ajustes[]{{1809, 3}, {1810, 2}, {1879, 3}, {1917, 5}, {15240, 2}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - ICMS SC10000999...");
    for (const auto& [operacao, seq] : ajustes) CriarAjusteTipo6SC(dm, operacao, seq, "10000999");
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - ICMS SC10000069...");
    CriarAjusteTipo6SC(dm, 1811, 3, "10000069");
  });
}

void EncerrarAjusteOperacao1811(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando data fim do código de ajuste 1811");
    EncerrarAjuste(dm, 1811, {.seq = 1}, 2019y / 12 / 31);
  });
}
