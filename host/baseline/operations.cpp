/*
 * Describes the fiscal operations with their groups, taxes, currency and attachments, and adds
 * starting rows to four of the tables. OPERACAOFIS is the centre: the attachment links, ECF lines,
 * adjustments and ordering rows point to it by CODIGOOPERACAOFIS, and it points in turn to its
 * group. The starting rows fill the key, the columns that may not be null and little else, with
 * descriptions made up from the numbers.
 */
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
  // Release 23.1.0 links an operation to this entry.
  db.rows("ANEXORS", "TIPOANEXO, CODIGOANEXO", {{15, 2}});

  // A pure link table: its three columns are all key, so an attachment can be tied to many
  // operations and an operation to many attachments, but the same pair cannot be entered twice.
  db.table("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS",
           {
               {"TIPOANEXO", Smallint, NotNull},
               {"CODIGOANEXO", Smallint, NotNull},
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
           });
  db.foreignKey("ANEXORSOPERACAOFIS", "FKANEXORSOPERACAOFISANEXO", "TIPOANEXO, CODIGOANEXO", "ANEXORS");
  db.foreignKey("ANEXORSOPERACAOFIS", "FKANEXORSOPERACAOFISOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  // One operation can have a different line and formula for each combination of COMPETENCIA and
  // VERSAOVALIDADOR, so a lookup by operation alone may return several rows.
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
               {"SIGLAESTADO", Char(2)},
               {"CODIGOMUNIC", Smallint},
           });
  // The groups that the releases put operations into without creating them.
  for (int group : {6,  8,  13, 16, 17, 20, 21, 27, 41, 42, 43, 48, 49, 53, 54,
                    57, 58, 59, 60, 61, 64, 65, 67, 68, 69, 71, 73, 75, 78, 85}) {
    // Fills just the two columns that must not be null; 6 becomes the row (6, "Grupo 6").
    // SIGLAESTADO and CODIGOMUNIC are not given.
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
  // CODIGOGRUPOIMPOSTO and CODIGOMOEDA may both be null, so a tax can be stored with no group or
  // currency, and these keys check the values that are present.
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

  // The code is Numeric(10) because the operations run past 32767, the top of a Smallint; 104725
  // below would not fit. The tables that point here repeat the same type for their foreign key
  // column.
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
  // The operations of Santa Catarina and Rio Grande do Sul that the releases of early 2022 give further adjustment
  // rows.
  for (int code : {1809, 1810, 1811, 1879, 1917, 15025, 15240, 57305, 74614}) {
    // Only 74614 goes to group 20, the other eight to group 41, so 1809 becomes (1809, "Operação
    // 1809", 41). A code may stand in just one of the three loops, and once, since it is the
    // primary key.
    db.rows("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
            {{code, Format("Operação %d", code), code == 74614 ? 20 : 41}});
  }
  // The groups used by the loops, 6, 20, 41 and 68, must therefore stay in the list that fills
  // GRUOPERACAOFIS. An operation added with another group needs that group there too.
  db.foreignKey("OPERACAOFIS", "FKOPERACAOFISGRUPO", "CODIGOGRUOPERACAOFIS", "GRUOPERACAOFIS");
  // The operations that the releases give adjustment rows without creating them.
  for (int operation :
       {1528,  11535, 11536, 11537, 11538, 11650, 11705, 11706, 11715, 11720, 11730, 11974, 17130, 17226,
        17227, 17228, 17229, 17238, 17243, 17248, 17253, 17258, 17263, 17268, 17273, 17278, 17283, 17288,
        17293, 17298, 17303, 17308, 17313, 17315, 17318, 17470, 17510, 17625, 17626, 17695, 17710, 17723,
        17725, 17730, 17735, 17740, 17745, 17750, 17755, 17760, 17765, 17770, 17775, 17780, 17785}) {
    db.rows("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
            {{operation, Format("Operação %d", operation), 6}});
  }
  // Those of the Distrito Federal's Lei 5.005.
  for (int operation : {104225, 104230, 104235, 104245, 104340, 104345, 104350, 104360, 104455, 104460,
                        104465, 104475, 104580, 104585, 104590, 104600, 104705, 104710, 104715, 104725}) {
    db.rows("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
            {{operation, Format("Operação %d", operation), 68}});
  }

  // SEQ tells the adjustments of one operation apart. The two dates are required but lie outside
  // the key, so several adjustments may cover the same period.
  db.table("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ",
           {
               {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
               {"SEQ", Smallint, NotNull},
               {"TIPOAJUSTE", Smallint, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAFINAL", Date, NotNull},
               {"CODIGOAJUSTE", Varchar(20)},
               {"SIGLAESTADO", Char(2)},
           });
  db.foreignKey("OPERACAOFISAJUSTE", "FKOPERACAOFISAJUSTEOPE", "CODIGOOPERACAOFIS", "OPERACAOFIS");

  // Has the same key columns as ECFOPERACAOFIS but is tied to OPERACAOFIS alone, so a position can
  // be stored for an operation that has no ECF line for that month and version.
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
