#include "baseline/areas.h"

namespace host::baseline {

void payroll(Description& db) {
  db.table("CAUSADEMISSAO", "CODIGOCAUSA",
           {
               {"CODIGOCAUSA", Smallint, NotNull},
               {"DESCRCAUSA", Varchar(100)},
               {"CODIGOMOTIVODESLIG", Smallint},
               {"CODIGOSAQUE", Varchar(2)},
               {"TIPOAFASTSEFIP", Varchar(2)},
               {"TIPOAFASTRAIS", Varchar(2)},
               {"TIPOAFASTCAGED", Varchar(2)},
               {"CAUSAAFASTHOMOLOGNET", Varchar(3)},
               {"SALDOSALARIO1", Char(1)},
               {"SALDOSALARIO2", Char(1)},
               {"FIMCONTRANTECFUNC1", Char(1)},
               {"FIMCONTRANTECFUNC2", Char(1)},
               {"FIMCONTRANTECEMP1", Char(1)},
               {"FIMCONTRANTECEMP2", Char(1)},
               {"INDENTEMPOANTFGTS2", Char(1)},
               {"GRATIFRESC1", Char(1)},
               {"GRATIFRESC2", Char(1)},
               {"GRATIFMESANTDIS1", Char(1)},
               {"GRATIFMESANTDIS2", Char(1)},
               {"ESTABILRESC", Char(1)},
               {"ESTABILRESC2", Char(1)},
               {"AVISOPREVINDEN1", Char(1)},
               {"AVISOPREVINDEN2", Char(1)},
               {"AVISOPREVREAV1", Char(1)},
               {"AVISOPREVREAV2", Char(1)},
               {"FERIASVENC2", Char(1)},
               {"FERIASPROP1", Char(1)},
               {"FERIASPROP2", Char(1)},
               {"DECTERCSALPROP1", Char(1)},
               {"DECTERCSALPROP2", Char(1)},
               {"DECTERCSALINDEN1", Char(1)},
               {"DECTERCSALINDEN2", Char(1)},
               {"PERCMULTAFGTS", Numeric(5, 2)},
               {"DATALIMITEPERCADICMULTAFGTS", Date},
               {"PERCADICMULTAFGTS", Numeric(5, 2)},
               {"AVISOPREVIOPROP", Char(1)},
               {"TIPOCONTRHOMOLOGNET", Smallint},
               {"SEGURODESEMPR", Char(1)},
               {"EMITEGRFC", Char(1)},
           });

  db.table("CFGCALCAUTOCALCULO", "CODIGOCONFIG",
           {
               {"CODIGOCONFIG", Integer, NotNull},
               {"EVENTOSCALCAUTOGERAR", Varchar(100)},
           });

  db.table("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC",
           {
               {"CODIGOEVENTO", Smallint, NotNull},
               {"CODIGOTIPOCALC", Smallint, NotNull},
           });

  db.table("FERIASEVDCTO", "",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Integer, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAINICIALFERIAS", Date, NotNull},
               {"SEQRECIBOFERIAS", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOREVENTO", Numeric(14, 2)},
           });
  db.primaryKey(
      "FERIASEVDCTO", "FKFERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ");

  db.table("FUNCPLANOSAUDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAFINAL", Date},
               {"VALOR", Numeric(14, 2)},
               {"VALORBENFEMP", Numeric(14, 2)},
           });
  db.foreignKey("FUNCPLANOSAUDE", "FKFUNCPLANOSAUDEOUTRAEMPRESA", "CODIGOOUTEMP", "OUTRAEMPRESA");

  db.table("FUNCPLANOSAUDEDEPEND", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, CODIGODEPEND",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"CODIGODEPEND", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
               {"VALORBENFEMP", Numeric(14, 2)},
           });
  db.foreignKey("FUNCPLANOSAUDEDEPEND", "FKFUNCPLANOSAUDEDEPENDPLANO",
                "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL", "FUNCPLANOSAUDE");

  db.table("FUNCPLANOSAUDEDESPESA", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"DATA", Date, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  db.foreignKey("FUNCPLANOSAUDEDESPESA", "FKFUNCPLANOSAUDEDESPESAPLANO",
                "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL", "FUNCPLANOSAUDE");

  db.table("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOINSSCOMP", Bigint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALORCOMP", Numeric(14, 2)},
           });

  db.table("OUTRAEMPRESA", "CODIGOOUTEMP",
           {
               {"CODIGOOUTEMP", Smallint, NotNull},
               {"NOMEOUTEMP", Varchar(100)},
           });

  db.table("PROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"DESCRPROFTIPOAULA", Varchar(50)},
           });
}

}  // namespace host::baseline
