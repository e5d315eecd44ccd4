#include "passos.h"

void CriarTabelaCFGAUTOMCALCPROGFERIAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a Tabela CFGAUTOMCALCPROGFERIAS...");
  CriarTabela(dm, "CFGAUTOMCALCPROGFERIAS", "CODIGOCONFIGFERIAS",
              {
                  {"CODIGOCONFIGFERIAS", Integer, NotNull},
                  {"DESCRICAOCONFIG", Varchar(100), NotNull},
                  {"CODIGOEMPRESA", Smallint},
                  {"CODIGOGRUPOPROC", Smallint},
                  {"PROCESSAR", Smallint, NotNull},
                  {"DIASANTECCALCULOPROGFERIAS", Smallint, NotNull},
                  {"DIASREPROCESSAMENTO", Smallint},
                  {"DIRETORIO", Varchar(100), NotNull},
                  {"ARQUIVOPARAMETROS", Varchar(750), NotNull},
                  {"ENVIOAUTOEDOC", Char(1), NotNull},
                  {"TIPOENVIOEDOC", Varchar(50)},
              });
}

void CriarTabelaCFGAUTOMGUIAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a Tabela CFGAUTOMGUIAS...");
  CriarTabela(dm, "CFGAUTOMGUIAS", "CODIGOCONFIG",
              {
                  {"CODIGOCONFIG", Integer, NotNull},
                  {"DESCRICAOCONFIG", Varchar(100), NotNull},
                  {"CODIGOEMPRESA", Smallint},
                  {"CODIGOGRUPOPROC", Smallint},
                  {"PROCESSAREINF", Char(1), NotNull},
                  {"TIPOGUIA", Varchar(20), NotNull},
                  {"ARREDONDAMENTO", Numeric(4, 2), NotNull},
                  {"DIAINICIOCONSULTA", Smallint},
                  {"ENVIOAUTOEDOC", Char(1), NotNull},
                  {"TIPOENVIOEDOC", Varchar(50)},
                  {"DIAENVIOEDOC", Smallint},
                  {"DIRETORIO", Varchar(100), NotNull},
              });
}

void CriarCampoPERMITEDUPLICARPESSOA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PERMITEDUPLICARPESSOA na tabela OPCAOSISTEMA...");
  dm.CriarCampo("OPCAOSISTEMA", "PERMITEDUPLICARPESSOA", Char(1),
                {.position = 110,
                 .notNull = true,
                 .fill = "update OPCAOSISTEMA set PERMITEDUPLICARPESSOA = 0 where PERMITEDUPLICARPESSOA is null"});
}
