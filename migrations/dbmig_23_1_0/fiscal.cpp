/*
 * Brings the state ICMS tables up to date: adjustment lines for operations of RR and MG, new
 * special-debit operations, a due-date table for MG and a few columns with their starting values.
 * Each exported step reconnects first, then reports its progress and does its work, with row
 * changes made inside EmTransacao. The steps hand nothing to each other in memory; they meet in
 * the database and in the constants at the top. So 11700 to 11702 have to be created before
 * CriarAjusteRR159999 gives them their lines, and 65095 before OrdenarOperacao65095 places it.
 */
#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// The special debits of ICMS ST, created in one step and given their line of Roraima in the next.
SerieDeOperacoes DebitosEspeciaisST() {
  // Creation and line read the same series, so state, group and kind 3 cannot drift apart between
  // the two steps.
  return {.state = "RR",
          .group = 6,
          .options = {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "Débito Especial ST"},
          .kinds = {3}};
}
// Serves both to create 65095 and to recognise it in the later step. If the two texts differed,
// the release's own operation would be taken for a customer's and get no place in the list.
constexpr std::string_view descricao65095 = "Débito Especial ICMS Substituição Tributária";

// The three share code 159999 and the start date; the operation number and the tax named in the
// text (4025, 5025, 3025) tell them apart.
constexpr OperacaoDeAjuste debitosEspeciais[]{
    {11700, "159999", 2009y / 1 / 1, "Débito Especial de ICMS ST - Entrada Comércio Atacadista - Imposto 4025"},
    {11701, "159999", 2009y / 1 / 1, "Débito Especial de ICMS ST - Entrada Comércio Varejista - Imposto 5025"},
    {11702, "159999", 2009y / 1 / 1, "Débito Especial de ICMS ST - Indústria - Imposto 3025"},
};

// Adds a single line of kind 3, starting on 2009-01-01, at position seq of the operation. The code
// is passed without its state: "109999" with "RR" is the RR109999 of the progress text. It opens
// no transaction itself, so callers wrap it in EmTransacao.
void CriarAjusteST(TnDMConvBase& dm, int operacao, int seq, std::string_view codigo, std::string_view estado) {
  CriarAjustesNaOperacao(dm, operacao,
                         {{.seq = seq, .kind = 3, .start = 2009y / 1 / 1, .adjustmentCode = codigo, .state = estado}});
}

}  // namespace

void CriarAjusteRR109999(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando ajuste RR109999 para a operação fiscal 11535");
  EmTransacao(dm, [&] { CriarAjusteST(dm, 11535, 2, "109999", "RR"); });
}

void CriarAjusteRR119999(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando ajuste RR119999 para a operação fiscal 11536");
  EmTransacao(dm, [&] { CriarAjusteST(dm, 11536, 2, "119999", "RR"); });
}

void CriarTabelaVencimentosMG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela OUTRAOPERACAOICMSMGOBRIAREC...");
  // The primary key is made of the same five columns that point to OUTRAOPERACAOICMSMG, so an
  // entry there has at most one due date here.
  CriarTabela(dm, "OUTRAOPERACAOICMSMGOBRIAREC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"DATALCTOFIS", Date, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODIGOIMPOSTO", Integer, NotNull},
                  {"VARIACAOIMPOSTO", Smallint, NotNull},
                  {"DATAVENCIMENTO", Date, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKOUTRAOPERACAOICMSMGOBRIAREC na tabela OUTRAOPERACAOICMSMGOBRIAREC...");
  // The table has to exist before the key is added. With the cascade, deleting the parent entry
  // takes its due date along.
  CriarChaveEstrangeira(dm, "OUTRAOPERACAOICMSMGOBRIAREC", "FKOUTRAOPERACAOICMSMGOBRIAREC",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ", "OUTRAOPERACAOICMSMG",
                        {.onDelete = Cascade});
}

