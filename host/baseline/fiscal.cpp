#include "baseline/areas.h"

namespace host::baseline {

void fiscal(Description& db) {
  db.table("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
           });
  db.foreignKey("CFGESTABFIS", "FKCFGESTABFISESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");

  db.table("CFOPCOMPLREGRA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOCFOP", Integer, NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10)},
           });

  db.table("EFDAJUSTEBASECALCCONTRIBAPUR", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
           });

  db.table("LCTOFISENTCFOP", "CODIGOEMPRESA, CHAVELCTOFISENT, CODIGOCFOP",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"CODIGOCFOP", Integer, NotNull},
           });

  db.table("LCTOFISENTSPEDC500", "CODIGOEMPRESA, CHAVELCTOFISENT",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISENT", Numeric(10), NotNull},
               {"VALORFORNECIDO", Numeric(14, 2)},
           });

  db.table("LCTOFISSAICOMPL", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10)},
           });

  db.table("LCTOFISSAISPEDC500", "CODIGOEMPRESA, CHAVELCTOFISSAI",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CHAVELCTOFISSAI", Numeric(10), NotNull},
               {"VALORFORNECIDO", Numeric(14, 2)},
           });

  db.table("MODELODOCUMENTOSPED", "CODIGOMODELO",
           {
               {"CODIGOMODELO", Varchar(2), NotNull},
               {"DESCRMODELO", Varchar(100)},
           });

  db.table("OPCAOEFD", "CODIGOEMPRESA, CODIGOESTAB, DATAEFD",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"DATAEFD", Date, NotNull},
               {"RECEITAENQUADEXCLUSAOBC", Smallint},
           });

  db.table("OUTRAOPERACAODIFALFCP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
           });

  db.table("OUTRAOPERACAOFIS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  db.foreignKey("OUTRAOPERACAOFIS", "FKOUTRAOPERACAOFISOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  db.table("OUTRAOPERACAOICMSMS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DATALCTOFIS", Date, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOR", Numeric(14, 2)},
           });
  db.foreignKey("OUTRAOPERACAOICMSMS", "FKOUTRAOPERACAOICMSMSOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  db.table("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPRODUTO", Numeric(15), NotNull},
           });

  db.table("RELACPRODUTOFORNEC", "CODIGOEMPRESA, CODIGOPESSOA, CODIGOPRODUTOFORNEC",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPESSOA", Integer, NotNull},
               {"CODIGOPRODUTOFORNEC", Varchar(60), NotNull},
               {"CODIGOPRODUTO", Numeric(15)},
           });

  db.table("TABELASPED", "CODIGOTABSPED",
           {
               {"CODIGOTABSPED", Varchar(20), NotNull},
               {"DESCRTABSPED", Varchar(255)},
               {"CODIGOTABSPEDGRUPO", Varchar(20)},
               {"TIPOREGISTRO", Smallint},
               {"ORIGEMDADO", Smallint},
           });
  db.foreignKey("TABELASPED", "FKTABELASPEDGRUPO", "CODIGOTABSPEDGRUPO", "TABELASPEDGRUPO");

  db.table("TABELASPEDGRUPO", "CODIGOTABSPEDGRUPO",
           {
               {"CODIGOTABSPEDGRUPO", Varchar(20), NotNull},
               {"DESCRTABSPEDGRUPO", Varchar(255)},
           });

  db.table("TABELASPEDVIGENCIA", "CODIGOTABSPED, ESCRITURACAOINI",
           {
               {"CODIGOTABSPED", Varchar(20), NotNull},
               {"ESCRITURACAOINI", Date, NotNull},
               {"ESCRITURACAOFIM", Date},
               {"NCMTABSPED", Varchar(255)},
           });
  db.foreignKey("TABELASPEDVIGENCIA", "FKTABELASPEDVIGENCIA", "CODIGOTABSPED", "TABELASPED");

  db.table("TOTALSSIMPLESFEDERALCALC", "CODIGOEMPRESA, COMPETENCIA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
           });

  db.table("TOTALSSIMPLESFEDERALRESUMO", "CODIGOEMPRESA, COMPETENCIA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"COMPETENCIA", Date, NotNull},
           });
}

}  // namespace host::baseline
