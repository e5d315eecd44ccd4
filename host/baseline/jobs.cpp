/*
 * Describes the tables of the job scheduler to a Description: jobs, their schedules,
 * configurations, objects and builds. JOBCADASTRO is the root, and the other tables except
 * JOBCONFIGSERVICO carry its CODIGOJOB as the first part of their key, so schedules,
 * configurations and objects are numbered within a job. A foreign key may name a table that is
 * declared further down, as the one from JOBAGENDA to JOBCADASTRO does, so the calls do not follow
 * the order of dependency.
 */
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
  db.foreignKey("JOBAGENDA", "FKJOBAGENDACADASTRO", "CODIGOJOB", "JOBCADASTRO");

  db.table("JOBBUILD", "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBCFG", Integer, NotNull},
               {"CODIGOBUILD", Integer, NotNull},
               {"CODIGOBUILDROTINA", Integer, NotNull},
               {"CODIGOJOBOBJETO", Integer, NotNull},
               {"DADOSMARCACAOVERIFICACAO", Varchar(255)},
           });
  db.foreignKey("JOBBUILD", "FKJOBBUILDJOBCFG", "CODIGOJOB, CODIGOJOBCFG", "JOBCONFIGURACAO");
  // Both foreign keys of JOBBUILD go through the same CODIGOJOB, so a build cannot join a
  // configuration of one job to an object of another.
  db.foreignKey("JOBBUILD", "FKJOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO", "JOBOBJETO");

  db.table("JOBCADASTRO", "CODIGOJOB",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"NOMEJOB", Varchar(100), NotNull},
           });

  db.table("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO",
           {
               {"CODIGOJOBCONFIGSERVICO", Integer, NotNull},
               {"QTDLIMITEJOBSSIMULTANEO", Smallint},
               {"ATIVO", Char(1)},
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
  // A configuration of job 3 with schedule 2 needs the JOBAGENDA row (3, 2). CODIGOJOBAGENDA may
  // be null, and SQL by default does not check a composite foreign key that has a null in it, so a
  // configuration can also exist without a schedule.
  db.foreignKey("JOBCONFIGURACAO", "FKJOBCFGJOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA", "JOBAGENDA");
  db.foreignKey("JOBCONFIGURACAO", "FKJOBCFGJOBCADASTRO", "CODIGOJOB", "JOBCADASTRO");
  // The company has a key of its own because the next one goes unchecked while CODIGOESTAB is
  // null; this one still proves that the company exists.
  db.foreignKey("JOBCONFIGURACAO", "FKJOBCONFIGURACAOEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  db.foreignKey("JOBCONFIGURACAO", "FKJOBCONFIGURACAOESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");

  db.table("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBCFG", Integer, NotNull},
               {"CODIGOJOBOBJETO", Integer, NotNull},
               {"CODIGOBUILDULTIMO", Integer},
               {"CODIGOBUILDROTINAULTIMO", Integer},
           });
  // The parent columns are spelt out because two of them have other names here: CODIGOBUILDULTIMO
  // pairs with CODIGOBUILD, and CODIGOBUILDROTINAULTIMO with CODIGOBUILDROTINA. Both may stay null
  // while there is no build to point to. Once they are set, the JOBBUILD row has to exist already.
  db.foreignKey("JOBCONFIGURACAODET", "FKJOBBUILD",
                "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILDULTIMO, CODIGOBUILDROTINAULTIMO, CODIGOJOBOBJETO", "JOBBUILD",
                "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO");
  db.foreignKey("JOBCONFIGURACAODET", "FKJOBCONFIGURACAODETCFG", "CODIGOJOB, CODIGOJOBCFG", "JOBCONFIGURACAO");

  db.table("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBOBJETO", Integer, NotNull},
               {"NOMECLASSE", Varchar(255)},
               {"DESCRICAOOBJETO", Varchar(255)},
               {"ORDEMEXECUCAO", Smallint},
           });
  db.foreignKey("JOBOBJETO", "FKJOBOBJETOJOB", "CODIGOJOB", "JOBCADASTRO");
}

}  // namespace host::baseline
