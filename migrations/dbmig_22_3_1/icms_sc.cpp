#include "frame/operacoes_fiscais.h"
#include "passos.h"

namespace {

struct OperacaoDoGrupo {
  int grupo;
  OperacaoDeAjuste operacao;
};

constexpr OperacaoDoGrupo ajustesDeApuracao[]{
    {41,
     {100069, "000012", 2020y / 10 / 1,
      "Débito do ICMS pela destinação de mercadoria e/ou serviço ao consumo ou ativo permanente em data diversa"
      " de sua entrada"}},
    {41, {100073, "004999", 2020y / 10 / 1, "SA Crédito Presumido OD - Outros Débitos"}},
    {41,
     {100071, "010008", 2020y / 10 / 1,
      "Estorno de crédito correspondente à parcela inaproveitável dos créditos presumidos condicionados a "
      "outros eventos"}},
    {41,
     {100074, "014001", 2020y / 10 / 1,
      "SA Crédito Presumido EC - Estorno de crédito correspondente à parcela inaproveitável dos créditos "
      "presumidos condicionados a outros eventos"}},
    {41,
     {100083, "020084", 2021y / 7 / 1,
      "Crédito presumido na saída de artigos têxteis de vestuário artefatos de couro e seus acessórios "
      "promovidas por estabelecimento varejista de propriedade do industrial detentor do benefício. (Código "
      "para uso exclusivo do industrializador detentor do TTD)"}},
    {41,
     {100076, "020085", 2021y / 7 / 1,
      "Crédito presumido em percentual do imposto próprio apurado em cada período decorrente de saídas de "
      "mercadorias produzidas pela empresa. TTD 422."}},
    {16,
     {100079, "020086", 2021y / 8 / 1, "Crédito presumido na saída de produtos fabricados pela indústria de embalagem",
      "DCIP T3 124"}},
    {16,
     {100084, "020087", 2021y / 8 / 1,
      "Crédito presumido na saída de biodiesel produzido pelo próprio estabelecimento beneficiário", "DCIP T3 127"}},
    {16,
     {100081, "020088", 2021y / 8 / 1,
      "Crédito presumido na importação de matéria-prima e material secundário e de embalagem por indústria "
      "utilizadas no próprio processo produtivo",
      "DCIP T3 129"}},
    {41, {100082, "020089", 2021y / 11 / 1, "Crédito presumido de incentivo à cultura Anexo 6 Art. 414"}},
    {41,
     {100072, "030009", 2020y / 10 / 1,
      "Estorno de débito pelo cancelamento de Cupom Fiscal utilizado no serviço de transporte de passageiro ou "
      "Bilhete de Passagem posterior à geração de outros Cupons ou Bilhetes no ECF"}},
    {41,
     {100077, "050004", 2021y / 7 / 1,
      "Débito de ICMS omitido no período de referência no qual era devido exceto os débitos de ICMS destacados "
      "em Notas Fiscais de Saída lançadas extemporaneamente."}},
};

constexpr OperacaoDoGrupo ajustesDeDocumento[]{
    {16,
     {100046, "10000081", 2020y / 10 / 1,
      "Crédito Presumido na operação própria com produto de plástico para utilidades domésticas alcançadas pelo"
      " TTD do benefício 1002",
      "DCIP T3 112"}},
    {16,
     {100047, "10000082", 2020y / 10 / 1,
      "Crédito Presumido na operação própria com materiais para uso medicinal, cirúrgico, dentário ou "
      "veterinário alcançadas pelo TTD do benefício 1003",
      "DCIP T3 113"}},
    {16,
     {100048, "10000083", 2020y / 10 / 1,
      "Crédito presumido - Saída interestadual promovida pelo próprio fabricante de produtos têxteis e artigos "
      "de vestuários",
      "DCIP T3 114"}},
    {16,
     {100049, "10000084", 2020y / 10 / 1,
      "Crédito presumido - Saída interestadual promovida pelo próprio fabricante de estruturas para uso na "
      "construção civil",
      "DCIP T3 115"}},
    {16,
     {100061, "10000085", 2020y / 10 / 1,
      "Crédito presumido - Fabricante de mercadorias especificadas para uso na construção situado no Estado",
      "DCIP T3 116"}},
    {16,
     {100051, "10000086", 2020y / 10 / 1,
      "Crédito presumido - Saída interestadual promovida pelo próprio fabricante de produtos alimentícios "
      "especificados",
      "DCIP T3 117"}},
    {16,
     {100052, "10000087", 2020y / 10 / 1,
      "Crédito presumido - Saída interestadual com produtos alimentícios especificados", "DCIP T3 120"}},
    {16,
     {100053, "10000088", 2021y / 1 / 1,
      "Crédito Presumido - Na saída interestadual promovida pelo próprio fabricante de refrigeradores e "
      "congeladores especificados - An2, art. 255",
      "DCIP T3 121"}},
    {16,
     {100054, "10000089", 2021y / 3 / 1,
      "Crédito presumido -  Saída de materiais de uso medicinal, cirúrgico, dentário ou veterinário, sem "
      "similar no estado, adquiridos de outra UF - exige regime especial - Anexo 2, art. 245, III",
      "DCIP T3 122"}},
    {16,
     {100062, "10000091", 2021y / 8 / 1,
      "Crédito presumido na saída de tratores agrícolas produzidos pelo próprio estabelecimento beneficiário",
      "DCIP T3 125"}},
    {16,
     {100056, "10000092", 2021y / 8 / 1,
      "Crédito presumido concedido ao fabricante de lâminas de madeira composta na saída dos produtos acabados",
      "DCIP T3 126"}},
    {16,
     {100057, "10000093", 2021y / 8 / 1,
      "Crédito presumido na saída com as mercadorias constantes da Seção LXVIII do Anexo 1, produzidos pelo "
      "próprio estabelecimento beneficiário (NCM 3920.10.90 e 3923.21.90)",
      "DCIP T3 128"}},
    {16,
     {100058, "10000094", 2021y / 8 / 1,
      "Crédito presumido na saída interestadual de café torrado em grão, moído ou descafeinado, classificado na"
      " subposição 0901.2 da NCM, produzidos pelo próprio estabelecimento beneficiário",
      "DCIP T3 130"}},
    {16,
     {100059, "10000095", 2021y / 9 / 1,
      "Crédito presumido na saída de mercadorias constantes das Seções LXI a LXVI do Anexo 1, fabricado pelo "
      "próprio estabelecimento beneficiário, sem similar produzido neste Estado",
      "DCIP T3 131"}},
    {41,
     {100044, "40000008", 2020y / 6 / 1,
      "ICMS diferencial de alíquota - aquisição de serviço de transporte de bens destinados a ativo permanente"}},
};

void AnunciarCriacao(TnDMConvBase& dm, const OperacaoDeAjuste& operacao) {
  dm.IncProgresso(Format("Criando nova operação fiscal de ajustes ICMS SC%s...", operacao.adjustmentCode));
}

// A line of the customer's left under the number keeps the release's off, and is told.
void CriarAjuste(TnDMConvBase& dm, const OperacaoDeAjuste& operacao, int seq, int tipo) {
  CriarAjustesNaOperacao(
      dm, operacao.code,
      {{.seq = seq, .kind = tipo, .start = operacao.start, .adjustmentCode = operacao.adjustmentCode, .state = "SC"}});
}

// Line `seq` of kind `tipo` goes only where it is the release's, of the operation's own code; a line of the
// customer's under that number stays, and a notice names it.
void ExcluirAjusteDaVersao(TnDMConvBase& dm, const OperacaoDeAjuste& operacao, int seq, int tipo) {
  ExcluirAjusteDaSerie(dm, operacao.code, seq, tipo, "SC", operacao.adjustmentCode, operacao.start,
                       "que a versão troca");
}

// Whether line 2 of the operation is of another state or code than the operation's own adjustment.
bool SegundaLinhaDoCliente(const OperacaoDeAjuste& operacao) {
  return !ExecutarSQL(FormatSQL("select 1 as VALOR from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s and SEQ = 2 and "
                                "(coalesce(SIGLAESTADO, ' ') <> 'SC' or not ",
                                operacao.code) +
                      MesmoCodigo("CODIGOAJUSTE", operacao.adjustmentCode) + ")")
              .IsEmpty();
}

}  // namespace

void CriarAjustesApuracaoSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const auto& [grupo, operacao] : ajustesDeApuracao) {
      AnunciarCriacao(dm, operacao);
      CriarOperacaoComAjustes(
          dm, {.state = "SC", .group = grupo, .options = {.lancaOpeCompl = true, .lancaOutraOpe = true}, .kinds = {2}},
          operacao);
    }
  });
}

void CriarAjustesDocumentoSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const auto& [grupo, operacao] : ajustesDeDocumento) {
      AnunciarCriacao(dm, operacao);
      AnunciarCriacao(dm, operacao);
      CriarOperacaoComAjustes(dm, {.state = "SC", .group = grupo, .options = {.lancaOpeCompl = true}, .kinds = {1, 7}},
                              operacao);
    }
  });
}

void TrocarTipoAjustesDocumentoSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    // A customer's operation under a code was kept without the release's lines, and a customer's line under the
    // second number kept the release's off: both were told when the lines were made, and stay as they are.
    std::vector<bool> doCliente;
    for (const auto& [grupo, operacao] : ajustesDeDocumento) {
      doCliente.push_back(OperacaoDoCliente({.state = "SC"}, operacao) || SegundaLinhaDoCliente(operacao));
    }
    for (std::size_t i = 0; i < std::size(ajustesDeDocumento); ++i) {
      const OperacaoDeAjuste& operacao = ajustesDeDocumento[i].operacao;
      dm.IncProgresso(Format("Excluindo operação fiscal de ajustes ICMS SC%s Tipo 7...", operacao.adjustmentCode));
      if (!doCliente[i]) ExcluirAjusteDaVersao(dm, operacao, 2, 7);
    }
    for (std::size_t i = 0; i < std::size(ajustesDeDocumento); ++i) {
      const OperacaoDeAjuste& operacao = ajustesDeDocumento[i].operacao;
      AnunciarCriacao(dm, operacao);
      if (!doCliente[i]) CriarAjuste(dm, operacao, 2, 6);
    }
  });
}
