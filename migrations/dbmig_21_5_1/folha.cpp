#include "frame/leiaute_esocial.h"
#include "host/code_lists.h"
#include "host/named_rows.h"
#include "host/new_codes.h"
#include "host/notices.h"
#include "passos.h"

namespace {

/// Told before the links go: a run cut short after the delete would find nothing left to tell. Each link is named by
/// its key, the first few of many.
void AvisarVinculosTercoFerias(const Variant& antecipacao) {
  const RegistrosNomeados semSubstituto = NomearRegistros(
      "EVENTOANTECIPFERIAS",
      antecipacao.IsNull()
          ? "CODIGOEVENTO in (select CODIGOEVENTO from EVENTO where CODIGOESTRUT in ('03.01.51.07', '03.01.50.02'))"
          : "CODIGOEVENTO in (select CODIGOEVENTO from EVENTO where CODIGOESTRUT = '03.01.51.07')");
  if (!semSubstituto.linhas.Vazio()) {
    Avisar(
        Format("EVENTOANTECIPFERIAS: %d vínculo(s) de eventos do terço de férias com a antecipação de férias "
               "foram excluídos sem substituto%s; %s Vincule de novo os eventos que ainda devem ser antecipados.",
               semSubstituto.linhas.Quantidade(), semSubstituto.Texto(),
               antecipacao.IsNull() ? "não há evento de antecipação de férias (estrutura 03.07.01.02) a que vincular "
                                      "os da estrutura 03.01.50.02."
                                    : "o terço de férias passa a ser vinculado só pelos eventos da estrutura "
                                      "03.01.50.02."));
  }
  if (antecipacao.IsNull()) return;
  // The links of 03.01.50.02 are made anew, to the advance from 1900-01-01 and of kind 2: those that were otherwise
  // lose what they held.
  const RegistrosNomeados refeitos = NomearRegistros(
      "EVENTOANTECIPFERIAS",
      Format("CODIGOEVENTO in (select CODIGOEVENTO from EVENTO where CODIGOESTRUT = '03.01.50.02') and not "
             "(CODIGOEVENTOANTECIP = %s and DATAINICIAL = %s and TIPOEVENTO = 2)",
             ValorParaSQL(antecipacao), ValorParaSQL(1900y / 1 / 1)));
  if (!refeitos.linhas.Vazio()) {
    Avisar(
        Format("EVENTOANTECIPFERIAS: %d vínculo(s) de eventos da estrutura 03.01.50.02 com a antecipação de "
               "férias foram refeitos com o evento de antecipação %s, desde 01/01/1900 e do tipo 2%s.",
               refeitos.linhas.Quantidade(), antecipacao.AsString(), refeitos.Texto()));
  }
}

}  // namespace

void RefazerVinculosTercoFerias(TnDMConvBase& dm) {
  if (nDMSQLDataSet.PegarTemRegistro("EVENTOANTECIPFERIAS EAP JOIN EVENTO EV ON EV.CODIGOEVENTO = EAP.CODIGOEVENTO",
                                     "EV.CODIGOEVENTO", "EV.CODIGOESTRUT = '03.01.50.02' AND EAP.TIPOEVENTO = 2")) {
    return;
  }
  dm.Reconectar(10, false);
  const Variant antecipacao = nDMSQLDataSet.PegarValorCampo("EVENTO", "CODIGOEVENTO", "CODIGOESTRUT = '03.07.01.02'");
  AvisarVinculosTercoFerias(antecipacao);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Excluindo Registros da Tabela EVENTOANTECIPFERIAS...");
    dm.ExecutarSQL(
        "DELETE FROM EVENTOANTECIPFERIAS WHERE CODIGOEVENTO IN "
        "(SELECT EV.CODIGOEVENTO FROM EVENTO EV WHERE EV.CODIGOESTRUT IN ('03.01.51.07', '03.01.50.02'))",
        {neKeyViolation});
    dm.IncProgresso("Inserindo Registro(s) na Tabela EVENTOANTECIPFERIAS...");
    // A customer who has deleted the advance has nothing to link to.
    if (antecipacao.IsNull()) return;
    dm.ExecutarSQL(
        FormatSQL("INSERT INTO EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
                  "SELECT %s, CODIGOEVENTO, %s, 2 FROM EVENTO WHERE CODIGOESTRUT IN ('03.01.50.02')",
                  antecipacao, 1900y / 1 / 1),
        {neKeyViolation});
  });
}

