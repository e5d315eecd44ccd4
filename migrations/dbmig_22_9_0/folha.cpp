#include "host/notices.h"
#include "host/vacation.h"
#include "passos.h"

void RecalcularDATALIMPGTOPERIODOAQUIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o valor do campo PERIODOAQUIS.DATALIMPGTO...");
  EmTransacao(dm, [&] {
    const TnClientDataSet periodos = ExecutarSQL(
        "SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DIASJAPAGOS, DIASABONO, DIASSERVMILIT, DATAFINAL, "
        "DATALIMPGTO "
        "FROM PERIODOAQUIS WHERE SITPERIODO = 1 AND DIASJAPAGOS > 0");
    TConvBlockCommand bloco;
    Nomeados mudados;
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those.
    for (const Registro& periodo : periodos) {
      TnFpaUtilFeriasDataLimite ferias{
          .DataFinal = periodo["DATAFINAL"].AsDate(),
          .DiasJaPagos = periodo["DIASJAPAGOS"].AsFloat(),
          .DiasAbono = static_cast<int>(periodo["DIASABONO"].AsInteger()),
          .DiasServMilit = static_cast<int>(periodo["DIASSERVMILIT"].AsInteger()),
      };
      ferias.CalcularDatasPeriodoAquisitivo();
      if (periodo["DATALIMPGTO"].IsNull() || periodo["DATALIMPGTO"].AsDate() != ferias.DataLimPgto) {
        mudados.Incluir(Format("empresa %s, contrato %s, período de %s: de %s para %s", periodo["CODIGOEMPRESA"],
                               periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"],
                               periodo["DATALIMPGTO"].IsNull() ? Variant("nenhuma") : periodo["DATALIMPGTO"],
                               ferias.DataLimPgto));
      }
      bloco.AddCommand(
          FormatSQL("UPDATE PERIODOAQUIS SET DATALIMPGTO = %s "
                    "WHERE CODIGOEMPRESA = %s AND CODIGOFUNCCONTR = %s AND DATAINICIAL = %s",
                    ferias.DataLimPgto, periodo["CODIGOEMPRESA"], periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"]));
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
