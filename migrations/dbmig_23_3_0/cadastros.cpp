#include "passos.h"

// A row of a company that is gone stops the upgrade here: what becomes of it is for the customer to say.
void CriarChavesEmpresa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCADASTROEPIEMPRESA na Tabela CADASTROEPI...");
  CriarChaveEstrangeira(dm, "CADASTROEPI", "FKCADASTROEPIEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando FK FKFUNCPLANOSAUDEDEPENDEMPRESA na Tabela FUNCPLANOSAUDEDEPEND...");
  CriarChaveEstrangeira(dm, "FUNCPLANOSAUDEDEPEND", "FKFUNCPLANOSAUDEDEPENDEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando FK FKFUNCPLANOSAUDEDESPESAEMPRESA na Tabela FUNCPLANOSAUDEDESPESA...");
  CriarChaveEstrangeira(dm, "FUNCPLANOSAUDEDESPESA", "FKFUNCPLANOSAUDEDESPESAEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando FK FKFUNCPLANOSAUDEDESPESAMASEMP na Tabela FUNCPLANOSAUDEDESPESAMASTER...");
  CriarChaveEstrangeira(dm, "FUNCPLANOSAUDEDESPESAMASTER", "FKFUNCPLANOSAUDEDESPESAMASEMP", "CODIGOEMPRESA", "EMPRESA");
}

void CriarCamposCredenciaisAPI(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo OPCAOSISTEMA.APIKEYSECRETA...");
  dm.CriarCampo("OPCAOSISTEMA", "APIKEYSECRETA", Varchar(100), {.position = 120});
  dm.IncProgresso("Criando campo OPCAOSISTEMA.CONSUMERKEY...");
  dm.CriarCampo("OPCAOSISTEMA", "CONSUMERKEY", Varchar(100), {.position = 118});
  dm.IncProgresso("Criando campo OPCAOSISTEMA.CONSUMERSECRET...");
  dm.CriarCampo("OPCAOSISTEMA", "CONSUMERSECRET", Varchar(100), {.position = 119});
}

void CriarTabelaContabilizacaoTemporaria(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONTABILIZACAOTEMP..");
  CriarTabela(dm, "CONTABILIZACAOTEMP", "SEQUENCIAL, CODIGOEMPRESA, CHAVEORIGEM, SEQ",
              {
                  {"SEQUENCIAL", Integer, NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CHAVEORIGEM", Varchar(30), NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"DATALCTOCTB", Date, NotNull},
                  {"CODIGOORIGLCTOCTB", Varchar(2)},
                  {"CONTACTBDEB", Numeric(10)},
                  {"CONTACTBDEBFIXO", Smallint},
                  {"CONTACTBCRED", Numeric(10)},
                  {"CONTACTBCREDFIXO", Smallint},
                  {"CODIGOHISTCTB", Smallint},
                  {"CODIGOHISTCTBFIXO", Smallint},
                  {"COMPLHIST", Varchar(300)},
                  {"VALORLCTOCTB", Numeric(14, 2), NotNull},
                  {"VALORLCTOCTBFIXO", Smallint, NotNull},
                  {"ORIGEMDADO", Smallint, NotNull},
                  {"INFORMAR", Smallint},
                  {"NUMERODCTO", Varchar(20)},
                  {"TRANSCTB", Numeric(10)},
                  {"CODIGOESTABORI", Smallint},
                  {"CODIGOTABELACTB", Smallint},
                  {"SEQTABELACTB", Smallint},
              });
  dm.CriarGENERATOR("GEN_CONTABILIZACAOTEMP");
}
