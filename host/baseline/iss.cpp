#include "baseline/areas.h"

namespace host::baseline {

void iss(Description& db) {
  db.table("CAMPOISS", "CODIGOCAMPO",
           {
               {"CODIGOCAMPO", Integer, NotNull},
               {"NOME", Varchar(50)},
               {"DESCRISAO", Varchar(100)},
               {"AJUDA", Varchar(255)},
               {"TIPOCAMPO", Smallint},
               {"NOMECONSULTA", Varchar(100)},
               {"FORMATO", Varchar(50)},
               {"LOOKUPKEYFIELD", Varchar(50)},
               {"LOOKUPRESULTFIELD", Varchar(50)},
               {"TAGESPECIAL", Varchar(50)},
               {"CAPTIONSEPARADOR", Varchar(50)},
           });
  // The fields that the releases place in layouts without creating them.
  for (int field : {1, 2, 36, 44, 65, 68, 69, 70, 71, 131, 136, 209, 2407, 2457, 2475}) {
    db.rows("CAMPOISS", "CODIGOCAMPO", {{field}});
  }

  db.table("CAMPOVALORESISS", "CODIGOVALOR",
           {
               {"CODIGOVALOR", Integer, NotNull},
               {"CODIGOCAMPO", Integer},
               {"CODIGOVERSAO", Integer},
               {"TIPOVALOR", Char(1)},
               {"DESCRISAO", Varchar(100)},
               {"VALOR", Varchar(50)},
           });
  db.foreignKey("CAMPOVALORESISS", "FKCAMPOVALORESISSCAMPO", "CODIGOCAMPO, CODIGOVERSAO", "CAMPOVERSAOISS");
  db.last([](TnDMConvBase& dm) { dm.CriarGENERATOR("GEN_CAMPOVALORESISS"); });

  db.table("CAMPOVERSAOISS", "CODIGOCAMPO, CODIGOVERSAO",
           {
               {"CODIGOCAMPO", Integer, NotNull},
               {"CODIGOVERSAO", Integer, NotNull},
               {"ORDEM", Integer},
               {"TAMANHO", Integer},
               {"LANCAENTRADA", Char(1)},
               {"LANCASAIDA", Char(1)},
               {"LANCAENTRADARETIDA", Char(1)},
           });

  db.table("CFGESCRITORIO", "CODIGOESCRITORIO",
           {
               {"CODIGOESCRITORIO", Smallint, NotNull},
               {"ALIQISS", Numeric(5, 2)},
               {"ALIQUOTAISSPADRAO", Numeric(5, 2)},
           });

  db.table("CFGNFSE", "CODIGOCFGNFSE",
           {
               {"CODIGOCFGNFSE", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });

  db.table("EXCECAOISS", "CODIGOESCRITORIO, SEQ",
           {
               {"CODIGOESCRITORIO", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"ALIQISS", Numeric(5, 2)},
           });

  db.table("SERVICONOTA", "CODIGOESCRITORIO, NUMERONOTA, SEQ",
           {
               {"CODIGOESCRITORIO", Smallint, NotNull},
               {"NUMERONOTA", Integer, NotNull},
               {"SEQ", Smallint, NotNull},
               {"ALIQISS", Numeric(14, 2)},
               {"ALIQISSRETIDO", Numeric(14, 2)},
           });

  db.table("SISTEMAISS", "CODIGOSISTEMA",
           {
               {"CODIGOSISTEMA", Integer, NotNull},
               {"DESCRISAO", Varchar(100)},
           });
  db.rows("SISTEMAISS", "CODIGOSISTEMA, DESCRISAO",
          {
              {7, "Gissonline"},
          });

  db.table("TABELAUNIPROFISSIONAL", "PERIODO",
           {
               {"PERIODO", Date, NotNull},
               {"FAIXA1", Numeric(14, 2)},
               {"FAIXA2", Numeric(14, 2)},
               {"FAIXA3", Numeric(14, 2)},
           });

  db.table("VERSAOISS", "CODIGOVERSAO",
           {
               {"CODIGOVERSAO", Integer, NotNull},
               {"CODIGOSISTEMA", Integer},
               {"VERSAO", Integer},
               {"DESCRISAO", Varchar(100)},
           });
  db.foreignKey("VERSAOISS", "FKVERSAOISSSISTEMA", "CODIGOSISTEMA", "SISTEMAISS");
}

}  // namespace host::baseline
