#include "host/notices.h"
#include "passos.h"

namespace {

// Turns the supervisor's person code into the person's latest contract in the company, or null when there is none.
// Nothing tells the two kinds of code apart: a table whose codes are all contracts is taken as converted, and in any
// other every code is read as a person's.
void ConverterSupervisores(TnDMConvBase& dm, std::string_view tabela) {
  const std::string semContrato = Format(
      "NOT CODIGOSUPERVISORESTAGIO IS NULL AND NOT EXISTS (SELECT 1 FROM FUNCCONTRATO FC2 "
      "WHERE FC2.CODIGOEMPRESA = %0:s.CODIGOEMPRESA AND FC2.CODIGOFUNCCONTR = %0:s.CODIGOSUPERVISORESTAGIO)",
      tabela);
  if (!nDMSQLDataSet.PegarTemRegistro(tabela, "CODIGOFUNCCONTR", semContrato)) return;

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
    ExecutarEmTransacao(
        dm, Format("UPDATE %0:s SET CODIGOSUPERVISORESTAGIO = C.CODIGOCONTRATO FROM (%1:s) C "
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
  dm.IncProgresso("Deletando FKFUNCCONTRATOSUPESTAGIO na tabela FUNCCONTRATO...");
  dm.DeletarCONSTRAINTS("FUNCCONTRATO", "FKFUNCCONTRATOSUPESTAGIO");
  ConverterSupervisores(dm, "FUNCCONTRATO");
  dm.IncProgresso("Criando FKFUNCCONTRATOSUPESTAGIO na tabela FUNCCONTRATO...");
  dm.CriarCONSTRAINTS("FUNCCONTRATO", "FKFUNCCONTRATOSUPESTAGIO", "CODIGOEMPRESA, CODIGOSUPERVISORESTAGIO",
                      "FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR", {.onDelete = Restrict, .onUpdate = Restrict});
  ConverterSupervisores(dm, "DADOSNAOOBRIGATORIOSADMISSAO");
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
