#include <cmath>

#include "host/notices.h"
#include "host/vacation.h"
#include "passos.h"

namespace {

// The payment limit of a period as the server works it out, alike to the day with the host's: twelve months from the
// day after the period, where a leap day becomes the first of March, put off by the days of military service and
// brought forward by the days that are left, one at least. Both are added as one number, so that a limit that fits
// never passes the last day on the way. Empty where this server is not known to do so. The end is read as a day: one
// that the customer made a text holds none but days written as such by now.
std::string LimiteCalculado() {
  constexpr const char* restantes = "COALESCE(DIASSERVMILIT, 0) - %s(%s(30 - DIASJAPAGOS - COALESCE(DIASABONO, 0)), 1)";
  constexpr const char* bissexto =
      "EXTRACT(MONTH FROM CAST(DATAFINAL AS DATE) + 1) = 2 AND EXTRACT(DAY FROM CAST(DATAFINAL AS DATE) + 1) = 29";
  switch (PegarTipoCon()) {
    case TTipoCon::PostgreSQL:
      return Format(
          "CASE WHEN %s THEN CAST(DATAFINAL AS DATE) + 367 ELSE CAST(CAST(DATAFINAL AS DATE) + 1 + INTERVAL '1 year' "
          "AS DATE) END + (%s)",
          bissexto, Format(restantes, "CAST(GREATEST", "CEIL") + " AS INTEGER)");
    case TTipoCon::Firebird:
      return Format(
          "CASE WHEN %s THEN CAST(DATAFINAL AS DATE) + 367 ELSE DATEADD(1 YEAR TO CAST(DATAFINAL AS DATE) + 1) END + "
          "(%s)",
          bissexto, Format(restantes, "MAXVALUE", "CEILING"));
    default: return {};
  }
}

}  // namespace

// A period's end that the customer made a text, written 14/07/2021, is no day that Firebird reads, and 01/07/2021
// one that it reads as the 7th of January; PostgreSQL reckons no days of a text at all. A moment's time of day is
// no part of the limit, which is a day.
void RecusarFinsDePeriodoQueOCalculoNaoLe(TnDMConvBase& dm) {
  RecusarDiasQueAComparacaoNaoLe(dm, "PERIODOAQUIS", "DATAFINAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL",
                                 "calcular a data limite do pagamento das férias", false);
}

