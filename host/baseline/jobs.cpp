#include "baseline/areas.h"

namespace host::baseline {

void jobs(Description& db) {
  db.table("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBAGENDA", Integer, NotNull},
               {"DATAINICIAL", Date},
               {"DATAFINAL", Date},
               {"HORARIO", Time},
               {"PERIODICO", Char(1)},
               {"REPETIRCADA", Smallint},
               {"PERIODICIDADE", Smallint},
               {"REPETIRSEMANA", Varchar(20)},
               {"REPETIRMES", Varchar(100)},
               {"STATUSWIZARD", Smallint},
               {"DIAINTEIRO", Char(1)},
               {"REPETIRMINUTOS", Smallint},
               {"ACAOFERIADOFINALSEMANA", Smallint},
           });

  db.table("JOBCADASTRO", "CODIGOJOB",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"NOME", Varchar(100), NotNull},
           });

  db.table("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO",
           {
               {"CODIGOJOBCONFIGSERVICO", Integer, NotNull},
               {"QTDLIMITEJOBSSIMULTANEO", Smallint},
           });

  db.table("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBCFG", Integer, NotNull},
               {"CODIGOJOBAGENDA", Integer},
               {"NOME", Varchar(100)},
               {"CODIGOGRUPOPROC", Integer},
               {"CODIGOEMPRESA", Smallint},
               {"CODIGOESTAB", Smallint},
               {"STATUS", Smallint},
               {"XMLCONFIGURACAO", Clob},
               {"DATAHORAPROXEXEC", Timestamp},
           });

  db.table("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBCFG", Integer, NotNull},
               {"CODIGOJOBOBJETO", Integer, NotNull},
           });

  db.table("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBOBJETO", Integer, NotNull},
               {"NOMECLASSE", Varchar(255)},
               {"DESCRICAO", Varchar(255)},
               {"ORDEMEXECUCAO", Smallint},
           });
  db.foreignKey("JOBOBJETO", "FKJOBOBJETOJOB", "CODIGOJOB", "JOBCADASTRO");
}

}  // namespace host::baseline
