#include "host/esocial.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// Runs `trabalho` with a trigger switched off, and switches it on again whatever the outcome.
void SemTrigger(std::string_view tabela, std::string_view trigger, const std::function<void()>& trabalho) {
  ControlaEstadoTrigger(tabela, trigger, false);
  ExecutarEDepois(trabalho, [&] { ControlaEstadoTrigger(tabela, trigger, true); });
}

// The exposures whose `campo` is not the greatest that the employee's history has had by the day they start.
// The greatest code need not be the current one, so an exposure that matches the history row then in force stays.
std::string ExposicoesForaDoHistorico(std::string_view campo, std::string_view historico, std::string_view inicio) {
  const auto ateAExposicao = [&](std::string_view alias) {
    return Format(
        "FROM %1:s %0:s WHERE %0:s.CODIGOEMPRESA = LAUDOMEDICOSSTFUNC.CODIGOEMPRESA "
        "AND %0:s.CODIGOFUNCCONTR = LAUDOMEDICOSSTFUNC.CODIGOFUNCCONTR "
        "AND %0:s.%2:s <= LAUDOMEDICOSSTFUNC.DATAINICIOCONDICAO",
        alias, historico, inicio);
  };

  return Format(
      "%0:s NOT IN (SELECT MAX(H.%0:s) %2:s) "
      "AND NOT EXISTS (SELECT 1 %2:s AND H.%0:s = LAUDOMEDICOSSTFUNC.%0:s "
      "AND H.%1:s = (SELECT MAX(V.%1:s) %3:s))",
      campo, inicio, ateAExposicao("H"), ateAExposicao("V"));
}

// The exposures to a report that lists jobs, none of them the exposure's.
std::string ExposicoesForaDoLaudo() {
  return Format(
      "EXISTS (%0:s) AND NOT EXISTS (%0:s "
      "AND LMAC.CODIGOAMBIENTETRAB = LAUDOMEDICOSSTFUNC.CODIGOAMBIENTETRAB "
      "AND LMAC.CODIGOCARGO = LAUDOMEDICOSSTFUNC.CODIGOCARGO)",
      "SELECT 1 FROM LAUDOMEDICOSSTAMBCARGO LMAC WHERE LMAC.CODIGOEMPRESA = LAUDOMEDICOSSTFUNC.CODIGOEMPRESA "
      "AND LMAC.CODIGOESTAB = LAUDOMEDICOSSTFUNC.CODIGOESTAB AND LMAC.DATALAUDO = LAUDOMEDICOSSTFUNC.DATALAUDO");
}

// Told in the transaction of the deletes, so that a run cut off after their commit does not lose it.
void AvisarExposicoesExcluidas(const std::string& condicao) {
  Nomeados exposicoes;
  for (const Registro& exposicao :
       ExecutarSQL("SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIOCONDICAO, CODIGOESTAB, CODIGOAMBIENTETRAB, "
                   "DATALAUDO FROM LAUDOMEDICOSSTFUNC WHERE " +
                   condicao + " ORDER BY CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIOCONDICAO, CODIGOESTAB")) {
    if (!exposicoes.Nomeia()) {
      exposicoes.Contar();
      continue;
    }
    exposicoes.Incluir(ValoresDaLinha(exposicao));
  }
  if (exposicoes.Vazio()) return;
  Avisar(
      Format("LAUDOMEDICOSSTFUNC: %d exposição(ões) de funcionários a ambientes de trabalho que o histórico de "
             "cargos e locais ou o laudo contradizem foram excluídas (CODIGOEMPRESA, CODIGOFUNCCONTR, "
             "DATAINICIOCONDICAO, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO: %s).",
             exposicoes.Quantidade(), exposicoes.Texto()));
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

// Told in the transaction of the delete, so that a run cut off after its commit does not lose it.
void AvisarTransacoesExcluidas(const std::string& condicao) {
  Nomeados transacoes;
  for (const Registro& transacao :
       ExecutarSQL("SELECT CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, STATUS FROM ESOCIALTRANSACAO WHERE " + condicao +
                   " ORDER BY CODIGOEMPRESA, CODIGOESOCIALTRANSACAO")) {
    if (!transacoes.Nomeia()) {
      transacoes.Contar();
      continue;
    }
    transacoes.Incluir(Format("(%s, %s, %s)", transacao["CODIGOEMPRESA"].AsString(),
                              transacao["CODIGOESOCIALTRANSACAO"].AsString(), transacao["STATUS"].AsString()));
  }
  if (transacoes.Vazio()) return;
  Avisar(
      Format("ESOCIALTRANSACAO: %d transação(ões) do evento S-2240 com um status que não vale mais foram "
             "excluídas (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, STATUS: %s).",
             transacoes.Quantidade(), transacoes.Texto()));
}

void LimparDadosS2240(TnDMConvBase& dm) {
  using Status = TneSocialStatusTransacao;
  const std::vector invalidos{Status{2}, Status{5}, Status{10}, Status{11}, Status{13}};

  const std::string transacoesInvalidas =
      Format("STATUS IN %s AND EVENTO = %s", TneSocialStatusTransacaoEnum::ValorParaSQL(invalidos, TnTypeInfo::Codigo),
             TnEsocialEventoEnum::ValorParaSQL(TneSocialEvento::S2240, TnTypeInfo::Descricao));

  dm.Reconectar(10, false);
  dm.IncProgresso("Limpando as transações de eventos S-2240 da tabela ESOCIALTRANSACAO com status inválidos...");
  SemTrigger("ESOCIALTRANSACAO", "ESOCIALTRANSACAOBD", [&] {
    EmTransacao(dm, [&] {
      AvisarTransacoesExcluidas(transacoesInvalidas);
      dm.ExecutarSQL(Format("DELETE FROM ESOCIALTRANSACAO WHERE %s", transacoesInvalidas));
      // Each condition looks at other tables only, so the rows that go are those that any of them picks.
      const std::vector<std::string> contraditas{
          ExposicoesForaDoHistorico("CODIGOCARGO", "FUNCCARGO", "DATAINICIAL") + " AND COALESCE(CODIGOCARGO, 0) <> 0",
          ExposicoesForaDoHistorico("CODIGOESTAB", "FUNCLOCAL", "DATATRANSF"),
          ExposicoesForaDoHistorico("CLASSIFORGAN", "FUNCLOCAL", "DATATRANSF"),
          ExposicoesForaDoLaudo(),
      };
      AvisarExposicoesExcluidas("(" + Join(contraditas, ") OR (") + ")");
      for (const std::string& condicao : contraditas) {
        dm.ExecutarSQL("DELETE FROM LAUDOMEDICOSSTFUNC WHERE " + condicao);
      }
    });
  });
}
