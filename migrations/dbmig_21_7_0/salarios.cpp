/*
 * Adds a sequence number to the salary key, so that one employee can have more than one salary
 * starting on the same date. FUNCSALARIO gets SEQ, and the tables that point at a salary get
 * SEQFUNCSALARIO; both start at 1, so old references still meet their salary. The FUNCIONARIO view
 * is rebuilt after that, and REAJUSTESALCONF takes the sequence into its own key last.
 */
#include "frame/visao_funcionario.h"
#include "passos.h"

namespace {

/// Only the kinds of change 1 to 4 have an effective date.
std::string PreencherDataEfeito(std::string_view tabela) {
  // DATAEFEITO is nullable, so a row whose reason has another TIPOALTERACAO, such as 5, or no
  // matching reason at all, is left without a date.
  return Format(
      "update %0:s set DATAEFEITO = DATAINICIAL where exists (select 1 from MOTIVO M "
      "where M.CODIGOMOTIVO = %0:s.CODIGOMOTIVO and M.TIPOALTERACAO in (1, 2, 3, 4))",
      tabela);
}

// The 1 must equal the one that NumerarHistoricoSalarial puts in FUNCSALARIO.SEQ: the new foreign
// keys compare the two.
void CriarCampoSeqFuncSalario(TnDMConvBase& dm, std::string_view tabela, int posicao) {
  dm.IncProgresso(Format("Criando campo SEQFUNCSALARIO na tabela %s", tabela));
  dm.CriarCampo(tabela, "SEQFUNCSALARIO", Smallint,
                {.position = posicao,
                 .notNull = true,
                 .fill = Format("update %s set SEQFUNCSALARIO = 1 where SEQFUNCSALARIO is null", tabela)});
}

// Only rows with TIPORESCISAO 5 get 0; the fill leaves the rest null, which the column allows.
void CriarCampoConsiderarHistorico(TnDMConvBase& dm, std::string_view tabela, int posicao) {
  dm.IncProgresso(Format("Criando Campo CONSIDERARHISTSAL na Tabela %s", tabela));
  dm.CriarCampo(
      tabela, "CONSIDERARHISTSAL", Smallint,
      {.position = posicao, .fill = Format("update %s set CONSIDERARHISTSAL = 0 where TIPORESCISAO = 5", tabela)});
}

}  // namespace

