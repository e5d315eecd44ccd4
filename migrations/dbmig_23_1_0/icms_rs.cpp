/*
 * Updates the ICMS operations of RS and fills the table of reasons for refund and complement of
 * the substituted tax. It first creates operation 73011 and links it to its annex, then sorts the
 * operations with new official texts into those that receive the text and those that keep the
 * customer's. The reasons follow in a second transaction, with codes computed from one list of
 * cases. The customer's own operations are tested against the database, so creation, test and
 * update have to keep their order.
 */
#include <algorithm>

#include "frame/operacoes_fiscais.h"
#include "passos.h"

namespace {

// Each kind of operation has a refund and a complement of the substituted tax, and a reversal of both.
void InserirMotivosRessarcimento(TnDMConvBase& dm) {
  // numero is not yet a code: a base is added to it for each group of reasons, 100 for refund, 300
  // for complement, 600 and 800 for their reversals. operacao completes the refund and complement
  // texts.
  struct Hipotese {
    int numero;
    std::string_view operacao;
  };
  constexpr Hipotese hipoteses[]{
      {1, "alíquota efetiva de 7% prevista no art.23, II, XXIV, XXX, LIV, LV, LXIX"},
      {2, "alíquota efetiva de 5,6% prevista no art.23, XIV"},
      {3, "alíquota efetiva de 4% prevista no art.23, XV"},
      {4, "alíquota efetiva de 12% prevista no art.23, XXI, XXV, LXVI, LXXXV"},
      {5, "alíquota efetiva prevista de no mínimo 2% no art.23, LXVII - b)"},
      {51, "Redução de Base de Cálculo de 70,588% prevista no art.23, XVII"},
      {52, "Redução de Base de Cálculo de 53,847% prevista no art.23 XVIII - a,1"},
      {53, "Redução de Base de Cálculo de 58,333% prevista no art.23 XVIII - a,2 - b,3, LX - b"},
      {54, "Redução de Base de Cálculo de 38,889% prevista no art.23 XVIII - b,1"},
      {55, "Redução de Base de Cálculo de 41,176% prevista no art.23 XVIII - b,2, LX - a"},
      {56, "Redução de Base de Cálculo de 40% prevista no art.23 XVIII - b,4"},
  };
  // The %s receives the wording of a case from hipoteses.
  constexpr std::string_view ressarcimento =
      "saída com RESSARCIMENTO-ST - calculado com base no valor de saída inferior ao valor da BC ICMS ST - RICMS, Livro III, art. 25-B. Operação com %s";
  constexpr std::string_view complemento =
      "saída com COMPLEMENTO-ST - calculado com base no valor de saída da mercadoria superior ao valor da BC ICMS ST - RICMS, Livro III, art. 25-B. Operação com %s";
  // Has no placeholder because it does not depend on the case: it is written once, as RS413.
  constexpr std::string_view devolucao =
      "saída sem RESSARCIMENTO-ST ou COMPLEMENTO-ST - saída em devolução para OUF, quando a retenção inicial foi realizada pelo próprio remente da devolução, nos moldes do RICMS, Livro III, art. 53-A (RICMS, Livro III, art. 25)";
  // The %d receives the number of the code used on the way out, so the text of a reversal names
  // the reason it undoes.
  constexpr std::string_view estornoRessarcimento =
      "Entrada com estorno do RESSARCIMENTO-ST - entrada em devolução ou retorno de mercadoria não entregue que na saída teve registro no código RS%d";
  constexpr std::string_view estornoComplemento =
      "Entrada com estorno do COMPLEMENTO-ST - entrada em devolução ou retorno de mercadoria não entregue que na saída teve registro no código RS%d";
  // Writes one reason for RS, valid from 2023-01-01 and without an end date. The number becomes
  // the code, so 101 is stored as RS101.
  const auto inserir = [&](int numero, std::string_view descricao) {
    dm.ExecutarSQL(
        MontarInsert("MOTIVORESTCOMPLSPED", "CODMOTIVORESTCOMPLSPED, DESCRICAO, SIGLAESTADO, DATAINICIAL, DATAFINAL",
                     {Format("RS%d", numero), descricao, "RS", 2023y / 1 / 1, SemDataFinal}),
        {neKeyViolation});
  };

  dm.IncProgresso("Popular tabela MOTIVORESTCOMPLSPED...");
  EmTransacao(dm, [&] {
    // Eleven cases give eleven codes: 1 becomes RS101 and 56 becomes RS156. In the next loop the
    // same cases become RS301 and RS356. The gap between 5 and 51 is kept in the codes.
    for (const auto& [numero, operacao] : hipoteses) inserir(100 + numero, Format(ressarcimento, operacao));
    for (const auto& [numero, operacao] : hipoteses) inserir(300 + numero, Format(complemento, operacao));
    inserir(413, devolucao);
    // Case 51 is written as RS651 with a text that names RS151, and the next loop writes RS851
    // naming RS351. The 100 and 300 passed to the texts must stay equal to the bases of the first
    // two loops, or a reversal would point to the wrong reason.
    for (const auto& [numero, operacao] : hipoteses) inserir(600 + numero, Format(estornoRessarcimento, 100 + numero));
    for (const auto& [numero, operacao] : hipoteses) inserir(800 + numero, Format(estornoComplemento, 300 + numero));
  });
}

// The entries that 22.4.0 created.
constexpr std::int64_t criadasEm2240[]{74787, 74788, 74789, 74790, 74791};

}  // namespace

