/*
 * Describes scheduled jobs by linking a job to its schedule, configuration and objects through
 * repeated codes. Job 500 is a plain example, job 3 is a bare registration, and job 13 adds a
 * parameter, for which the table itself is described before its row. The codes of one job are
 * spread over several tables and must agree.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void jobs(Description& db) {
  db.rows("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA, DATAINICIAL, PERIODICIDADE",
          {
              {500, 7, 2021y / 1 / 4, 0},
          });

  // Uses configuration 12 and object 1 of job 500, both described further down; 31 is the build's
  // own code.
  db.rows("JOBBUILD", "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO",
          {
              {500, 12, 31, 1, 1},
          });

  db.rows("JOBCADASTRO", "CODIGOJOB, NOMEJOB",
          {
              {500, "Job de exemplo"},
          });

  db.rows("JOBCADASTRO", "CODIGOJOB, NOMEJOB",
          {
              {3, "Importação"},
          });

  db.rows("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO",
          {
              {1},
          });

  db.rows("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, NOME",
          {
              {500, 12, 7, "Todo dia"},
          });

  db.rows("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO",
          {
              {500, 12, 1},
          });

  db.rows("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO",
          {
              {500, 1, "TnExemplo", "Procedimento de exemplo", 1},
          });

  // This customer tried the e-CAC job, and with it the table of parameter values, before either was released. No
  // release adds the parameter, and without it 22.12.1 would have no schedule to convert.
  db.table("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, PARAMETRO",
           {
               {"CODIGOJOB", Integer, NotNull},
               {"CODIGOJOBCFG", Integer, NotNull},
               {"CODIGOJOBOBJETO", Integer, NotNull},
               {"PARAMETRO", Varchar(255), NotNull},
               {"VALOR", Varchar(255), NotNull},
           });
  db.rows("JOBCADASTRO", "CODIGOJOB, NOMEJOB", {{13, "Créditos Federais - Pagamento de DARF"}});
  db.rows("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO",
          {{13, 1, "TnCreditosFederaisPgtoDARF", "Apurar créditos de pagamentos de DARF", 1}});
  db.rows("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA, DATAINICIAL, PERIODICIDADE", {{13, 2, 2021y / 1 / 18, 0}});
  // The value built from local_days carries no time zone, so the next run is 06:00 on 2 March 2021
  // by the wall clock. Schedule 2 is the one described just above.
  db.rows("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, NOME, DATAHORAPROXEXEC",
          {{13, 3, 2, "Pagamentos do e-CAC", TDateTime{std::chrono::local_days{2021y / 3 / 2} + 6h}}});
  db.rows("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", {{13, 3, 1}});
  // VALOR is Varchar and NotNull, so the zero is given as text and may not be left out.
  db.rows("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, PARAMETRO, VALOR",
          {{13, 3, 1, "PPERIDOCOMPETENCIA", "0"}});
}

}  // namespace host::baseline::sample
