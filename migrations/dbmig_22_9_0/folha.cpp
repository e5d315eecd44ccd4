#include "host/vacation.h"
#include "passos.h"

void RecalcularDATALIMPGTOPERIODOAQUIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o valor do campo PERIODOAQUIS.DATALIMPGTO...");
  EmTransacao(dm, [&] {
    const TnClientDataSet periodos = ExecutarSQL(
        "SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DIASJAPAGOS, DIASABONO, DIASSERVMILIT, DATAFINAL "
        "FROM PERIODOAQUIS WHERE SITPERIODO = 1 AND DIASJAPAGOS > 0");
    TConvBlockCommand bloco;
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those.
    for (const Registro& periodo : periodos) {
      TnFpaUtilFeriasDataLimite ferias{
          .DataFinal = periodo["DATAFINAL"].AsDate(),
          .DiasJaPagos = periodo["DIASJAPAGOS"].AsFloat(),
          .DiasAbono = static_cast<int>(periodo["DIASABONO"].AsInteger()),
          .DiasServMilit = static_cast<int>(periodo["DIASSERVMILIT"].AsInteger()),
      };
      ferias.CalcularDatasPeriodoAquisitivo();
      bloco.AddCommand(
          FormatSQL("UPDATE PERIODOAQUIS SET DATALIMPGTO = %s "
                    "WHERE CODIGOEMPRESA = %s AND CODIGOFUNCCONTR = %s AND DATAINICIAL = %s",
                    ferias.DataLimPgto, periodo["CODIGOEMPRESA"], periodo["CODIGOFUNCCONTR"], periodo["DATAINICIAL"]));
      bloco.ExecutarSeTiver(500);
    }
    bloco.ExecutarCommands();
  });
}

void CriarCamposIDJYXAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campos IDJYX");
  for (const char* tabela : {"FUNCCONTRATOPRE", "DADOSOBRIGATORIOSADMISSAO", "DADOSNAOOBRIGATORIOSADMISSAO"}) {
    dm.CriarCampo(tabela, "IDJYX", Integer, {.position = 15});
  }
}
