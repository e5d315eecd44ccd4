#include "baseline/areas.h"

namespace host::baseline {

void esocial(Description& db) {
  db.table("ESOCIALDADOSS1299", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"PERAPUR", Date},
           });

  db.table("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL",
           {
               {"CODIGOEVENTOESOCIAL", Integer, NotNull},
               {"NATUREZA", Varchar(255)},
               {"DATAINICIAL", Date},
               {"DESCRICAO", Varchar(1000)},
           });

  db.table("ESOCIALEVENTORETORNO5001", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALINCIRRF", "CODIGOINCIRRF",
           {
               {"CODIGOINCIRRF", Smallint, NotNull},
               {"DATAINICIAL", Date},
           });

  db.table("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO",
           {
               {"CODIGOMOTIVOAFASTAMENTO", Smallint, NotNull},
               {"DATATERMINO", Date},
           });

  db.table("ESOCIALRET5003INFBPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5003INFODPSPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5013INFBPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALRET5013INFODPSPERANTE", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
           {
               {"SEQEVENTO", Integer, NotNull},
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30), NotNull},
           });

  db.table("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"EVENTO", Varchar(30)},
           });

  db.table("FILPROCAMBIENTEDISTINTO", "CODIGOEMPRESA, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"SEQ", Integer, NotNull},
           });
}

}  // namespace host::baseline
