/*
 * Creates two tables for the totals of eSocial event 5002 and adds payroll columns to the
 * settings, dismissal and 5011 return tables. Only the settings column gets a value worked out
 * from other data; the rest start at zero or null.
 */
#include "frame/retornos_esocial.h"
#include "passos.h"

void CriarTabelaESOCIALRET5002TOTAPURMEN(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5002, "ESOCIALRET5002TOTAPURMEN", "FKTOTAPURMENESOCIALRET5002",
                     {
                         {"CRMEN", Varchar(6)},
                         {"VLRCRMEN", Numeric(14, 2)},
                         {"VLRCRMENSUSP", Numeric(14, 2)},
                     });
}

void CriarTabelaESOCIALRET5002TOTAPURDIA(TnDMConvBase& dm) {
  // Unlike the monthly table, this one also holds PERAPURDIA, the day its amounts belong to.
  CriarTabelaRetorno(dm, 5002, "ESOCIALRET5002TOTAPURDIA", "FKTOTAPURDIAESOCIALRET5002",
                     {
                         {"PERAPURDIA", Smallint},
                         {"CRDIA", Varchar(6)},
                         {"VLRCRDIA", Numeric(14, 2)},
                         {"VLRCRDIASUSP", Numeric(14, 2)},
                     });
}

void CriarCampoINDTRIBFOLHAPISESOCIALCFG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo INDTRIBFOLHAPIS na tabela ESOCIALCFG...");
  dm.CriarCampo("ESOCIALCFG", "INDTRIBFOLHAPIS", Char(1),
                {.position = 34,
                 .notNull = true,
                 .fill = "update ESOCIALCFG set INDTRIBFOLHAPIS = '0' where INDTRIBFOLHAPIS is null"});
  // The '0' above only makes the mandatory column possible; this update then sets every row. A
  // company whose latest period has PERCPIS 0 gets '0' even if an earlier one had 1. With no
  // settings at all the subquery is null, the comparison is not true, and ELSE gives '0'.
  dm.IncProgresso("Atualizando valor do campo INDTRIBFOLHAPIS da tabela ESOCIALCFG...");
  // A company has one row of payroll settings for each period; the latest decides.
  ExecutarEmTransacao(
      dm,
      "UPDATE ESOCIALCFG SET INDTRIBFOLHAPIS = CASE WHEN "
      "(SELECT COALESCE(C.PERCPIS, 0.0) FROM CFGEMPRESAFPA C WHERE C.CODIGOEMPRESA = ESOCIALCFG.CODIGOEMPRESA "
      "AND C.DATAINICIAL = (SELECT MAX(U.DATAINICIAL) FROM CFGEMPRESAFPA U WHERE U.CODIGOEMPRESA = C.CODIGOEMPRESA)) "
      "> 0 THEN '1' ELSE '0' END",
      {neKeyViolation});
}

void CriarCamposRemuneracaoAposDesligamento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Both tables receive the same columns at the same positions, so they stay alike. The fill names
  // its table and is therefore built on each pass.
  for (const char* tabela : {"RESCISAO", "RESCISAOSIMUL"}) {
    dm.IncProgresso(Format("Criando campo REMUNAPOSDESLIG na tabela %s...", tabela));
    dm.CriarCampo(tabela, "REMUNAPOSDESLIG", Smallint,
                  {.position = 102,
                   .notNull = true,
                   .fill = Format("update %s set REMUNAPOSDESLIG = 0 where REMUNAPOSDESLIG is null", tabela)});
    dm.IncProgresso(Format("Criando campo DTFIMREMUN na tabela %s...", tabela));
    // The date stays null in existing rows, which go with a REMUNAPOSDESLIG of 0.
    dm.CriarCampo(tabela, "DTFIMREMUN", Date, {.position = 103});
  }
}

void CriarCampoINDTRIBFOLHAPISRetorno5011(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo INDTRIBFOLHAPIS na tabela ESOCIALEVENTORETORNO5011...");
  // Returns already stored keep null here, whereas ESOCIALCFG always has '0' or '1'.
  dm.CriarCampo("ESOCIALEVENTORETORNO5011", "INDTRIBFOLHAPIS", Char(1), {.position = 19});
}
