/*
 * Removes the JYX group 100 and SPED control tables, adds an operation group for Amazonas, and
 * creates the log of the Simples Nacional transmission queue. ConverterIntegracao calls the JYX
 * removal first, then ConverterFiscal calls the others. For each removed table the notice comes
 * before the drop, while the table still exists.
 */
#include "passos.h"

void RemoverTabelasJYXGrupo100(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo chave estrangeira FKJYXREGISTROGRUPO100 na tabela JYXREGISTROGRUPO100...");
  // The constraint goes first, then the table that carries it, and JYXARQUIVOGRUPO100 last.
  dm.DeletarCONSTRAINTS("JYXREGISTROGRUPO100", "FKJYXREGISTROGRUPO100");
  dm.IncProgresso("Removendo tabela JYXREGISTROGRUPO100...");
  AvisarExclusao(dm, "JYXREGISTROGRUPO100", "os arquivos de integração do grupo 100 deixam de ser guardados");
  dm.DeletarTabela("JYXREGISTROGRUPO100");
  dm.IncProgresso("Removendo tabela JYXARQUIVOGRUPO100...");
  AvisarExclusao(dm, "JYXARQUIVOGRUPO100", "os arquivos de integração do grupo 100 deixam de ser guardados");
  dm.DeletarTabela("JYXARQUIVOGRUPO100");
}

void InserirGrupoOperacoesAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Grupo Operação Fiscal ICMS/AM... ");
  // Where code 1301 is already taken, the key violation is let pass and the existing group stays.
  ExecutarEmTransacao(
      dm,
      MontarInsert("GRUOPERACAOFIS", "CODIGOGRUOPERACAOFIS, DESCRGRUOPERACAOFIS, SIGLAESTADO", {1301, "ICMS/AM", "AM"}),
      {neKeyViolation});
}

void RemoverTabelasControleSPED(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const char* tabela :
       {"CONTROLEATUTABELASPED", "CODIGOAJUSTELISTAOPERACAO", "OPERACAOFISAJUSTEAUTO", "OPERACAOFISAUTO"}) {
    dm.IncProgresso(Format("Removendo tabela %s... ", tabela));
    AvisarExclusao(dm, tabela, "a atualização automática das tabelas do SPED deixa de ser guardada nela");
    dm.DeletarTabela(tabela);
  }
}

void CriarTabelaLogFilaTransmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SIMPLESNACIONALFILATRANSLOG...");
  // SEQUENCIA completes the key, so one company and period can have many log rows.
  CriarTabela(dm, "SIMPLESNACIONALFILATRANSLOG", "CODIGOEMPRESA, COMPETENCIA, SEQUENCIA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"SEQUENCIA", Numeric(15), NotNull},
                  {"DATAEHORA", Timestamp},
                  {"JSONENVIO", Blob},
                  {"JSONRETORNO", Blob},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKSNFILALOGEMPRESA...");
  CriarChaveEstrangeira(dm, "SIMPLESNACIONALFILATRANSLOG", "FKSNFILALOGEMPRESA", "CODIGOEMPRESA", "EMPRESA");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKSNFTLSNFT...");
  // Each log row needs a queue row of the same company and period, so the queue row must be
  // written first.
  CriarChaveEstrangeira(dm, "SIMPLESNACIONALFILATRANSLOG", "FKSNFTLSNFT", "CODIGOEMPRESA, COMPETENCIA",
                        "SIMPLESNACIONALFILATRANSMIT");
}