void EncerrarNaturezaRubrica2920(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Data Final da Validade na Tabela ESOCIALEVENTO...");
  EmTransacao(dm,
              [&] { DatarRegistros(dm, NaturezasDeRubrica("CODIGOEVENTOESOCIAL = 2920"), {.end = 2021y / 5 / 31}); });
}

void EncerrarIncidenciasIRRF(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Data Final na Tabela ESOCIALINCIRRF...");
  EmTransacao(dm, [&] {
    DatarRegistros(dm,
                   {.table = "ESOCIALINCIRRF",
                    .key = {"CODIGOINCIRRF"},
                    .start = "DATAINICIAL",
                    .end = "DATAFINAL",
                    .condition = "CODIGOINCIRRF IN (0, 1, 15, 35, 44, 55, 78, 81, 82, 83, 91, 92, 93, 94, 95)"},
                   {.end = 2022y / 3 / 9});
  });
}

namespace {

struct TabelaContabil {
  std::string_view descricao;
  int tipoLancamento;
  int nivelDebito;
  int nivelCredito;
  std::string_view complemento;
};
constexpr TabelaContabil tabelasCompensacao[]{
    {"Baixa Compensação Origem", 2, 0, 2, "n/ compensação utilizada no mês"},
    {"Baixa Compensação no Destino", 1, 2, 0, "n/ compensação utilizada na competência"},
    {"Retenção INSS Utilizada na Competência", 3, 2, 2, "n/ retenção de INSS utilizado no mês"},
    {"Correção Monetária Saldo Compensação", 3, 2, 2, "correção monterária s/ saldo da compensação n/ mês"},
};

/// The tables are added once, and only beside the group 0 that they belong to.
bool InsereTabelasContabeisCompensacao() {
  return !nDMSQLDataSet.PegarTemRegistro("TABELACONTABIL", "CODIGOTABCTB",
                                         "DESCRTABCTB = 'Correção Monetária Saldo Compensação'") &&
         nDMSQLDataSet.PegarTemRegistro("GRUPOTABELACONTABIL", "CODIGOGRUPOTABELACONTABIL",
                                        "CODIGOGRUPOTABELACONTABIL = 0");
}

}  // namespace

// The new rows follow the highest code: the customer's last codes must make room below the largest that the column
// takes, a SMALLINT's unless the customer widened it.
void ConferirCodigosTabelasContabeisCompensacao(TnDMConvBase& dm) {
  if (!InsereTabelasContabeisCompensacao()) return;
  ConferirCodigosSeguintes(dm, "TABELACONTABIL", "CODIGOTABCTB", std::ssize(tabelasCompensacao),
                           "tabela(s) contábil(eis) de compensação");
}

void InserirTabelasContabeisCompensacao(TnDMConvBase& dm) {
  if (!InsereTabelasContabeisCompensacao()) return;
  dm.Reconectar(10, false);
  auto codigo = nDMSQLDataSet.PegarProximoCodigo("TABELACONTABIL", "CODIGOTABCTB");
  ConferirCodigosSeguintes(dm, "TABELACONTABIL", "CODIGOTABCTB", std::ssize(tabelasCompensacao),
                           "tabela(s) contábil(eis) de compensação");
  const Variant historico =
      nDMSQLDataSet.PegarValorCampo("TABELACONTABIL", "CODIGOHIST", "CODIGOTABCTB >= 1500 and CODIGOTABCTB < 1600");
  dm.IncProgresso("Inserindo Registro na Tabela Tabelacontabil...");
  EmTransacao(dm, [&] {
    for (const auto& [descricao, tipo, nivelDebito, nivelCredito, complemento] : tabelasCompensacao) {
      dm.ExecutarSQL(
          MontarInsert("TABELACONTABIL",
                       "CODIGOTABCTB, DESCRTABCTB, CODIGOGRUPOTABELACONTABIL, FORMACTB, TIPOLCTO, "
                       "NIVELLCTODEBITO, NIVELLCTOCREDITO, CODIGOHIST, COMPLHIST",
                       {codigo++, descricao, 0, 1, tipo, nivelDebito, nivelCredito, historico, complemento}));
    }
  });
}

