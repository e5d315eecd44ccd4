#include "baseline/areas.h"

namespace host::baseline {

void registers(Description& db) {
  db.table("BANCO", "CODIGOBANCO",
           {
               {"CODIGOBANCO", Smallint, NotNull},
               {"NOMEBANCO", Varchar(50), NotNull},
               {"CODIGOSTR", Integer},
               {"PAGINAINTERNET", Varchar(100)},
               {"NOMEBANCOCOMPL", Varchar(100)},
               {"VALORTRANSFELETRONICA", Numeric(14, 2)},
           });

  db.table("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO",
           {
               {"CODIGOUSUARIO", Integer, NotNull},
               {"NOMEOBJETO", Varchar(100), NotNull},
               {"CONFIGURACAO", Clob},
           });

  db.table("EMPRESA", "CODIGOEMPRESA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"NOMEEMPRESA", Varchar(100)},
           });

  db.table("ESTAB", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"NOMEESTAB", Varchar(100)},
               {"SIGLAESTADO", Varchar(2)},
               {"CODIGOATIVFEDERAL", Varchar(9)},
               {"CODIGOTIPOLOGRAD", Smallint},
               {"TIPOALTERACAOESOCIAL", Smallint},
           });
  db.foreignKey("ESTAB", "FKESTABEMP", "CODIGOEMPRESA", "EMPRESA");

  db.table("ESTABAGENCIA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
               {"CODIGOBANCO", Smallint, NotNull},
               {"NUMEROAGENCIA", Smallint, NotNull},
               {"POSSUICONVENIO", Char(1)},
           });

  db.table("ESTADO", "SIGLAESTADO",
           {
               {"SIGLAESTADO", Varchar(2), NotNull},
               {"NOMEESTADO", Varchar(30)},
           });
  db.rows("ESTADO", "SIGLAESTADO, NOMEESTADO",
          {
              {"AC", "Acre"},        {"AL", "Alagoas"},   {"AM", "Amazonas"},          {"AP", "Amapá"},
              {"BA", "Bahia"},       {"CE", "Ceará"},     {"DF", "Distrito Federal"},  {"ES", "Espírito Santo"},
              {"GO", "Goiás"},       {"MA", "Maranhão"},  {"MG", "Minas Gerais"},      {"MS", "Mato Grosso do Sul"},
              {"MT", "Mato Grosso"}, {"PA", "Pará"},      {"PB", "Paraíba"},           {"PE", "Pernambuco"},
              {"PI", "Piauí"},       {"PR", "Paraná"},    {"RJ", "Rio de Janeiro"},    {"RN", "Rio Grande do Norte"},
              {"RO", "Rondônia"},    {"RR", "Roraima"},   {"RS", "Rio Grande do Sul"}, {"SC", "Santa Catarina"},
              {"SE", "Sergipe"},     {"SP", "São Paulo"}, {"TO", "Tocantins"},
          });

  db.table("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA",
           {
               {"CODIGOOPCAOSISTEMA", Smallint, NotNull},
               {"VERSAOLEIAUTEESOCIAL", Smallint},
           });
  db.rows("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA",
          {
              {1},
          });

  db.table("ORGAOEMISSOR", "CODIGOORGAOEMISSOR",
           {
               {"CODIGOORGAOEMISSOR", Smallint, NotNull},
               {"SIGLAORGAOEMISSOR", Varchar(10)},
           });

  db.table("TIPOLOGRADOURO", "CODIGOTIPOLOGRAD",
           {
               {"CODIGOTIPOLOGRAD", Smallint, NotNull},
               {"DESCRTIPOLOGRAD", Varchar(30)},
           });
}

}  // namespace host::baseline
