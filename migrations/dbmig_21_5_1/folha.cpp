#include "host/code_lists.h"
#include "passos.h"

void RefazerVinculosTercoFerias(TnDMConvBase& dm) {
  if (nDMSQLDataSet.PegarTemRegistro("EVENTOANTECIPFERIAS EAP JOIN EVENTO EV ON EV.CODIGOEVENTO = EAP.CODIGOEVENTO",
                                     "EV.CODIGOEVENTO", "EV.CODIGOESTRUT = '03.01.50.02' AND EAP.TIPOEVENTO = 2")) {
    return;
  }
  dm.Reconectar(10, false);
  const Variant antecipacao = nDMSQLDataSet.PegarValorCampo("EVENTO", "CODIGOEVENTO", "CODIGOESTRUT = '03.07.01.02'");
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
  EmTransacao(dm, [&] {
    DatarRegistros(dm,
                   {.table = "ESOCIALEVENTO",
                    .key = {"CODIGOEVENTOESOCIAL"},
                    .start = "DATAINICIAL",
                    .end = "DATAFINAL",
                    .condition = "CODIGOEVENTOESOCIAL = 2920"},
                   {.end = 2021y / 5 / 31});
  });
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

void InserirTabelasContabeisCompensacao(TnDMConvBase& dm) {
  struct TabelaContabil {
    std::string_view descricao;
    int tipoLancamento;
    int nivelDebito;
    int nivelCredito;
    std::string_view complemento;
  };
  constexpr TabelaContabil tabelas[]{
      {"Baixa Compensação Origem", 2, 0, 2, "n/ compensação utilizada no mês"},
      {"Baixa Compensação no Destino", 1, 2, 0, "n/ compensação utilizada na competência"},
      {"Retenção INSS Utilizada na Competência", 3, 2, 2, "n/ retenção de INSS utilizado no mês"},
      {"Correção Monetária Saldo Compensação", 3, 2, 2, "correção monterária s/ saldo da compensação n/ mês"},
  };

  if (nDMSQLDataSet.PegarTemRegistro("TABELACONTABIL", "CODIGOTABCTB",
                                     "DESCRTABCTB = 'Correção Monetária Saldo Compensação'") ||
      !nDMSQLDataSet.PegarTemRegistro("GRUPOTABELACONTABIL", "CODIGOGRUPOTABELACONTABIL",
                                      "CODIGOGRUPOTABELACONTABIL = 0")) {
    return;
  }
  dm.Reconectar(10, false);
  auto codigo = nDMSQLDataSet.PegarProximoCodigo("TABELACONTABIL", "CODIGOTABCTB");
  // The code is a SMALLINT, and the new rows follow the highest one: the customer's last codes must make room.
  constexpr std::int64_t maiorCodigo = 32767;
  constexpr auto novas = static_cast<std::int64_t>(std::size(tabelas));
  if (codigo + novas - 1 > maiorCodigo) {
    std::vector<std::string> codigos;
    for (const Registro& tabela :
         ExecutarSQL(Format("select CODIGOTABCTB from TABELACONTABIL where CODIGOTABCTB > %d order by CODIGOTABCTB",
                            maiorCodigo - novas)))
      codigos.push_back(tabela["CODIGOTABCTB"].AsString());
    throw Exception(
        Format("As %d novas tabelas contábeis de compensação levam os códigos seguintes ao maior de "
               "TABELACONTABIL, e um código vai até %d. Renumere as tabelas contábeis de código %s para "
               "códigos livres e converta novamente.",
               novas, maiorCodigo, Join(codigos, ", ")));
  }
  const Variant historico =
      nDMSQLDataSet.PegarValorCampo("TABELACONTABIL", "CODIGOHIST", "CODIGOTABCTB >= 1500 and CODIGOTABCTB < 1600");
  dm.IncProgresso("Inserindo Registro na Tabela Tabelacontabil...");
  EmTransacao(dm, [&] {
    for (const auto& [descricao, tipo, nivelDebito, nivelCredito, complemento] : tabelas) {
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
    ExecutarEmTransacao(dm,
                        FormatSQL("update ESOCIALMOTIVOAFASTAMENTO set DESCRICAOMOTIVOAFASTAMENTO = %s "
                                  "where CODIGOMOTIVOAFASTAMENTO = %s",
                                  *descricao, motivo),
                        {neKeyViolation});
  }
  dm.IncProgresso("Atualizando tabela SITUACAO...");
  ExecutarEmTransacao(dm,
                      FormatSQL("update SITUACAO set DESCRSIT = %s where AFASTAMENTOESOCIAL = %s",
                                "Suspensão Contrato - MPV 1.045", motivo),
                      {neKeyViolation});
  dm.IncProgresso("Atualizando tabela ESTABILIDADE...");
  ExecutarEmTransacao(dm,
                      FormatSQL("update ESTABILIDADE set DESCRESTABIL = %s where DESCRESTABIL = %s",
                                "Estabilidade MPV 1.046", "Estabilidade MP 936"),
                      {neKeyViolation});
}
