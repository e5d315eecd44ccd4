/*
 * Builds the tables that describe indirect-cost layouts for the payroll, then reshapes them so
 * that a layout line points straight at a group of contract types. Layouts and groups are created
 * first, because the level, line and detail tables hold foreign keys to them. The last step drops
 * the level table again and adds the group column to the lines. The functions share no state
 * except the connection they are given, so their order is the only thing that ties them together.
 */
#include "passos.h"

// Has to run before CriarTabelasConfiguracaoLayoutCusto, whose lines reference this table's key.
void CriarTabelaLayoutsCusto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LAYOUTCUSTOINDFOLHA...");
  CriarTabela(dm, "LAYOUTCUSTOINDFOLHA", "CODIGOLAYOUTCUSTOINDFOLHA",
              {
                  {"CODIGOLAYOUTCUSTOINDFOLHA", Smallint, NotNull},
                  {"DESCRICAO", Varchar(100), NotNull},
              });
}

void CriarTabelasGruposTipoContrato(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela GRUPOTIPOCONTRATO...");
  CriarTabela(dm, "GRUPOTIPOCONTRATO", "CODIGOGRUPOTIPOCONTR",
              {
                  {"CODIGOGRUPOTIPOCONTR", Smallint, NotNull},
                  {"DESCRICAO", Varchar(60), NotNull},
              });

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela GRUPOTIPOCONTRATODET...");
  // With both columns in the key, a contract type can belong to several groups but only once to
  // each: (1, 5) and (2, 5) can coexist, a second (1, 5) is refused.
  CriarTabela(dm, "GRUPOTIPOCONTRATODET", "CODIGOGRUPOTIPOCONTR, CODIGOTIPOCONTR",
              {
                  {"CODIGOGRUPOTIPOCONTR", Smallint, NotNull},
                  {"CODIGOTIPOCONTR", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FK FKGRUPOTIPOCONTRATODETGRUPO na Tabela GRUPOTIPOCONTRATODET...");
  // Deleting a group removes its membership rows with it, while changing the code of a group that
  // still has members is refused.
  CriarChaveEstrangeira(dm, "GRUPOTIPOCONTRATODET", "FKGRUPOTIPOCONTRATODETGRUPO", "CODIGOGRUPOTIPOCONTR",
                        "GRUPOTIPOCONTRATO", {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando FK FKGRUPOTIPOCONTRATODETTIPO na Tabela GRUPOTIPOCONTRATODET...");
  // TIPOCONTRATO is not created by these steps and must already exist. Deleting a contract type
  // takes it out of its groups and leaves the groups themselves in place.
  CriarChaveEstrangeira(dm, "GRUPOTIPOCONTRATODET", "FKGRUPOTIPOCONTRATODETTIPO", "CODIGOTIPOCONTR", "TIPOCONTRATO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

// The table lives only until TrocarNiveisPorGrupos, which drops it later in the same sequence. It
// needs GRUPOTIPOCONTRATO to exist for its foreign key.
void CriarTabelaNiveisGrupo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela GRUPOTIPOCONTRATONIVEL...");
  CriarTabela(dm, "GRUPOTIPOCONTRATONIVEL", "CODIGOGRUPOTIPOCONTRATONIVEL",
              {
                  {"CODIGOGRUPOTIPOCONTRATONIVEL", Smallint, NotNull},
                  {"CODIGOGRUPOTIPOCONTR", Smallint, NotNull},
                  {"ORDENACAO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FK FKGRUPOTIPOCONTRATONIVELGRUPO na Tabela GRUPOTIPOCONTRATONIVEL...");
  // TrocarNiveisPorGrupos drops this constraint by name, so the two spellings must stay the same.
  CriarChaveEstrangeira(dm, "GRUPOTIPOCONTRATONIVEL", "FKGRUPOTIPOCONTRATONIVELGRUPO", "CODIGOGRUPOTIPOCONTR",
                        "GRUPOTIPOCONTRATO", {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarTabelasConfiguracaoLayoutCusto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGLAYOUTCUSTOIND...");
  CriarTabela(dm, "CFGLAYOUTCUSTOIND", "CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA",
              {
                  {"CODIGOCFGLAYOUTCUSTOIND", Smallint, NotNull},
                  {"CODIGOLAYOUTCUSTOINDFOLHA", Smallint, NotNull},
                  {"DESCRICAOLAYOUT", Varchar(100), NotNull},
                  {"CLASSIFNIVEL", Varchar(30), NotNull},
                  {"TIPOIMPRESSAO", Smallint, NotNull},
                  {"FORMULA", Smallint},
                  {"NATUREZA", Smallint, NotNull},
                  {"TIPORETORNO", Smallint, NotNull},
                  {"IMPRIMIR", Smallint, NotNull},
                  {"IMPRIMIRDETALHE", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FK FKCFGLAYOUTCUSTOINDLAYOUT na Tabela CFGLAYOUTCUSTOIND...");
  // Deleting a layout deletes its lines, and the cascade goes on from each line to its details.
  CriarChaveEstrangeira(dm, "CFGLAYOUTCUSTOIND", "FKCFGLAYOUTCUSTOINDLAYOUT", "CODIGOLAYOUTCUSTOINDFOLHA",
                        "LAYOUTCUSTOINDFOLHA", {.onDelete = Cascade, .onUpdate = Restrict});

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGLAYOUTCUSTOINDDET...");
  // SEQ tells apart the details of one line. The event, the service and the master line are all
  // optional, and the master line gets no foreign key here.
  CriarTabela(dm, "CFGLAYOUTCUSTOINDDET", "CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA, SEQ",
              {
                  {"CODIGOCFGLAYOUTCUSTOIND", Smallint, NotNull},
                  {"CODIGOLAYOUTCUSTOINDFOLHA", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"TIPO", Smallint, NotNull},
                  {"CODIGOCFGLAYOUTCUSTOINDMASTER", Smallint},
                  {"CODIGOEVENTO", Smallint},
                  {"CODIGOSERVICO", Integer},
                  {"TIPOPREVIDSOCIAL", Smallint},
                  {"DESCRICAOCOMPL", Varchar(100)},
                  {"TIPOACAO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FK FKCFGLAYOUTCUSTOINDDETCFG na Tabela CFGLAYOUTCUSTOINDDET...");
  CriarChaveEstrangeira(dm, "CFGLAYOUTCUSTOINDDET", "FKCFGLAYOUTCUSTOINDDETCFG",
                        "CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA", "CFGLAYOUTCUSTOIND",
                        {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando FK FKCFGLAYOUTCUSTOINDDETEVENTO na Tabela CFGLAYOUTCUSTOINDDET...");
  // A detail without an event passes this check, since a null is not compared. When an event is
  // deleted, the details that use it are deleted as well, not merely emptied of the code; the
  // service key below works alike.
  CriarChaveEstrangeira(dm, "CFGLAYOUTCUSTOINDDET", "FKCFGLAYOUTCUSTOINDDETEVENTO", "CODIGOEVENTO", "EVENTO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando FK FKCFGLAYOUTCUSTOINDDETSERV na Tabela CFGLAYOUTCUSTOINDDET...");
  CriarChaveEstrangeira(dm, "CFGLAYOUTCUSTOINDDET", "FKCFGLAYOUTCUSTOINDDETSERV", "CODIGOSERVICO", "SERVICOTERC",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

// Most of what goes here is only in a database that got an early form of these tables.
void TrocarNiveisPorGrupos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando FK FKCFGLAYOUTCUSTOINDTIPOCONTR da Tabela CFGLAYOUTCUSTOIND...");
  // Constraints go before the columns and the table, because a database refuses to drop what a
  // foreign key still depends on.
  dm.DeletarCONSTRAINTS("CFGLAYOUTCUSTOIND", "FKCFGLAYOUTCUSTOINDTIPOCONTR");
  dm.IncProgresso("Deletando FK FKGRUPOTIPOCONTRATONIVELGRUPO da Tabela GRUPOTIPOCONTRATONIVEL...");
  dm.DeletarCONSTRAINTS("GRUPOTIPOCONTRATONIVEL", "FKGRUPOTIPOCONTRATONIVELGRUPO");
  dm.IncProgresso("Deletando o Campo CODIGOGRUPOTIPOCONTRATONIVEL da Tabela CFGLAYOUTCUSTOIND...");
  dm.DeletarCampo("CFGLAYOUTCUSTOIND", "CODIGOGRUPOTIPOCONTRATONIVEL");
  dm.IncProgresso("Deletando a Tabela GRUPOTIPOCONTRATONIVEL...");
  // The levels are dropped without being copied anywhere, so nothing carries an earlier link
  // between a line and a level over to the new group column.
  dm.DeletarTabela("GRUPOTIPOCONTRATONIVEL");
  dm.IncProgresso("Deletando FK FKCFGLAYOUTCUSTOINDDETMASTER da Tabela CFGLAYOUTCUSTOINDDET...");
  dm.DeletarCONSTRAINTS("CFGLAYOUTCUSTOINDDET", "FKCFGLAYOUTCUSTOINDDETMASTER");
  dm.IncProgresso("Deletando o Campo CODIGOLAYOUTCUSTOINDFOLHAMASTER na Tabela CFGLAYOUTCUSTOINDDET...");
  dm.DeletarCampo("CFGLAYOUTCUSTOINDDET", "CODIGOLAYOUTCUSTOINDFOLHAMASTER");
  dm.IncProgresso("Criando o Campo CODIGOGRUPOTIPOCONTR na Tabela CFGLAYOUTCUSTOIND...");
  // Added without a fill, so lines that already exist start with no group.
  dm.CriarCampo("CFGLAYOUTCUSTOIND", "CODIGOGRUPOTIPOCONTR", Smallint, {.position = 12});
  dm.IncProgresso("Criando a FK FKCFGLAYOUTCUSINDTIPOCONTR na Tabela CFGLAYOUTCUSTOIND...");
  // This name differs from the constraint dropped at the start of the function, which has CUSTOIND
  // where this one has CUSIND. Deleting a group now deletes the layout lines tied to it, and their
  // details through the cascade.
  CriarChaveEstrangeira(dm, "CFGLAYOUTCUSTOIND", "FKCFGLAYOUTCUSINDTIPOCONTR", "CODIGOGRUPOTIPOCONTR",
                        "GRUPOTIPOCONTRATO", {.onDelete = Cascade, .onUpdate = Restrict});
}
