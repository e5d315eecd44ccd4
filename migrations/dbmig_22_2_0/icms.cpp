#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

void AlterarOperacoes568E567(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando operações fiscais 568 e 567");
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando data fim do código de ajuste 568");
    EncerrarAjuste(dm, 568, {.seq = 1}, 2021y / 6 / 30);
    dm.IncProgresso("Alterando codigo operação fiscal 567");
    // The user is told where the operation did not launch another, so that a choice of theirs is not lost unseen.
    const bool naoLancava = !ExecutarSQL(
                                 "select CODIGOOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 567 "
                                 "and coalesce(LANCAOUTRAOPE, '0') <> '1'")
                                 .IsEmpty();
    AtualizarOperacaoFis(dm, 567, "OPERACAOFIS", "LANCAOUTRAOPE = 1");
    if (naoLancava) {
      Avisar(
          "A Operação Fiscal 567 (OPERACAOFIS) passou a lançar outra operação (LANCAOUTRAOPE), como o ajuste pede; "
          "antes não lançava.");
    }
  });
}

namespace {

// Created and removed again by this release.
constexpr std::string_view descricao35785 =
    "Dedução: parcela do Fundo de Combate e Erradicação da Pobreza (FECEP) no ICMS da substituição tributária, nas "
    "saídas internas";

}  // namespace

void AtualizarOperacoesPE(TnDMConvBase& dm) {
  const SerieDeOperacoes atacadista{.state = "PE", .group = 64, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  constexpr OperacaoDeAjuste operacoes[]{
      {35770, "018080", 2022y / 1 / 1,
       "Estorno de créditos: ajuste semestral - comércio atacadista - sistemática especial da Lei Nº 14.721/2012",
       "Estorno de Crédito"},
      {35775, "028080", 2022y / 1 / 1,
       "Outros créditos: ajuste semestral - comércio atacadista - sistemática especial da Lei Nº 14.721/2012",
       "Outro Crédito"},
      {35780, "048080", 2022y / 1 / 1, "Dedução: comércio atacadista - sistemática especial da Lei Nº 14.721/2012",
       "Dedução"},
  };
  const SerieDeOperacoes deducaoFecep{.state = "PE", .group = 64, .options = {.lancaOutraOpe = true}, .kinds = {3}};
  constexpr OperacaoDeAjuste operacao35785{35785, "149980", 2018y / 9 / 1, descricao35785, "Dedução"};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso(
        "Atualizando data fim dos códigos de ajuste 35400, 35405, 35410, 35415, 35420, 35450, 35455, 35700...");
    for (int operacao : {35450, 35455}) EncerrarAjuste(dm, operacao, {.seq = 1}, 2021y / 12 / 31);
    for (int operacao : {35400, 35405, 35410, 35415, 35420, 35700}) {
      EncerrarAjuste(dm, operacao, {.seq = 1}, 2019y / 7 / 31);
    }
    EncerrarAjuste(dm, 35330, {.seq = 3}, 2018y / 9 / 30);

    for (const auto& operacao : operacoes) CriarOperacaoDaSerie(dm, atacadista, operacao);
    CriarOperacaoDaSerie(dm, deducaoFecep, operacao35785);
    for (const auto& operacao : operacoes) CriarAjustesDaSerie(dm, atacadista, operacao);
    // A customer's 35785 gets no line, without a word here: the release removes it with its own, and tells it then.
    if (!OperacaoDoCliente(deducaoFecep, operacao35785)) CriarAjustesDaSerie(dm, deducaoFecep, operacao35785);
  });
}

void SubstituirCreditoVendaDiretaSC(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{
      .state = "SC", .group = 16, .options = {.lancaOpeCompl = true, .lancaOutraOpe = true}, .kinds = {1}};
  constexpr OperacaoDeAjuste operacao{
      57076, "10000066", 2021y / 7 / 1,
      "Operações Interestaduais de Venda Direta a Consumidor Realizada por Internet ou Telemarketing - Exige "
      "Comunicação – An2. Art. 21, XV",
      "DCIP T3 123"};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando data fim do código de ajuste 57075...");
    EncerrarAjuste(dm, 57075, {.seq = 1}, 2021y / 6 / 30);
    dm.IncProgresso("Criando nova Operação de Ajuste Fiscal da Tabela 3 do DCIP...");
    dm.IncProgresso("Inserindo nova sequência de ajuste de operação fiscal - SC10000066...");
    CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void CriarDebitoEnergiaEletricaRS(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};
  constexpr OperacaoDeAjuste operacao{
      74617, "40003913", 2019y / 3 / 1,
      "Outros Débitos – energia elétrica – liquidação mercado de curto prazo – CONV ICMS 15/2007 – para registro do"
      " valor previsto no Título I, Capítulo XXXIX, subitem 1.3.2, alínea “b”, da IN DRP 045/98",
      "Outros Débitos"};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo nova operações fiscais - ICMS/RS 5.3...");
    CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Inserindo novos ajustes para operações fiscais - ICMS/RS 5.3...");
    CriarAjustesDaSerie(dm, serie, operacao);
  });
}

void RemoverOperacao35785(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Remoção Operação Fiscal 35785...");
    // An operation 35785 of another text was there before the release created its own: the customer's goes, told.
    std::optional<std::string> doCliente;
    for (const Registro& operacao :
         ExecutarSQL(FormatSQL("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 35785 and "
                               "coalesce(DESCROPERACAOFIS, '') <> %s",
                               descricao35785)))
      doCliente = Trim(operacao["DESCROPERACAOFIS"].AsString());
    // The adjustment row goes only with its operation: one that an entry refers to must keep it.
    ExcluirOperacaoFis(dm, 35785);
    if (!doCliente) return;
    if (nDMSQLDataSet.PegarTemRegistro("OPERACAOFIS", "CODIGOOPERACAOFIS", "CODIGOOPERACAOFIS = 35785")) {
      Avisar(
          Format("OPERACAOFIS: a operação fiscal 35785, que já existia com outra descrição (\"%s\"), não foi "
                 "removida, porque há registros que a usam; foi mantida como estava.",
                 *doCliente));
    } else {
      Avisar(
          Format("OPERACAOFIS: a operação fiscal 35785, que já existia com outra descrição (\"%s\"), foi removida "
                 "com os seus ajustes.",
                 *doCliente));
    }
  });
}

void AlterarDescricaoOperacao911(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando Descrição da Operação Fiscal 911...");
    const TextoDoCodigo operacao[]{{911, "Imposto retido e recolhido com regime especial de apuração mensal"}};
    AlterarDescricoesOperacaoFis(dm, operacao);
  });
}
