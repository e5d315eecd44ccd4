/*
 * Describes the tables of the DAVO area, without foreign keys or rows, and queues one trigger for
 * SQL Server. The kind of server is asked while describing, so a Description made for one kind
 * does not fit another.
 */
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
  // Only SQL Server's DAVO triggers are ever converted.
  if (PegarTipoCon() == TTipoCon::SQLServer) {
    // The error raised in the trigger undoes the delete. SQL Server fires a trigger even when the
    // statement matched no row, hence the look into DELETED: a delete that finds nothing passes.
    db.last([](TnDMConvBase& dm) {
      dm.CriarTRIGGER("DAVOCONFIGURACAOBD", "DAVOCONFIGURACAO",
                      "CREATE TRIGGER DAVOCONFIGURACAOBD ON DAVOCONFIGURACAO AFTER DELETE AS "
                      "IF EXISTS (SELECT 1 FROM DELETED) THROW 50002, 'Configuração em uso', 1");
    });
  }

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

  // SEQUENCIAPESQUISA counts within a CODIGOPESQUISA, so number 1 may occur under both 5 and 6.
  db.table("VORKATIVIDADEPESQUISADAVO", "CODIGOPESQUISA, SEQUENCIAPESQUISA",
           {
               {"CODIGOPESQUISA", Integer, NotNull},
               {"SEQUENCIAPESQUISA", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });
}

}  // namespace host::baseline
