#include "baseline/areas.h"
#include "host/text.h"

namespace host::baseline {

void operations(Description& db) {
  db.table("ANEXORS", "TIPOANEXO, CODIGOANEXO",
           {
               {"TIPOANEXO", Smallint, NotNull},
               {"CODIGOANEXO", Smallint, NotNull},
               {"DESCRANEXO", Varchar(255)},
           });

  db.table("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS",
           {
               {"TIPOANEXO", Smallint, NotNull},
               {"CODIGOANEXO", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
           });
  db.foreignKey("ANEXORSOPERACAOFIS", "FKANEXORSOPERACAOFISANEXO", "TIPOANEXO, CODIGOANEXO", "ANEXORS");
  db.foreignKey("ANEXORSOPERACAOFIS", "FKANEXORSOPERACAOFISOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  db.table("ECFOPERACAOFIS", "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR",
           {
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"VERSAOVALIDADOR", Varchar(30), NotNull},
               {"CODIGOLANCAMENTO", Varchar(20)},
               {"TIPOLINHA", Varchar(3)},
               {"FORMULA", Varchar(2000)},
               {"TIPOLANCAMENTO", Varchar(3)},
           });
  db.foreignKey("ECFOPERACAOFIS", "FKECFOPERACAOFISOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  db.table("GRUOPERACAOFIS", "CODIGOGRUOPERACAOFIS",
           {
               {"CODIGOGRUOPERACAOFIS", Smallint, NotNull},
               {"DESCRGRUOPERACAOFIS", Varchar(100), NotNull},
               {"SIGLAESTADO", Varchar(2)},
           });
  // The groups that the releases put operations into without creating them.
  for (int group : {8, 16, 20, 21, 27, 41, 60, 73}) {
    db.rows("GRUOPERACAOFIS", "CODIGOGRUOPERACAOFIS, DESCRGRUOPERACAOFIS", {{group, Format("Grupo %d", group)}});
  }

  db.table("IMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO",
           {
               {"CODIGOIMPOSTO", Integer, NotNull},
               {"VARIACAOIMPOSTO", Smallint, NotNull},
               {"PERIODOAPURACAO", Smallint},
               {"CODIGOGRUPOIMPOSTO", Varchar(10)},
               {"DESCRIMPOSTO", Varchar(255)},
               {"DESCRPROTOCOLO", Varchar(50)},
               {"CODIGOMOEDA", Smallint},
               {"DEDUCAOCARNE", Char(1)},
               {"TIPOVENCIMENTO", Smallint},
               {"TIPODIAS", Smallint},
               {"VENCIMENTOEMQUOTAS", Char(1)},
               {"PERIODOAPURACAODCTF", Smallint},
               {"VCTOSABDOMFER", Smallint},
           });
  db.foreignKey("IMPOSTO", "FKIMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO", "IMPOSTOGRUPO");
  db.foreignKey("IMPOSTO", "FKIMPOSTOMOEDA", "CODIGOMOEDA", "MOEDA");

  db.table("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO",
           {
               {"CODIGOGRUPOIMPOSTO", Varchar(10), NotNull},
               {"DESCRGRUPOIMPOSTO", Varchar(100)},
           });

  db.table("MOEDA", "CODIGOMOEDA",
           {
               {"CODIGOMOEDA", Smallint, NotNull},
               {"NOMEMOEDA", Varchar(30)},
           });
  // The releases look this currency up by name for the taxes that they add.
  db.rows("MOEDA", "CODIGOMOEDA, NOMEMOEDA",
          {
              {1, "REAL"},
          });

  db.table("OPERACAOFIS", "CODIGOOPERACAOFIS",
           {
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"DESCROPERACAOFIS", Varchar(1000), NotNull},
               {"CODIGOGRUOPERACAOFIS", Smallint, NotNull},
               {"LANCACFOP", Char(1)},
               {"LANCAOPECOMPL", Char(1)},
               {"LANCAOUTRAOPE", Char(1)},
               {"CLASSIFOPERACAOFIS", Varchar(50)},
           });
  db.foreignKey("OPERACAOFIS", "FKOPERACAOFISGRUPO", "CODIGOGRUOPERACAOFIS", "GRUOPERACAOFIS");

  db.table("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ",
           {
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"TIPOAJUSTE", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAFINAL", Date, NotNull},
               {"CODIGOAJUSTE", Varchar(20)},
               {"SIGLAESTADO", Varchar(2)},
           });
  db.foreignKey("OPERACAOFISAJUSTE", "FKOPERACAOFISAJUSTEOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  db.table("OPERACAOFISORDEM", "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR",
           {
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"COMPETENCIA", Date, NotNull},
               {"VERSAOVALIDADOR", Varchar(30), NotNull},
               {"ORDEM", Integer, NotNull},
           });
  db.foreignKey("OPERACAOFISORDEM", "FKOPERACAOFISORDEMOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");
}

}  // namespace host::baseline
