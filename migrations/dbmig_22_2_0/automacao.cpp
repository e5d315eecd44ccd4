#include "frame/jobs.h"
#include "passos.h"

void CriarTabelasControleSPED(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONTROLEATUTABELASPED...");
  CriarTabela(dm, "CONTROLEATUTABELASPED", "CODIGO, TABELA",
              {
                  {"CODIGO", Smallint, NotNull},
                  {"TABELA", Varchar(100), NotNull},
                  {"DATAATUALIZACAO", Date, NotNull},
                  {"HORAATUALIZACAO", Time, NotNull},
              });
  dm.IncProgresso("Criando tabela TABELASPEDATUALIZACAO...");
  CriarTabela(dm, "TABELASPEDATUALIZACAO", "ID",
              {
                  {"ID", Smallint, NotNull},
                  {"VERSAO", Smallint, NotNull},
                  {"PACOTE", Varchar(100), NotNull},
                  {"TIPO", Varchar(100), NotNull},
                  {"DESCRICAO", Varchar(500), NotNull},
                  {"DATACRIACAO", Date, NotNull},
                  {"DATAVERSAO", Date, NotNull},
                  {"HASH", Varchar(255), NotNull},
                  {"TIPOTABELASPED", Varchar(20), NotNull},
                  {"ATUALIZACAOCODIGOAJUSTE", Char(1), NotNull},
              });
  dm.IncProgresso("Criando tabela CODIGOAJUSTE ...");
  CriarTabela(dm, "CODIGOAJUSTE", "CODIGOAJUSTE, TIPOTABELASPED, DATAINICIAL",
              {
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"TIPOTABELASPED", Varchar(20), NotNull},
                  {"DESCRICAO", Varchar(500), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
  dm.IncProgresso("Criando tabela CODIGOAJUSTELISTAOPERACAO ...");
  CriarTabela(dm, "CODIGOAJUSTELISTAOPERACAO", "CODIGOLISTA, CODIGOOPERACAOFIS",
              {
                  {"CODIGOLISTA", Smallint, NotNull},
                  {"DESCRICAOLISTA", Varchar(255), NotNull},
                  {"CODIGOOPERACAOFIS", Double, NotNull},
                  {"TIPOAJUSTE", Smallint, NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"SIGALESTADO", Varchar(2), NotNull},
              });
  dm.IncProgresso("Criando tabela OPERACAOFISAUTO  ...");
  CriarTabela(dm, "OPERACAOFISAUTO", "CODIGOOPERACAOFIS",
              {
                  {"CODIGOOPERACAOFIS", Double, NotNull},
                  {"DESCROPERACAOFIS", Varchar(500), NotNull},
                  {"CODIGOGRUOPERACAOFIS", Smallint, NotNull},
                  {"LANCACFOP", Char(1), NotNull},
                  {"LANCAOPECOMPL", Char(1), NotNull},
                  {"LANCAOUTRAOPE", Char(1), NotNull},
              });
  dm.IncProgresso("Criando tabela OPERACAOFISAJUSTEAUTO  ...");
  CriarTabela(dm, "OPERACAOFISAJUSTEAUTO", "CODIGOOPERACAOFIS, SEQ",
              {
                  {"CODIGOOPERACAOFIS", Double, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"TIPOAJUSTE", Smallint, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date, NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"SIGLAESTADO", Varchar(2), NotNull},
                  {"HOMOLOGADO", Varchar(10), NotNull},
              });

  dm.IncProgresso("Criando FK FKCODIGOOPERACAOFIS...");
  CriarChaveEstrangeira(dm, "OPERACAOFISAJUSTEAUTO", "FKCODIGOOPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFISAUTO",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKCODIGOAJUSTELISTAOPERACAO...");
  CriarChaveEstrangeira(dm, "CODIGOAJUSTELISTAOPERACAO", "FKCODIGOAJUSTELISTAOPERACAO", "CODIGOOPERACAOFIS",
                        "OPERACAOFISAUTO", {.onDelete = Cascade});
}

void RenomearClasseJobSimplesNacional(TnDMConvBase& dm) {
  RenomearClasseJob(dm, TnDavoProcedimentoFisDPAutoSNacionalPrepararDadosExecucao(),
                    "TnFisDPPrepararDadosExecucaoAutoSNacional");
}

void CriarCamposOperacaoAutomatica(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOTABELASPED na tabela OPERACAOFISAUTO ...");
  dm.CriarCampo("OPERACAOFISAUTO", "TIPOTABELASPED", Varchar(20), {.position = 7});
  dm.IncProgresso("Criando campo CLASSIFICACAO na tabela OPERACAOFISAUTO...");
  dm.CriarCampo("OPERACAOFISAUTO", "CLASSIFICACAO", Integer);
}
