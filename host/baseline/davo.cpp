#include "baseline/areas.h"

namespace host::baseline {

void davo(Description& db) {
  db.table("CLIENTEAPITERCEIROS", "CODIGOCLIENTE",
           {
               {"CODIGOCLIENTE", Integer, NotNull},
               {"NOMECLIENTE", Varchar(100)},
           });

  db.table("DAVOCONFIGURACAO", "CODIGODAVOCONFIGURACAO",
           {
               {"CODIGODAVOCONFIGURACAO", Smallint, NotNull},
               {"MODODEMONSTRACAO", Char(1)},
           });

  db.table("DAVOLOGEXECUCAO", "CODIGODAVOLOGEXECUCAO",
           {
               {"CODIGODAVOLOGEXECUCAO", Integer, NotNull},
           });

  db.table("DAVOPUBLICACAOOCORRENCIA", "CODIGOOCORRENCIA",
           {
               {"CODIGOOCORRENCIA", Integer, NotNull},
           });

  db.table("EDOCCATEGORIA", "CODIGOCATEGORIA",
           {
               {"CODIGOCATEGORIA", Integer, NotNull},
           });

  db.table("PESQUISA", "CODIGOPESQUISA",
           {
               {"CODIGOPESQUISA", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });

  db.table("QUEBRACAPTCHA", "CODIGOQUEBRACAPTCHA",
           {
               {"CODIGOQUEBRACAPTCHA", Smallint, NotNull},
               {"ORIGEMQUEBRA", Smallint},
               {"URLQUEBRACAPTCHA", Varchar(255)},
           });

  db.table("VORKATIVIDADEPESQUISADAVO", "CODIGOPESQUISA, SEQUENCIAPESQUISA",
           {
               {"CODIGOPESQUISA", Integer, NotNull},
               {"SEQUENCIAPESQUISA", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });
}

}  // namespace host::baseline
