#include "host/notices.h"
#include "host/vacation.h"
#include "passos.h"

void RecalcularDATALIMPGTOPERIODOAQUIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o valor do campo PERIODOAQUIS.DATALIMPGTO...");
  EmTransacao(dm, [&] {
    TnClientDataSet periodos = ExecutarSQL(
        "SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DIASJAPAGOS, DIASABONO, DIASSERVMILIT, DATAFINAL, "
        "DATALIMPGTO "
        "FROM PERIODOAQUIS WHERE SITPERIODO = 1 AND DIASJAPAGOS > 0");
    constexpr std::size_t nomeados = 10;
    std::vector<std::string> mudados;
    std::int64_t mudancas = 0;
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
    // The periods are named as the server gave them,
    for (const Registro& periodo : periodos) {
      const TDate limite = calcular(periodo);
      if (periodo["DATALIMPGTO"].IsNull() || periodo["DATALIMPGTO"].AsDate() != limite) {
        ++mudancas;
        if (mudados.size() < nomeados)
          mudados.push_back(Format("empresa %s, contrato %s, período de %s: de %s para %s", periodo["CODIGOEMPRESA"],
                                   periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"],
                                   periodo["DATALIMPGTO"].IsNull() ? Variant("nenhuma") : periodo["DATALIMPGTO"],
                                   limite));
        else if (mudados.size() == nomeados)
          mudados.emplace_back("...");
      }
    }
    // and written in the order of the key, so that each update finds its row near the last one, where the order of a
    // table rewritten by earlier releases would send them all over one that no longer fits the server's cache.
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those.
    periodos.SetIndexFieldNames("CODIGOEMPRESA;CODIGOFUNCCONTR;DATAINICIAL");
    TConvBlockCommand bloco;
    for (const Registro& periodo : periodos) {
      bloco.AddCommand(
          FormatSQL("UPDATE PERIODOAQUIS SET DATALIMPGTO = %s "
                    "WHERE CODIGOEMPRESA = %s AND CODIGOFUNCCONTR = %s AND DATAINICIAL = %s",
                    calcular(periodo), periodo["CODIGOEMPRESA"], periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"]));
      bloco.ExecutarSeTiver(500);
    }
    bloco.ExecutarCommands();
    if (mudancas > 0) {
      Avisar(
          Format("PERIODOAQUIS: a data limite para o pagamento (DATALIMPGTO) de %d período(s) aquisitivo(s) de "
                 "férias foi calculada de novo, descontados os dias já pagos: %s.",
                 mudancas, Join(mudados, "; ")));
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
