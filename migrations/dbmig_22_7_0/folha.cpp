#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// What the supervisors' codes are, as the keys that name them tell.
enum class Supervisores {
  Pessoas,    ///< The key of FUNCCONTRATO still refers to the persons, as before the release: nothing is converted.
  Contratos,  ///< The table's key to the contracts is made: its codes were converted.
  Incertos,   ///< A run was cut off between dropping the key to the persons and making the one to the contracts.
};

// The table that the foreign key refers to; empty where there is no such key, or where the server is not known.
std::string TabelaReferida(std::string_view tabela, std::string_view chave) {
  std::string sql;
  switch (PegarTipoCon()) {
    case TTipoCon::Firebird:
      sql = FormatSQL(
          "select trim(P.RDB$RELATION_NAME) as TABELA from RDB$RELATION_CONSTRAINTS C "
          "join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
          "join RDB$RELATION_CONSTRAINTS P on P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
          "where C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' and C.RDB$RELATION_NAME = %s and C.RDB$CONSTRAINT_NAME = %s",
          tabela, chave);
      break;
    case TTipoCon::PostgreSQL:
      sql = FormatSQL(
          "select upper(P.relname) as TABELA from pg_constraint C join pg_class T on T.oid = C.conrelid "
          "join pg_class P on P.oid = C.confrelid where C.contype = 'f' and pg_table_is_visible(T.oid) "
          "and upper(T.relname) = %s and upper(C.conname) = %s",
          tabela, chave);
      break;
    default: return {};
  }
  const TnClientDataSet referida = ExecutarSQL(sql);
  if (referida.IsEmpty()) return {};
  return Trim(referida.First()["TABELA"].AsString());
}

Supervisores SupervisoresDeFUNCCONTRATO() {
  const std::string referida = TabelaReferida("FUNCCONTRATO", "FKFUNCCONTRATOSUPESTAGIO");
  if (referida == "FUNCPESSOA") return Supervisores::Pessoas;
  if (referida == "FUNCCONTRATO") return Supervisores::Contratos;
  return Supervisores::Incertos;
}

// A supervisor who has no contract in the company of the row (one of another company of the group, or a partner)
// cannot be named by contract, and the row keeps none.
void AvisarSupervisoresSemContrato(std::string_view tabela) {
  const Nomeados semContrato = NomearLinhas(
      Format("SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO FROM %0:s WHERE NOT "
             "CODIGOSUPERVISORESTAGIO IS NULL AND NOT EXISTS (SELECT 1 FROM FUNCCONTRATO FC1 WHERE FC1.CODIGOEMPRESA = "
             "%0:s.CODIGOEMPRESA AND FC1.CODIGOFUNCPESSOA = %0:s.CODIGOSUPERVISORESTAGIO AND FC1.CODIGOFUNCCONTR > 0) "
             "ORDER BY CODIGOEMPRESA, CODIGOFUNCCONTR",
             tabela));
  if (semContrato.Vazio()) return;
  Avisar(
      Format("%s.CODIGOSUPERVISORESTAGIO: o supervisor do estágio passa a ser um contrato da empresa, e o de %d "
             "estágio(s) é uma pessoa sem contrato nela, de modo que o estágio fica sem supervisor (CODIGOEMPRESA, "
             "CODIGOFUNCCONTR, e a pessoa em CODIGOSUPERVISORESTAGIO: %s). Informe de novo o supervisor desses "
             "estágios, se for preciso.",
             tabela, semContrato.Quantidade(), semContrato.Texto()));
}

// Where no key says what the codes are, what they are taken for is a guess from the codes themselves, and each row so
// taken is named with the code that it held: every code a contract of the company reads as converted and is kept, any
// other makes them all persons.
void AvisarSupervisoresIncertos(std::string_view tabela, const std::string& semContrato) {
  const bool pessoas = nDMSQLDataSet.PegarTemRegistro(std::string(tabela), "CODIGOFUNCCONTR", semContrato);
  const Nomeados estagios =
      NomearLinhas(Format("SELECT CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO FROM %s WHERE NOT "
                          "CODIGOSUPERVISORESTAGIO IS NULL ORDER BY CODIGOEMPRESA, CODIGOFUNCCONTR",
                          tabela));
  if (estagios.Vazio()) return;
  Avisar(Format(
      "%s.CODIGOSUPERVISORESTAGIO: nenhuma chave do banco diz se o supervisor do estágio está como pessoa ou como "
      "contrato, e %s: o de %d estágio(s) foi %s (CODIGOEMPRESA, CODIGOFUNCCONTR, e o código que havia em "
      "CODIGOSUPERVISORESTAGIO: %s). Confira o supervisor desses estágios.",
      tabela, pessoas ? "há código que não é contrato da empresa" : "todos os códigos são contratos da empresa",
      estagios.Quantidade(),
      pessoas ? "lido como pessoa e passa ao último contrato dela na empresa" : "mantido, lido como contrato",
      estagios.Texto()));
}