void NumerarHistoricoSalarial(TnDMConvBase& dm) {
  // Serves both as the new primary key and as the target of the three foreign keys, matched by
  // position: DATASALARIO meets DATAINICIAL, and SEQFUNCSALARIO meets SEQ.
  constexpr std::string_view chave = "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, SEQ";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo SEQ na tabela FUNCSALARIO");
  dm.CriarCampo("FUNCSALARIO", "SEQ", Smallint,
                {.position = 14, .notNull = true, .fill = "update FUNCSALARIO set SEQ = 1 where SEQ is null"});
  dm.IncProgresso("Criando campo DATAEFEITO na tabela FUNCSALARIO");
  dm.CriarCampo("FUNCSALARIO", "DATAEFEITO", Date, {.position = 15, .fill = PreencherDataEfeito("FUNCSALARIO")});
  CriarCampoSeqFuncSalario(dm, "HISTCALCULOMENSAL", 30);
  CriarCampoSeqFuncSalario(dm, "FUNCPERCALCULO", 31);
  CriarCampoSeqFuncSalario(dm, "FUNCSALARIOPROF", 5);

  // A primary key can't be dropped while foreign keys refer to it, so the three go first and come
  // back after both primary keys are rebuilt.
  dm.IncProgresso("Excluindo constraint FKHISTCALCULOMENSALFUNCSAL");
  dm.DeletarCONSTRAINTS("HISTCALCULOMENSAL", "FKHISTCALCULOMENSALFUNCSAL");
  dm.IncProgresso("Excluindo constraint FKFUNCPERCALCULOFUNCSALARIO");
  dm.DeletarCONSTRAINTS("FUNCPERCALCULO", "FKFUNCPERCALCULOFUNCSALARIO");
  dm.IncProgresso("Excluindo constraint FKFUNCSALARIOPROFFUNCSALARIO");
  dm.DeletarCONSTRAINTS("FUNCSALARIOPROF", "FKFUNCSALARIOPROFFUNCSALARIO");

  dm.IncProgresso("Excluindo PK PKFUNCSALARIO");
  dm.Reconectar(10, false);
  dm.DeletarPRIMARYKEY("FUNCSALARIO");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando PK PKFUNCSALARIO");
  dm.CriarPRIMARYKEY("FUNCSALARIO", chave);
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo PK PKFUNCSALARIOPROF");
  dm.DeletarPRIMARYKEY("FUNCSALARIOPROF");
  dm.Reconectar(10, false);
  dm.CriarPRIMARYKEY("FUNCSALARIOPROF",
                     "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, SEQFUNCSALARIO, CODIGOPROFTIPOAULA");
  dm.Reconectar(10, false);

  dm.IncProgresso("Criando constraint FKFUNCPERCALCULOFUNCSALARIO");
  dm.CriarCONSTRAINTS("FUNCPERCALCULO", "FKFUNCPERCALCULOFUNCSALARIO",
                      "CODIGOEMPRESA, CODIGOFUNCCONTR, DATASALARIO, SEQFUNCSALARIO", "FUNCSALARIO", chave,
                      {.onUpdate = Restrict});
  dm.IncProgresso("Criando constraint FKFUNCSALARIOPROFFUNCSALARIO");
  // Deleting a salary deletes its FUNCSALARIOPROF rows, and a change to its key follows into them;
  // the other two tables refuse a key change.
  dm.CriarCONSTRAINTS("FUNCSALARIOPROF", "FKFUNCSALARIOPROFFUNCSALARIO",
                      "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, SEQFUNCSALARIO", "FUNCSALARIO", chave,
                      {.onDelete = Cascade, .onUpdate = Cascade});
  dm.IncProgresso("Criando constraint FKHISTCALCULOMENSALFUNCSAL");
  dm.CriarCONSTRAINTS("HISTCALCULOMENSAL", "FKHISTCALCULOMENSALFUNCSAL",
                      "CODIGOEMPRESA, CODIGOFUNCCONTR, DATASALARIO, SEQFUNCSALARIO", "FUNCSALARIO", chave,
                      {.onDelete = Restrict, .onUpdate = Restrict});

  dm.Reconectar(10, false);
  CriarCampoConsiderarHistorico(dm, "RESCISAO", 100);
  CriarCampoConsiderarHistorico(dm, "RESCISAOREINT", 97);
  CriarCampoConsiderarHistorico(dm, "RESCISAOSIMUL", 100);
}

// Runs after NumerarHistoricoSalarial, so FUNCSALARIO already has its new columns when the view is
// created.
void RecriarVisaoFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando Visão FUNCIONARIO");
  dm.DeletarVisao("FUNCIONARIO");
  dm.IncProgresso("Recriando visão FUNCIONARIO");
  dm.CriarVisao("FUNCIONARIO", VisaoFuncionario_21_7_0().Select());
}

// SEQFUNCSALARIO has to be filled before the new key, which includes it, can be made. With it in
// the key, one CODIGOREAJUSTESALCONF can hold the same employee under sequences 1 and 2.
void RefazerChaveConferenciaReajuste(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando PK da tabela REAJUSTESALCONF");
  dm.DeletarPRIMARYKEY("REAJUSTESALCONF");
  dm.IncProgresso("Criando campo DATAEFEITO na tabela REAJUSTESALCONF");
  dm.CriarCampo("REAJUSTESALCONF", "DATAEFEITO", Date,
                {.position = 19, .fill = PreencherDataEfeito("REAJUSTESALCONF")});
  CriarCampoSeqFuncSalario(dm, "REAJUSTESALCONF", 18);
  dm.IncProgresso("Criando PK na tabela REAJUSTESALCONF");
  dm.CriarPRIMARYKEY("REAJUSTESALCONF", "CODIGOREAJUSTESALCONF, CODIGOEMPRESA, CODIGOFUNCCONTR, SEQFUNCSALARIO");
}
