#include "baseline/areas.h"

namespace host::baseline::sample {

void jobs(Description& db) {
  db.rows("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA, DATAINICIAL, PERIODICIDADE",
          {
              {500, 7, 2021y / 1 / 4, 0},
          });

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
}

}  // namespace host::baseline::sample
