#include "baseline/areas.h"

namespace host::baseline {

void esocial(Description& db) {
  db.table("ESOCIALDADOSS1299", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"PERAPUR", Date},
           });

  db.table("ESOCIALDADOSS2206", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date},
           });

  db.table("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL",
           {
               {"CODIGOEVENTOESOCIAL", Integer, NotNull},
               {"NATUREZA", Varchar(255)},
               {"DATAINICIAL", Date},
               {"DESCRICAO", Varchar(1000)},
               {"DATAFINAL", Date},
           });

  db.table("ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI",
           {
               {"CODIGOEVENTOESOCIALDOMESTMEI", Integer, NotNull},
               {"DESCRICAODOMESTMEI", Varchar(255)},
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
               {"DESCRICAOMOTIVOAFASTAMENTO", Varchar(1000)},
               {"DATAINICIO", Date},
           });

  db.table("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG",
           {
               {"CODIGOMOTIVODESLIG", Smallint, NotNull},
               {"DESCRICAOMOTIVODESLIG", Varchar(1000)},
               {"DATAINICIO", Date},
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

  db.table("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL",
           {
               {"CODIGOMSGSISTEMAESOCIAL", Integer, NotNull},
               {"STATUSTRANSACAOESOCIAL", Smallint},
               {"DESCRICAO", Varchar(4000)},
           });
}

}  // namespace host::baseline
