#include "frame/operacoes_fiscais.h"
#include "passos.h"

// The credits that registers 1200 and 1210 of the EFD control outside the assessment, and the ways to use them.
void CriarOperacoesExtraApuracaoPR(TnDMConvBase& dm) {
  const SerieDeOperacoes registro1200{
      .state = "PR", .group = 78, .options = {.lancaOutraOpe = true, .reference = "Registro 1200"}, .kinds = {5}};
  constexpr OperacaoDeAjuste credito{
      66596, "090001", 2022y / 1 / 1,
      "ICMS - Controle do ICMS extra-apuração – Crédito previsto na alínea “b”, do inciso I, do art. 60-B, do Anexo"
      " IX do RICMS/2017"};
  const SerieDeOperacoes registro1210{
      .state = "PR", .group = 78, .options = {.lancaOutraOpe = true, .reference = "Registro 1210"}, .kinds = {10}};
  constexpr OperacaoDeAjuste utilizacoes[]{
      {66597, "21", 2022y / 2 / 1, "Compensação"},
      {66598, "41", 2022y / 2 / 1, "Transferência"},
      {66599, "81", 2022y / 2 / 1, "Estorno"},
      {66600, "99", 2022y / 2 / 1, "Outros"},
      {66601, "01", 2022y / 2 / 1, "Dedução - Dedução do saldo devedor apurado"},
      {66602, "61", 2022y / 2 / 1, "Restituição – Ressarcimento  - Ressarcimento biodisel"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando nova operação fiscal de ajustes ICMS PR090001...");
    CriarOperacaoComAjustes(dm, registro1200, credito);
    for (const auto& operacao : utilizacoes) {
      dm.IncProgresso(Format("Criando nova operação fiscal de ajustes ICMS PR%s ...", operacao.adjustmentCode));
      CriarOperacaoComAjustes(dm, registro1210, operacao);
    }
  });
}

void CriarAjustesPR(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste deApuracao[]{
      {66564, "000039", 2022y / 1 / 1,
       "ICMS Outros débitos - Débito previsto na alínea A, do inciso I, do artigo 60-B, do Anexo IX do "
       "RICMS/2017"},
      {66531, "020101", 2020y / 4 / 8,
       "ICMS Outros Créditos – Crédito presumido previsto no art. 11-C do Decreto 6.434/2017"},
      {66532, "020172", 2020y / 9 / 1, "ICMS Outros Créditos – Crédito proveniente da sucessão"},
      {66533, "040001", 2022y / 1 / 1,
       "ICMS Deduções do imposto apurado - Utilização do crédito previsto na alínea A, do inciso III, do §2º, do"
       " art. 60-B, do Anexo IX do RICMS/2017"},
  };
  constexpr OperacaoDeAjuste diferimentos[]{
      {63520, "830135", 2021y / 5 / 1, "Diferimento -  Diferimento previsto no art. 10 do Decreto 6.434/2017"},
      {63521, "830136", 2021y / 5 / 1, "Diferimento -  Diferimento previsto no art. 3º do Decreto 1.107/2011"},
  };
  const auto criar = [&](std::span<const OperacaoDeAjuste> operacoes, const SerieDeOperacoes& serie) {
    for (const auto& operacao : operacoes) {
      dm.IncProgresso(Format("Criando nova operação fiscal de ajustes ICMS PR%s...", operacao.adjustmentCode));
      CriarOperacaoComAjustes(dm, serie, operacao);
    }
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando data fim do código de ajuste PR020013");
    EncerrarAjuste(dm, 66060, {.seq = 1, .kind = 2}, SemDataFinal);
    criar(deApuracao,
          {.state = "PR", .group = 78, .options = {.lancaOpeCompl = true, .lancaOutraOpe = true}, .kinds = {2}});
    criar(diferimentos, {.state = "PR", .group = 85, .options = {.lancaOpeCompl = true}, .kinds = {7}});
  });
}