void AtualizarOperacoesRS(TnDMConvBase& dm) {
  // The official texts go over the texts that 22.4.0 wrote without a word, and over a customer's text of the older
  // operations with a notice.
  const TextoDoCodigo operacoes[]{
      {74787,
       "PF-EFD - entrada no RS - RICMS, Livro I, art. 46, § 4º ou Livro III, art. 53-A - quando a entrada no território deste Estado ocorreu em mês anterior ao da entrada no estabelecimento (com ou sem dispensa do pagamento nota-à-nota)",
       {"PF-EFD-entrada no RS-contribb não possui a dispensa pgto. nota-à-nota(RICMS,Livro III,art. 53-E,I)-quando o pgto pela entrada território deste Estado ocorreu em mês anterior ao da entrada no estabelecimento",
        "PF-EFD-entrada no RS-contrib não possui a dispensa pgto. nota-à-nota(RICMS,Livro III,art. 53-E,I)-quando o pgto pela entrada território deste Estado ocorreu em mês anterior ao da entrada no estabelecimento"}},
      {74788,
       "PF-EFD - entrada no RS - RICMS, Livro I, art. 46, § 4º ou Livro III, art. 53-A - quando a entrada no território deste Estado ocorreu no mesmo mês da entrada no estabelecimento (com ou sem dispensa do pagamento nota-à-nota)",
       {"PF-EFD - entrada no RS - por contribuinte que não possui a dispensa do pagamento nota-à-nota (RICMS, Livro III, art. 53-E, I) - quando o pagamento (nota-à-nota) pela entrada no território deste Estado ocorreu no mesmo mês da entrada no estabelecimento"}},
      {74791,
       "PF-EFD - entrada no estabelecimento - RICMS, Livro III, art. 9º, VI, nota 06 (empresa interdependente ou por transferência); e arts. 181-B, parágrafo único, e 182, parágrafo único (autopeças)",
       {"PF-EFD - entrada no RS - por contribuinte que possui a dispensa do pagamento nota-à-nota (RICMS, Livro III, art. 53-E, I) e também no caso do RICMS, Livro III, arts. 181-B, § único, e 182, § único"}},
      {74789,
       "PF-EFD - importação de mercadoria - quando o débito da importação (pelo desembaraço aduaneiro, ou pela entrega de mercadoria ou bem importados do exterior antes do desembaraço aduaneiro) ocorreu em mês anterior ao da entrada no estabelecimento",
       {"PF-EFD - importação de mercadoria - quando o desembaraço aduaneiro ocorreu em mês anterior ao da entrada no estabelecimento"}},
      {74790,
       "PF-EFD - importação de mercadoria - quando o débito da importação (pelo desembaraço aduaneiro, ou pela entrega de mercadoria ou bem importados do exterior antes do desembaraço aduaneiro) ocorreu no mesmo mês da entrada no estabelecimento",
       {"PF-EFD - importação de mercadoria - quando o desembaraço aduaneiro ocorreu no mesmo mês da entrada no estabelecimento"}},
      {1502, "Créditos por importação - conforme previsto no cap. XXXVIII, 1.2, c, 2 da IN n° 045/98"},
      {73095,
       "AMPARA/RS ICMS Próprio, com vencimento posterior à competência informada na EFD - valores informados no código 7 do Anexo XV da GIA e refletidos no Anexo X da GIA"},
      {11550,
       "Outros débitos de ICMS ST - Valor total de outros débitos de responsabilidade por ST, decorrentes das hipóteses previstas no RICMS, Livro III: art. 9°, VI, nota 06; e arts. 53-A e 53-C; e arts. 181-B, parágrafo único, e 182, parágrafo único"},
  };

  // Series and operation are named constants because they are used twice: to create 73011 and to
  // ask whether the one in the database is the customer's.
  const SerieDeOperacoes serie{
      .state = "RS", .group = 20, .options = {.lancaOutraOpe = true, .reference = "Outros Débitos"}, .kinds = {2}};
  constexpr OperacaoDeAjuste antecipacao{
      73011, "001503", 2023y / 1 / 1,
      "Outros Débitos - valores informados no código 03 do anexo XV da GIA - Antecipação do imposto para o momento da entrada no território deste Estado - Livro I, art. 46, § 4º"};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo/Atualizando Operações Fiscais...");
  EmTransacao(dm, [&] {
    // Creation comes before the question below, which then finds either the release's operation or
    // the one the customer already had under 73011.
    CriarOperacaoComAjustes(dm, serie, antecipacao);
    // A customer's operation under the code was kept as it is, without the release's line: nor is it linked.
    if (!OperacaoDoCliente(serie, antecipacao)) {
      dm.ExecutarSQL(MontarInsert("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS", {15, 2, 73011}),
                     {neKeyViolation});
    }
    // 22.4.0 kept an operation of the customer's under the codes of its entries, told by its text: one that holds none
    // of the texts that the application gave the code keeps its own, told.
    std::vector<TextoDoCodigo> descricoes;
    // Codes that keep their text, gathered so that one notice after the loop can name them
    // together.
    std::vector<std::int64_t> mantidas;
    for (const TextoDoCodigo& operacao : operacoes) {
      // Each entry above is built from a single code, so the first value is the only one and
      // front() has something to return.
      const auto codigo = operacao.codigo.Valores().front().AsInteger();
      // The order of the two tests matters: a code outside criadasEm2240, such as 1502, never
      // reaches DescricaoDoCliente and goes on to the update. For 74787 the new text and both
      // earlier spellings count as the application's own, so a database holding any of them is
      // updated, while one with another text keeps it.
      if (std::ranges::find(criadasEm2240, codigo) != std::ranges::end(criadasEm2240) &&
          DescricaoDoCliente(codigo, operacao.texto, operacao.anteriores)) {
        mantidas.push_back(codigo);
        // Without this the code would also enter descricoes, and the text just reported as kept
        // would be overwritten.
        continue;
      }
      descricoes.push_back(operacao);
    }
    AvisarMantidasDoCliente(mantidas, "com outra descrição", "sem receber a descrição da versão");
    // Receives 1502, 73095 and 11550 on every run, and of the five entries of 22.4.0 only those
    // not kept for the customer.
    AlterarDescricoesOperacaoFis(dm, descricoes);
  });
  // Uses the connection opened above but its own transaction, started after the first has ended,
  // so a failure among the reasons does not undo the operations.
  InserirMotivosRessarcimento(dm);
}
