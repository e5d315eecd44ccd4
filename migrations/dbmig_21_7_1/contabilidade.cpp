/*
 * Adds two columns, makes the partner history one per company instead of one per establishment,
 * and removes the account types of the DMPL from the plan definitions. Where rows are deleted, one
 * condition text serves both the query that names them for the user and the delete that follows,
 * so the notice and the deletion cover the same rows.
 */
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

void CriarCampoDataRegistro(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAREGIST na tabela ESTABHISTORICO...");
  // Nullable and without a fill, so existing rows stay null.
  dm.CriarCampo("ESTABHISTORICO", "DATAREGIST", Date, {.position = 20});
}

void CriarCampoMudancaSocios(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo HOUVEMUDANCASOCSIMPLES na tabela OPCAOSPEDCTBDET...");
  // Existing rows get '0', but the column still allows null.
  dm.CriarCampo(
      "OPCAOSPEDCTBDET", "HOUVEMUDANCASOCSIMPLES", Char(1),
      {.position = 14,
       .fill = "update OPCAOSPEDCTBDET set HOUVEMUDANCASOCSIMPLES = '0' where HOUVEMUDANCASOCSIMPLES is null"});
}

// The order matters: repeated rows are removed first, then the constraints, then CODIGOESTAB
// itself, and only then can the shorter key be made.
void RefazerChaveHistoricoSocios(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Rows that differ only in their establishment are about to become the same row.
  if (dm.TabelaCampoExiste("ESTABHISTORICOSOC", "CODIGOESTAB")) {
    // A row goes when the same company, partner and date exist under a lower CODIGOESTAB: of
    // establishments 1, 2 and 5, only the row of 1 stays. No other column is compared.
    constexpr std::string_view deOutroEstabelecimento =
        "exists (select 1 from ESTABHISTORICOSOC H where H.CODIGOEMPRESA = ESTABHISTORICOSOC.CODIGOEMPRESA "
        "and H.CODIGOSOCIO = ESTABHISTORICOSOC.CODIGOSOCIO and H.DATAHISTORICO = ESTABHISTORICOSOC.DATAHISTORICO "
        "and H.CODIGOESTAB < ESTABHISTORICOSOC.CODIGOESTAB)";
    Nomeados repetidas;
    for (const Registro& linha :
         ExecutarSQL(Format("select CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO, CODIGOESTAB from ESTABHISTORICOSOC "
                            "where %s order by CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO, CODIGOESTAB",
                            deOutroEstabelecimento))) {
      repetidas.Incluir(Format("empresa %s, sócio %s, %s, estabelecimento %s", linha["CODIGOEMPRESA"],
                               linha["CODIGOSOCIO"], DataEscrita(linha["DATAHISTORICO"]), linha["CODIGOESTAB"]));
    }
    if (!repetidas.Vazio()) {
      Avisar(
          Format("ESTABHISTORICOSOC: o histórico dos sócios deixa de ser por estabelecimento; %d linha(s) de um "
                 "sócio e data já presentes em outro estabelecimento foram excluídas, ficando a do primeiro: %s.",
                 repetidas.Quantidade(), repetidas.Texto("; ")));
    }
    // Must run while CODIGOESTAB still exists, as the condition compares it.
    ExecutarEmTransacao(dm, Format("delete from ESTABHISTORICOSOC where %s", deOutroEstabelecimento));
  }
  AvisarExclusaoCampo(dm, "ESTABHISTORICOSOC", "CODIGOESTAB");
  dm.IncProgresso("Excluindo constraint FKESTABHISTORICOSOCESTAB");
  dm.DeletarCONSTRAINTS("ESTABHISTORICOSOC", "FKESTABHISTORICOSOCESTAB");
  dm.IncProgresso("Deletando PK da tabela ESTABHISTORICOSOC");
  dm.DeletarPRIMARYKEY("ESTABHISTORICOSOC");
  dm.IncProgresso("Removendo Campo CODIGOESTAB na Tabela ESTABHISTORICOSOC...");
  dm.DeletarCampo("ESTABHISTORICOSOC", "CODIGOESTAB");
  // Announced, but never dropped: the dates are the history.
  dm.IncProgresso("Removendo Campo DATAHISTORICO na Tabela ESTABHISTORICOSOC...");
  dm.IncProgresso("Criando campo DATAHISTORICO na tabela ESTABHISTORICOSOC");
  // The date is part of the key below, so it can't be null; undated rows get 1 January 1900.
  dm.CriarCampo("ESTABHISTORICOSOC", "DATAHISTORICO", Date,
                {.position = 5,
                 .notNull = true,
                 .fill = FormatSQL("update ESTABHISTORICOSOC set DATAHISTORICO = %s where DATAHISTORICO is null",
                                   1900y / 1 / 1)});
  dm.IncProgresso("Criando PK na tabela ESTABHISTORICOSOC");
  dm.CriarPRIMARYKEY("ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO");
}

void RemoverTiposContaDMPL(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    constexpr std::string_view tiposDMPL =
        "TIPOCONTA IN (8,9,10,11,12,13,14,15,23,30,31,32,16,17,18,19,20,21,33,34,35,36,37,29,22,24,43,44,38,39,40,41,42)";
    for (const char* tabela : {"DEFPLANOESPEC", "DEFPLANOPADRAO"}) {
      dm.IncProgresso(Format("Deletando registros da tabela %s com Tipo DMPL...", tabela));
      // The rows are named before the delete removes them; a table with none of these types gives
      // no notice.
      if (const RegistrosNomeados contas = NomearRegistros(tabela, tiposDMPL); !contas.linhas.Vazio()) {
        Avisar(Format("%s: %d conta(s) dos tipos da DMPL excluída(s) da definição do plano%s.", tabela,
                      contas.linhas.Quantidade(), contas.Texto()));
      }
      dm.ExecutarSQL(Format("DELETE FROM %s WHERE %s", tabela, tiposDMPL), {neKeyViolation});
    }
  });
}