// Turns the supervisor's person code into the person's latest contract in the company, or null when there is none:
// those are named with the person that they held. Where a run was cut off midway, nothing tells the two kinds of code
// apart: a table whose codes are all contracts is then taken as converted.
void ConverterSupervisores(TnDMConvBase& dm, std::string_view tabela, Supervisores supervisores) {
  if (supervisores == Supervisores::Contratos) return;
  const std::string semContrato = Format(
      "NOT CODIGOSUPERVISORESTAGIO IS NULL AND NOT EXISTS (SELECT 1 FROM FUNCCONTRATO FC2 "
      "WHERE FC2.CODIGOEMPRESA = %0:s.CODIGOEMPRESA AND FC2.CODIGOFUNCCONTR = %0:s.CODIGOSUPERVISORESTAGIO)",
      tabela);
  if (supervisores == Supervisores::Incertos) AvisarSupervisoresIncertos(tabela, semContrato);
  if (supervisores == Supervisores::Incertos &&
      !nDMSQLDataSet.PegarTemRegistro(tabela, "CODIGOFUNCCONTR", semContrato)) {
    return;
  }
  if (!nDMSQLDataSet.PegarTemRegistro(tabela, "CODIGOFUNCCONTR", "NOT CODIGOSUPERVISORESTAGIO IS NULL")) return;

  AvisarSupervisoresSemContrato(tabela);
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Ajustando valor do campo CODIGOSUPERVISORESTAGIO da tabela %s...", tabela));
  // Each row under its key, with the contract that it takes: null where the person has none.
  const std::string contratos = Format(
      "SELECT FC.CODIGOEMPRESA, FC.CODIGOFUNCCONTR, CASE WHEN MAX(FC1.CODIGOFUNCCONTR) > 0 "
      "THEN MAX(FC1.CODIGOFUNCCONTR) END AS CODIGOCONTRATO FROM %s FC "
      "LEFT JOIN FUNCCONTRATO FC1 ON FC.CODIGOEMPRESA = FC1.CODIGOEMPRESA "
      "AND FC.CODIGOSUPERVISORESTAGIO = FC1.CODIGOFUNCPESSOA "
      "WHERE NOT FC.CODIGOSUPERVISORESTAGIO IS NULL "
      "GROUP BY FC.CODIGOEMPRESA, FC.CODIGOFUNCCONTR, FC.CODIGOSUPERVISORESTAGIO",
      tabela);
  // Where each row has its own key, the server writes them all in one statement, which reads the codes as they were
  // before it; elsewhere each key goes on its own, as it always did.
  const std::vector<std::string> chave = dm.CamposPRIMARYKEY(tabela);
  const bool porChave = chave == std::vector<std::string>{"CODIGOEMPRESA", "CODIGOFUNCCONTR"};
  if (porChave && PegarTipoCon() == TTipoCon::PostgreSQL) {
    // The rows come in the order of the key, as the table is read by it: out of a hash they came in none, and each
    // update went to another page of the table, which grew slower than the rows.
    ExecutarEmTransacao(
        dm, Format("UPDATE %0:s SET CODIGOSUPERVISORESTAGIO = C.CODIGOCONTRATO FROM (%1:s "
                   "ORDER BY FC.CODIGOEMPRESA, FC.CODIGOFUNCCONTR) C "
                   "WHERE %0:s.CODIGOEMPRESA = C.CODIGOEMPRESA AND %0:s.CODIGOFUNCCONTR = C.CODIGOFUNCCONTR",
                   tabela, contratos));
    return;
  }
  if (porChave && PegarTipoCon() == TTipoCon::Firebird) {
    ExecutarEmTransacao(dm, Format("MERGE INTO %0:s T USING (%1:s) C "
                                   "ON T.CODIGOEMPRESA = C.CODIGOEMPRESA AND T.CODIGOFUNCCONTR = C.CODIGOFUNCCONTR "
                                   "WHEN MATCHED THEN UPDATE SET CODIGOSUPERVISORESTAGIO = C.CODIGOCONTRATO",
                                   tabela, contratos));
    return;
  }
  TConvBlockCommand lote;
  EmTransacao(dm, [&] {
    const TnClientDataSet estagios = ExecutarSQL(contratos + " ORDER BY FC.CODIGOEMPRESA, FC.CODIGOFUNCCONTR");
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those. In
    // the order of the key, each update finds its row near the last one.
    for (const Registro& estagio : estagios) {
      lote.AddCommand(
          FormatSQL("UPDATE %s set CODIGOSUPERVISORESTAGIO = %s WHERE CODIGOEMPRESA = %s and CODIGOFUNCCONTR = %s",
                    Expressao{std::string(tabela)}, estagio["CODIGOCONTRATO"], estagio["CODIGOEMPRESA"],
                    estagio["CODIGOFUNCCONTR"]));
      lote.ExecutarSeTiver(500);
    }
    lote.ExecutarCommands();
  });
}

}  // namespace