void CriarAjusteRR129999(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando ajuste RR129999 para a operação fiscal 11537");
  EmTransacao(dm, [&] { CriarAjusteST(dm, 11537, 2, "129999", "RR"); });
}

void CriarDebitosEspeciaisST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operacações 11700, 11701, 11702");
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : debitosEspeciais) CriarOperacaoDaSerie(dm, DebitosEspeciaisST(), operacao);
  });
}

void CriarAjusteRR159999(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando ajuste RR159999 para as operações fiscal 11700, 11701, 11702");
  EmTransacao(dm, [&] {
    // A customer's operation under one of the codes gets no line, and is told.
    for (const OperacaoDeAjuste& operacao : debitosEspeciais) CriarAjustesDaSerie(dm, DebitosEspeciaisST(), operacao);
  });
}

void CriarAjusteRR139999(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando ajuste RR139999 para a operação fiscal 11538");
  EmTransacao(dm, [&] { CriarAjusteST(dm, 11538, 2, "139999", "RR"); });
}

void CriarAjustesSTMG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo nova sequencia ICMS/MG - Código de Ajuste - MG109999, MG119999...");
  // Both lines go in under one transaction, so MG does not end up with only one of them.
  EmTransacao(dm, [&] {
    CriarAjusteST(dm, 11974, 2, "109999", "MG");
    CriarAjusteST(dm, 11650, 2, "119999", "MG");
  });
}

void CriarOperacao65095(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando operação Débito Especial ST 65095...");
  EmTransacao(dm, [&] { CriarOperacaoFis(dm, 65095, descricao65095, 17, {.reference = "Débito Especial ST"}); });
}

void OrdenarOperacao65095(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando ordem para operação fiscal 65095...");
  EmTransacao(dm, [&] {
    // A customer's operation under the code was kept as it was, and keeps off the release's place in the list too.
    if (OperacaoDoCliente({}, {.code = 65095, .description = descricao65095})) {
      Avisar(
          "OPERACAOFIS: a operação fiscal 65095 já existia com outra descrição e foi mantida como estava; a ordem 96 "
          "da versão SubstituicaoTributaria do validador não foi incluída.");
      // Leaves only the lambda: the transaction still ends normally, with nothing written by this
      // step.
      return;
    }
    // The position 96 and the version name are repeated in the notice above, so a change here has
    // to be made there too.
    CriarOperacaoFisOrdem(dm, 65095, 1900y / 1 / 1, "SubstituicaoTributaria", 96);
  });
}

void CriarCampoCreditoTransportesRJ(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo CREDPRESTRANSP na tabela OPCAOICMSRJ");
  // The fill gives 0 to the rows already in the table; without it they would hold null and break
  // the not-null rule.
  dm.CriarCampo("OPCAOICMSRJ", "CREDPRESTRANSP", Char(1),
                {.position = 7,
                 .notNull = true,
                 .fill = "update OPCAOICMSRJ set CREDPRESTRANSP = 0 where CREDPRESTRANSP is null"});
}

void PreencherOrigemDadoRJ(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando ORIGEMDADO na tabela OUTRAOPERACAOICMSRJ quando for Nulo !");
    // Touches only null rows, so values already chosen stay and a second run finds nothing to
    // change.
    dm.ExecutarSQL("UPDATE OUTRAOPERACAOICMSRJ SET ORIGEMDADO = 0 WHERE ORIGEMDADO IS NULL", {neKeyViolation});
  });
}

void CriarCampoPublicarDemonstrativo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PUBLICARDEMONSTRATIVO na tabela CFGAUTOSNACIONAL...");
  dm.CriarCampo(
      "CFGAUTOSNACIONAL", "PUBLICARDEMONSTRATIVO", Char(1),
      {.notNull = true,
       .fill = "update CFGAUTOSNACIONAL set PUBLICARDEMONSTRATIVO = '0' where PUBLICARDEMONSTRATIVO is null"});
}