void RecalcularDATALIMPGTOPERIODOAQUIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o valor do campo PERIODOAQUIS.DATALIMPGTO...");
  EmTransacao(dm, [&] {
    const TnClientDataSet periodos = ExecutarSQL(
        "SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DIASJAPAGOS, DIASABONO, DIASSERVMILIT, DATAFINAL, "
        "DATALIMPGTO "
        "FROM PERIODOAQUIS WHERE SITPERIODO = 1 AND DIASJAPAGOS > 0");
    Nomeados mudados;
    const auto calcular = [](const Registro& periodo) {
      TnFpaUtilFeriasDataLimite ferias{
          .DataFinal = periodo["DATAFINAL"].AsDate(),
          .DiasJaPagos = periodo["DIASJAPAGOS"].AsFloat(),
          .DiasAbono = static_cast<int>(periodo["DIASABONO"].AsInteger()),
          .DiasServMilit = static_cast<int>(periodo["DIASSERVMILIT"].AsInteger()),
      };
      ferias.CalcularDatasPeriodoAquisitivo();
      return ferias.DataLimPgto;
    };
    // The limit of a period that ends near the last day that a date holds would fall beyond it: Firebird refuses the
    // update and PostgreSQL writes a date that Firebird could not hold. Those periods are named before anything is
    // written.
    // A period whose end holds no day (PostgreSQL's 'infinity' or '-infinity') has no limit to work out: it is named
    // too.
    // So would one before the first day, where days of military service that the customer gave as a negative number
    // take it.
    constexpr TDate ultimaData = std::chrono::year{9999} / std::chrono::December / std::chrono::day{31};
    constexpr TDate primeiraData = std::chrono::year{1} / std::chrono::January / std::chrono::day{1};
    Nomeados semFim;
    Nomeados alemDaUltima;
    Nomeados antesDaPrimeira;
    // The limit is a day: days of allowance or of military service that the customer gave places to, where half a day
    // was given, reckon none. Those periods are named with their values.
    Nomeados comFracao;
    for (const Registro& periodo : periodos) {
      std::vector<std::string> fracoes;
      for (const char* campo : {"DIASABONO", "DIASSERVMILIT"}) {
        if (periodo[campo].IsNull()) continue;
        if (const double dias = periodo[campo].AsFloat(); dias != std::floor(dias))
          fracoes.push_back(Format("%s %s", campo, periodo[campo]));
      }
      if (!fracoes.empty()) {
        comFracao.Incluir(Format("empresa %s, contrato %s, período de %s: %s", periodo["CODIGOEMPRESA"],
                                 periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"], Join(fracoes, ", ")));
      } else if (SemDiaNoCalendario(periodo["DATAFINAL"])) {
        semFim.Incluir(Format("empresa %s, contrato %s, período de %s com data final %s", periodo["CODIGOEMPRESA"],
                              periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"], periodo["DATAFINAL"]));
      } else if (const TDate limite = calcular(periodo); limite > ultimaData || limite < primeiraData) {
        (limite > ultimaData ? alemDaUltima : antesDaPrimeira)
            .Incluir(Format("empresa %s, contrato %s, período de %s a %s", periodo["CODIGOEMPRESA"],
                            periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"], periodo["DATAFINAL"]));
      }
    }
    if (!comFracao.Vazio()) {
      throw Exception(
          Format("PERIODOAQUIS: %d período(s) aquisitivo(s) de férias com dias já pagos têm uma fração de dia nos dias "
                 "de abono (DIASABONO) ou de serviço militar (DIASSERVMILIT), dos quais se calcula, em dias inteiros, "
                 "a data limite para o pagamento (DATALIMPGTO): %s. Dê a esses períodos dias inteiros e converta "
                 "novamente.",
                 comFracao.Quantidade(), comFracao.Texto("; ")));
    }
    if (!semFim.Vazio()) {
      throw Exception(
          Format("PERIODOAQUIS: %d período(s) aquisitivo(s) de férias com dias já pagos não têm em DATAFINAL "
                 "uma data do calendário, da qual se calcula a data limite para o pagamento (DATALIMPGTO): %s. "
                 "Dê a esses períodos a sua data final e converta novamente.",
                 semFim.Quantidade(), semFim.Texto("; ")));
    }
    if (!antesDaPrimeira.Vazio()) {
      throw Exception(
          Format("PERIODOAQUIS: a data limite para o pagamento (DATALIMPGTO) de %d período(s) aquisitivo(s) de "
                 "férias ficaria antes de 01/01/0001, a primeira data que o banco guarda: %s. Corrija a data final ou "
                 "os dias de serviço militar, em DIASSERVMILIT, desses períodos e converta novamente.",
                 antesDaPrimeira.Quantidade(), antesDaPrimeira.Texto("; ")));
    }
    if (!alemDaUltima.Vazio()) {
      throw Exception(
          Format("PERIODOAQUIS: a data limite para o pagamento (DATALIMPGTO) de %d período(s) aquisitivo(s) de "
                 "férias passaria de 31/12/9999, a última data que o banco guarda: %s. Corrija a data final desses "
                 "períodos e converta novamente.",
                 alemDaUltima.Quantidade(), alemDaUltima.Texto("; ")));
    }
    for (const Registro& periodo : periodos) {
      const TDate limite = calcular(periodo);
      // A limit that the customer made a moment loses its time of day, and one made a text is written as a day: both
      // are told, with the value that they held.
      if (periodo["DATALIMPGTO"].IsNull() || SemDiaNoCalendario(periodo["DATALIMPGTO"]) ||
          DiaQueADataNaoGuarda(periodo["DATALIMPGTO"]) || periodo["DATALIMPGTO"].AsDate() != limite) {
        mudados.Incluir(Format("empresa %s, contrato %s, período de %s: de %s para %s", periodo["CODIGOEMPRESA"],
                               periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"],
                               periodo["DATALIMPGTO"].IsNull() ? Variant("nenhuma") : periodo["DATALIMPGTO"], limite));
      }
    }
    // Where the server can work the limit out as above, it writes every period at once; elsewhere each goes on its
    // own. Twelve months after a period that ends in the last year but one pass the last day that a date holds
    // before the days are taken off, and Firebird refuses to reckon them even where the limit fits: the host writes
    // those on every server. It sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more
    // than those.
    constexpr TDate semAnoSeguinte = std::chrono::year{9998} / std::chrono::December / std::chrono::day{31};
    const std::string limite = LimiteCalculado();
    if (!limite.empty()) {
      dm.ExecutarSQL(
          FormatSQL("UPDATE PERIODOAQUIS SET DATALIMPGTO = %s WHERE SITPERIODO = 1 AND DIASJAPAGOS > 0 "
                    "AND DATAFINAL < %s",
                    Expressao{limite}, semAnoSeguinte));
    }
    TConvBlockCommand bloco;
    for (const Registro& periodo : periodos) {
      if (!limite.empty() && periodo["DATAFINAL"].AsDate() < semAnoSeguinte) continue;
      bloco.AddCommand(
          FormatSQL("UPDATE PERIODOAQUIS SET DATALIMPGTO = %s "
                    "WHERE CODIGOEMPRESA = %s AND CODIGOFUNCCONTR = %s AND DATAINICIAL = %s",
                    calcular(periodo), periodo["CODIGOEMPRESA"], periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"]));
      bloco.ExecutarSeTiver(500);
    }
    bloco.ExecutarCommands();
    if (!mudados.Vazio()) {
      Avisar(
          Format("PERIODOAQUIS: a data limite para o pagamento (DATALIMPGTO) de %d período(s) aquisitivo(s) de "
                 "férias foi calculada de novo, descontados os dias já pagos: %s.",
                 mudados.Quantidade(), mudados.Texto("; ")));
    }
  });
}

void CriarCamposIDJYXAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campos IDJYX");
  for (const char* tabela : {"FUNCCONTRATOPRE", "DADOSOBRIGATORIOSADMISSAO", "DADOSNAOOBRIGATORIOSADMISSAO"}) {
    dm.CriarCampo(tabela, "IDJYX", Integer, {.position = 15});
  }
}