void CorrigirSupervisorEstagio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The keys say what the codes are: FUNCCONTRATO's refers to the persons until its codes are converted, and that of
  // DADOSNAOOBRIGATORIOSADMISSAO is made once its own are.
  const Supervisores contratos = SupervisoresDeFUNCCONTRATO();
  const Supervisores admissoes = dm.CONSTRAINTSExiste("FKDADOSNAOOBRIGATORIOSESTAGIO") ? Supervisores::Contratos
                                 : contratos == Supervisores::Pessoas                  ? Supervisores::Pessoas
                                                                                       : Supervisores::Incertos;
  dm.IncProgresso("Deletando FKFUNCCONTRATOSUPESTAGIO na tabela FUNCCONTRATO...");
  if (contratos != Supervisores::Contratos) dm.DeletarCONSTRAINTS("FUNCCONTRATO", "FKFUNCCONTRATOSUPESTAGIO");
  ConverterSupervisores(dm, "FUNCCONTRATO", contratos);
  dm.IncProgresso("Criando FKFUNCCONTRATOSUPESTAGIO na tabela FUNCCONTRATO...");
  dm.CriarCONSTRAINTS("FUNCCONTRATO", "FKFUNCCONTRATOSUPESTAGIO", "CODIGOEMPRESA, CODIGOSUPERVISORESTAGIO",
                      "FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR", {.onDelete = Restrict, .onUpdate = Restrict});
  ConverterSupervisores(dm, "DADOSNAOOBRIGATORIOSADMISSAO", admissoes);
  dm.IncProgresso("Criando FKDADOSNAOOBRIGATORIOSESTAGIO na tabela DADOSNAOOBRIGATORIOSADMISSAO...");
  dm.CriarCONSTRAINTS("DADOSNAOOBRIGATORIOSADMISSAO", "FKDADOSNAOOBRIGATORIOSESTAGIO",
                      "CODIGOEMPRESA, CODIGOSUPERVISORESTAGIO", "FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR",
                      {.onDelete = Restrict, .onUpdate = Restrict});
}

void ReiniciarOrdemEventos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando ordenação dos eventos ... ");
  // The order goes back to the application's by design; the user is told the one that was set, and by whom.
  std::vector<std::string> ordens;
  for (const Registro& opcao :
       ExecutarSQL("select CODIGOOPCAOSISTEMA, ORDEMEVENTO, NOMEUSUARIOORDEMEVENTO from OPCAOSISTEMA "
                   "where ORDEMEVENTO <> 0 or NOMEUSUARIOORDEMEVENTO is not null order by CODIGOOPCAOSISTEMA")) {
    ordens.push_back(Format("opção %s: ordem %s, do usuário %s", opcao["CODIGOOPCAOSISTEMA"], opcao["ORDEMEVENTO"],
                            opcao["NOMEUSUARIOORDEMEVENTO"].IsNull() ? std::string("não informado")
                                                                     : opcao["NOMEUSUARIOORDEMEVENTO"].AsString()));
  }
  if (!ordens.empty()) {
    Avisar(
        Format("OPCAOSISTEMA: a ordenação dos eventos foi reiniciada para a padrão (ORDEMEVENTO 0, sem usuário) em "
               "%d registro(s) (%s); defina-a de novo se for preciso.",
               ordens.size(), Join(ordens, "; ")));
  }
  ExecutarEmTransacao(dm, "update OPCAOSISTEMA set ORDEMEVENTO = 0, NOMEUSUARIOORDEMEVENTO = null", {neKeyViolation});
}
