#include "baseline/areas.h"

namespace host::baseline {

void safety(Description& db) {
  db.table("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOAMBIENTETRAB", Integer, NotNull},
               {"DATAINICIAL", Date},
               {"DESCRAMBIENTETRAB", Varchar(999)},
               {"LOCALAMBIENTE", Smallint},
               {"CODIGOEMPRESAESTAB", Smallint},
               {"CODIGOESTAB", Smallint},
               {"CODIGOEMPRESAOUTEMP", Smallint},
               {"CODIGOOUTEMP", Smallint},
               {"TIPOALTERACAOESOCIAL", Smallint},
               {"NOMEAMBIENTETRAB", Varchar(100)},
           });
  db.foreignKey("AMBIENTETRAB", "FKAMBIENTETRABESTAB", "CODIGOEMPRESAESTAB, CODIGOESTAB", "ESTAB",
                "CODIGOEMPRESA, CODIGOESTAB");
  db.foreignKey("AMBIENTETRAB", "FKAMBIENTETRABOUTRAEMPEMP", "CODIGOEMPRESAOUTEMP, CODIGOOUTEMP", "OUTRAEMPEMP",
                "CODIGOEMPRESA, CODIGOOUTEMP");

  db.table("AMBIENTETRABFATORRISCO", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, CODIGOFATORRISCO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOAMBIENTETRAB", Integer, NotNull},
               {"CODIGOFATORRISCO", Varchar(10), NotNull},
           });
  db.foreignKey("AMBIENTETRABFATORRISCO", "FKAMBFATORRISCOAMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB",
                "AMBIENTETRAB");
  db.foreignKey("AMBIENTETRABFATORRISCO", "FKAMBFATORRISCOFATORRISCO", "CODIGOFATORRISCO", "FATORRISCO");

  db.table("ATIVTRABALHO", "CODIGOATIVTRAB",
           {
               {"CODIGOATIVTRAB", Integer, NotNull},
               {"DESCRATIVTRAB", Varchar(255)},
           });

  db.table("CONSELHOPROFIS", "CODIGOCONSELHO",
           {
               {"CODIGOCONSELHO", Smallint, NotNull},
               {"SIGLACONSELHO", Varchar(20)},
           });

  db.table("CORPOCLINICO", "CODIGOCORPOCLINICO",
           {
               {"CODIGOCORPOCLINICO", Smallint, NotNull},
               {"NOMECORPOCLINICO", Varchar(70)},
           });

  db.table("FATORRISCO", "CODIGOFATORRISCO",
           {
               {"CODIGOFATORRISCO", Varchar(10), NotNull},
               {"DESCRFATORRISCO", Varchar(500)},
               {"SINTETICA", Char(1)},
               {"DATAINICIAL", Date},
           });

  db.table("FUNCEXAMEMED", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"CODIGOEXAMEMED", Smallint, NotNull},
               {"DATAEXAME", Date, NotNull},
               {"CODIGONATUREZAEXAME", Smallint},
               {"CODIGOOUTEMP", Smallint},
           });
  db.foreignKey("FUNCEXAMEMED", "FKFUNCEXAMEMEDNATUREZAEXAME", "CODIGONATUREZAEXAME", "NATUREZAEXAME");
  db.foreignKey("FUNCEXAMEMED", "FKFUNCEXAMEMEDOUTRAEMP", "CODIGOEMPRESA, CODIGOOUTEMP", "OUTRAEMPEMP");

  db.table("NATUREZAEXAME", "CODIGONATUREZAEXAME",
           {
               {"CODIGONATUREZAEXAME", Smallint, NotNull},
           });
}

}  // namespace host::baseline
