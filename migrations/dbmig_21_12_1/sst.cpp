#include "host/esocial.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// Runs `trabalho` with a trigger switched off, and switches it on again whatever the outcome.
void SemTrigger(std::string_view tabela, std::string_view trigger, const std::function<void()>& trabalho) {
  ControlaEstadoTrigger(tabela, trigger, false);
  ExecutarEDepois(trabalho, [&] { ControlaEstadoTrigger(tabela, trigger, true); });
}

// Deletes the exposures whose `campo` is not the greatest that the employee's history has had by the day they start.
// The greatest code need not be the current one, so an exposure that matches the history row then in force stays.
std::string ExcluirExposicoesForaDoHistorico(std::string_view campo, std::string_view historico,
                                             std::string_view inicio) {
  const auto ateAExposicao = [&](std::string_view alias) {
    return Format(
        "FROM %1:s %0:s WHERE %0:s.CODIGOEMPRESA = LAUDOMEDICOSSTFUNC.CODIGOEMPRESA "
        "AND %0:s.CODIGOFUNCCONTR = LAUDOMEDICOSSTFUNC.CODIGOFUNCCONTR "
        "AND %0:s.%2:s <= LAUDOMEDICOSSTFUNC.DATAINICIOCONDICAO",
        alias, historico, inicio);
  };

  return Format(
      "DELETE FROM LAUDOMEDICOSSTFUNC WHERE %0:s NOT IN (SELECT MAX(H.%0:s) %2:s) "
      "AND NOT EXISTS (SELECT 1 %2:s AND H.%0:s = LAUDOMEDICOSSTFUNC.%0:s "
      "AND H.%1:s = (SELECT MAX(V.%1:s) %3:s))",
      campo, inicio, ateAExposicao("H"), ateAExposicao("V"));
}

std::string ExcluirExposicoesForaDoLaudo() {
  return Format(
      "DELETE FROM LAUDOMEDICOSSTFUNC WHERE EXISTS (%0:s) AND NOT EXISTS (%0:s "
      "AND LMAC.CODIGOAMBIENTETRAB = LAUDOMEDICOSSTFUNC.CODIGOAMBIENTETRAB "
      "AND LMAC.CODIGOCARGO = LAUDOMEDICOSSTFUNC.CODIGOCARGO)",
      "SELECT 1 FROM LAUDOMEDICOSSTAMBCARGO LMAC WHERE LMAC.CODIGOEMPRESA = LAUDOMEDICOSSTFUNC.CODIGOEMPRESA "
      "AND LMAC.CODIGOESTAB = LAUDOMEDICOSSTFUNC.CODIGOESTAB AND LMAC.DATALAUDO = LAUDOMEDICOSSTFUNC.DATALAUDO");
}

}  // namespace

void CriarTabelaMensagensImportacaoSST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPORTACAOSSTMENSAGENS...");
  CriarTabela(dm, "IMPORTACAOSSTMENSAGENS", "SEQ, IDEVENTO",
              {
                  {"SEQ", Integer, NotNull},
                  {"IDEVENTO", Varchar(36), NotNull},
                  {"NOMEARQ", Varchar(100), NotNull},
                  {"DATAHORAIMP", Timestamp, NotNull},
                  {"CODIGOEMPRESA", Smallint},
                  {"INSCRFEDERAL", Varchar(18), NotNull},
                  {"CODIGOFUNCCONTR", Integer},
                  {"MATRICULAESOCIAL", Varchar(30)},
                  {"CPFFUNC", Varchar(14), NotNull},
                  {"EVENTO", Varchar(30), NotNull},
                  {"MENSAGEM", Varchar(500), NotNull},
                  {"XML", Blob, NotNull},
              });
}

void CriarCampoImportacaoSST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo IMPORTACAOSST na Tabela ESOCIALTRANSACAO...");
  dm.CriarCampo("ESOCIALTRANSACAO", "IMPORTACAOSST", Char(1), {.position = 28});
}

void LimparDadosS2240(TnDMConvBase& dm) {
  using Status = TneSocialStatusTransacao;
  const std::vector invalidos{Status{2}, Status{5}, Status{10}, Status{11}, Status{13}};

  const std::string transacoesInvalidas =
      Format("STATUS IN %s AND EVENTO = %s", TneSocialStatusTransacaoEnum::ValorParaSQL(invalidos, TnTypeInfo::Codigo),
             TnEsocialEventoEnum::ValorParaSQL(TneSocialEvento::S2240, TnTypeInfo::Descricao));

  dm.Reconectar(10, false);
  dm.IncProgresso("Limpando as transações de eventos S-2240 da tabela ESOCIALTRANSACAO com status inválidos...");
  if (const std::int64_t transacoes = nDMSQLDataSet.PegarQtdRegistro("ESOCIALTRANSACAO", "*", transacoesInvalidas);
      transacoes > 0) {
    Avisar(
        Format("ESOCIALTRANSACAO: %d transação(ões) do evento S-2240 com um status que não vale mais foram "
               "excluídas.",
               transacoes));
  }
  SemTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", [&] {
    EmTransacao(dm, [&] {
      dm.ExecutarSQL(Format("DELETE FROM ESOCIALTRANSACAO WHERE %s", transacoesInvalidas));
      dm.ExecutarSQL(ExcluirExposicoesForaDoHistorico("CODIGOCARGO", "FUNCCARGO", "DATAINICIAL") +
                     " AND COALESCE(CODIGOCARGO, 0) <> 0");
      dm.ExecutarSQL(ExcluirExposicoesForaDoHistorico("CODIGOESTAB", "FUNCLOCAL", "DATATRANSF"));
      dm.ExecutarSQL(ExcluirExposicoesForaDoHistorico("CLASSIFORGAN", "FUNCLOCAL", "DATATRANSF"));
      dm.ExecutarSQL(ExcluirExposicoesForaDoLaudo());
    });
  });
}