void AtualizarTextosSuspensaoContrato(TnDMConvBase& dm) {
  constexpr int motivo = 37;

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando registro na Tabela ESOCIALMOTIVOAFASTAMENTO...");
  if (const auto descricao = TnEsocialAfastamentoEnum::StreSocialAfastamento(TneSocialAfastamento{33})) {
    // The text of the published table is the official one; only a text other than the application's is told.
    const TextoDoCodigo texto{motivo, *descricao, {"Suspensão do contrato"}};
    EmTransacao(dm, [&] {
      AtualizarTextosDosCodigos(dm,
                                {"ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO"},
                                std::span(&texto, 1));
    });
  }
  dm.IncProgresso("Atualizando tabela SITUACAO...");
  // The new text replaces the one that the application shipped for the reason: a situation to which the customer gave
  // a text of its own keeps it.
  constexpr std::string_view textoAnterior = "Suspensão Contrato - MP 936";
  constexpr std::string_view textoNovo = "Suspensão Contrato - MPV 1.045";
  ExecutarEmTransacao(
      dm,
      FormatSQL("update SITUACAO set DESCRSIT = %s where AFASTAMENTOESOCIAL = %s and trim(DESCRSIT) = %s", textoNovo,
                motivo, textoAnterior),
      {neKeyViolation});
  if (const RegistrosNomeados mantidas = NomearRegistros(
          "SITUACAO", FormatSQL("AFASTAMENTOESOCIAL = %s and (DESCRSIT is null or DESCRSIT <> %s)", motivo, textoNovo),
          ChaveDeUmCampo::Nua);
      !mantidas.linhas.Vazio()) {
    Avisar(
        Format("SITUACAO: %d situação(ões) do motivo de afastamento %d mantiveram a descrição dada pelo cliente, "
               "em vez de \"%s\"%s.",
               mantidas.linhas.Quantidade(), motivo, textoNovo, mantidas.Texto()));
  }
  dm.IncProgresso("Atualizando tabela ESTABILIDADE...");
  // The text is renamed wherever it is, a stability of the customer's that holds it too: each is told by its key.
  constexpr std::string_view estabilidadeAnterior = "Estabilidade MP 936";
  constexpr std::string_view estabilidadeNova = "Estabilidade MPV 1.046";
  EmTransacao(dm, [&] {
    const std::string comOTexto = FormatSQL("DESCRESTABIL = %s", estabilidadeAnterior);
    const RegistrosNomeados renomeadas = NomearRegistros("ESTABILIDADE", comOTexto);
    dm.ExecutarSQL(FormatSQL("update ESTABILIDADE set DESCRESTABIL = %s where DESCRESTABIL = %s", estabilidadeNova,
                             estabilidadeAnterior),
                   {neKeyViolation});
    // A unique index of the customer's that refuses the new text keeps every row as it was, which the end of the
    // release tells: none was renamed.
    if (renomeadas.linhas.Vazio() || !NomearRegistros("ESTABILIDADE", comOTexto).linhas.Vazio()) return;
    Avisar(Format("ESTABILIDADE: %d estabilidade(s) com a descrição \"%s\" passaram a \"%s\"%s.",
                  renomeadas.linhas.Quantidade(), estabilidadeAnterior, estabilidadeNova, renomeadas.Texto()));
  });
}
