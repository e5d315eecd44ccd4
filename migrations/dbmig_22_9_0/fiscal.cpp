/*
 * Carries out the fiscal steps of the release: it builds AUDITORPRODUTO, TABELACTBFISOPEFISSUBAP
 * and FILACAPTURAPGTOECAC, moves three assessment tables from the flag GERADOAPURACAO to
 * ORIGEMDADO, widens two SIMPLESNACIONAL tables, drops the CONFIGDOCUMENTOFISCAL ones and deletes
 * operation 120021. The steps share no state but the database behind dm.
 * RecusarOrigensDoClienteContrarias has to run ahead of the three replacing steps, since it reads
 * the flag that they take away. Within a step the order is fixed as well: a table comes before its
 * foreign keys, and a key goes before the column or table that it holds.
 */
#include "frame/apuracao_icms.h"
#include "frame/operacoes_fiscais.h"
#include "host/carried_values.h"
#include "passos.h"

// The table reaches its final shape in two stages: it is created with an integer CODIGOCEST tied
// to CEST, which then gives way to NUMEROCEST, a text of up to 10 characters with no key behind
// it. No value is carried from the one column to the other.
void CriarTabelaAUDITORPRODUTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela AUDITORPRODUTO...");
  CriarTabela(dm, "AUDITORPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"DESCRPRODUTO", Varchar(120), NotNull},
                  {"CODIGONCM", Varchar(12)},
                  {"CODBARRA", Varchar(100)},
                  {"CODIGOCEST", Integer},
              });
  dm.Reconectar(10, false);
  // An earlier run may have dropped the column already.
  if (dm.TabelaCampoExiste("AUDITORPRODUTO", "CODIGOCEST")) {
    dm.IncProgresso("Criando Constraints FKAUDITORPRODUTOCEST Tabela AUDITORPRODUTO...");
    CriarChaveEstrangeira(dm, "AUDITORPRODUTO", "FKAUDITORPRODUTOCEST", "CODIGOCEST", "CEST");
  }
  // This key rests on columns that stay in the table, so it needs no check like the one above.
  dm.IncProgresso("Criando Constraints FKAUDITORPRODUTOPRODUTO Tabela AUDITORPRODUTO...");
  CriarChaveEstrangeira(dm, "AUDITORPRODUTO", "FKAUDITORPRODUTOPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");

  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo Constraints FKAUDITORPRODUTOCEST Tabela AUDITORPRODUTO...");
  // Firebird refuses to drop a column that a constraint still uses, so the key has to go before
  // CODIGOCEST does.
  dm.DeletarCONSTRAINTS("AUDITORPRODUTO", "FKAUDITORPRODUTOCEST");
  dm.IncProgresso("Removendo campo CODIGOCEST Tabela AUDITORPRODUTO...");
  dm.DeletarCampo("AUDITORPRODUTO", "CODIGOCEST");
  dm.IncProgresso("Criando campo NUMEROCEST Tabela AUDITORPRODUTO...");
  dm.CriarCampo("AUDITORPRODUTO", "NUMEROCEST", Varchar(10), {.position = 5});
}

// Each row of these tables gets the origin that its flag gives, which no step before writes: a column of the
// customer's of that name that says otherwise stops the release before its first change, as it would their step.
void RecusarOrigensDoClienteContrarias(TnDMConvBase& dm) {
  // These are the tables that the three SubstituirGERADOAPURACAO steps below convert; the two
  // lists have to agree, or a table would be converted without this check.
  for (const char* tabela : {"OUTRAOPERACAOICMSRR", "OUTRAOPERACAOICMSAM", "TOTALICMSAMDEBESPECIAIS"}) {
    // Once the flag is gone, as after a run that got past the replacing step, there is nothing to
    // hold ORIGEMDADO against, and the expression below would name a missing column.
    if (!dm.TabelaCampoExiste(tabela, "GERADOAPURACAO")) continue;
    // A null flag counts as 0: a row with no flag agrees with an ORIGEMDADO of 0 and is
    // contradicted by a 1. The condition 1 = 1 brings every row into the comparison.
    RecusarColunaComOutrosValores(
        dm, {tabela, "ORIGEMDADO", "COALESCE(GERADOAPURACAO, 0)", "1 = 1", Format("%s.GERADOAPURACAO", tabela)});
  }
}

// The three steps from here on differ only in the table, the number and the two progress texts
// that they hand to the shared routine. ORIGEMDADO is announced before the flag's removal, because
// its values come from the flag.
void SubstituirGERADOAPURACAORR(TnDMConvBase& dm) {
  SubstituirGERADOAPURACAO(dm, "OUTRAOPERACAOICMSRR", 15,
                           "Adicionando o campo ORIGEMDADO na tabela OUTRAOPERACAOICMSRR",
                           "Excluindo o campo GERADOAPURACAO na tabela OUTRAOPERACAOICMSRR");
}

void SubstituirGERADOAPURACAOAM(TnDMConvBase& dm) {
  SubstituirGERADOAPURACAO(dm, "OUTRAOPERACAOICMSAM", 18, "Criando o campo ORIGEMDADO na tabela OUTRAOPERACAOICMSAM",
                           "Excluindo o campo GERADOAPURACAO na tabela OUTRAOPERACAOICMSAM");
}

void SubstituirGERADOAPURACAODEBESPECIAISAM(TnDMConvBase& dm) {
  SubstituirGERADOAPURACAO(dm, "TOTALICMSAMDEBESPECIAIS", 15,
                           "Adicionando o campo ORIGEMDADO na tabela TOTALICMSAMDEBESPECIAIS",
                           "Excluindo o campo GERADOAPURACAO na tabela TOTALICMSAMDEBESPECIAIS");
}

// No fill is given, so rows already in the two tables have no HASH after the column is added,
// unlike DATAEHORAAT below.
void CriarCamposHASHSimplesNacional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo HASH na tabela SIMPLESNACIONALFILATRANSLOG");
  dm.CriarCampo("SIMPLESNACIONALFILATRANSLOG", "HASH", Varchar(50));
  dm.IncProgresso("Adicionando o campo HASH na tabela SIMPLESNACIONALFILATRANSMIT");
  dm.CriarCampo("SIMPLESNACIONALFILATRANSMIT", "HASH", Varchar(50));
}

void CriarCamposDATAEHORAATSimplesNacional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo DATAEHORAAT na tabela SIMPLESNACIONALFILATRANSLOG");
  // The fill gives older rows their DATAEHORA as a starting value, so a row of 10:15 gets 10:15 in
  // both columns. Its condition keeps it off rows that already hold a value, and a row without
  // DATAEHORA stays null.
  dm.CriarCampo("SIMPLESNACIONALFILATRANSLOG", "DATAEHORAAT", Timestamp,
                {.position = 4,
                 .fill = "update SIMPLESNACIONALFILATRANSLOG set DATAEHORAAT = DATAEHORA where DATAEHORAAT is null"});
  dm.IncProgresso("Adicionando o campo DATAEHORAAT na tabela SIMPLESNACIONALFILATRANSMIT");
  dm.CriarCampo("SIMPLESNACIONALFILATRANSMIT", "DATAEHORAAT", Timestamp,
                {.position = 3,
                 .fill = "update SIMPLESNACIONALFILATRANSMIT set DATAEHORAAT = DATAEHORA where DATAEHORAAT is null"});
}

// SEQ alone tells apart the rows of one establishment, so the key does not stop the same operation
// from being entered twice with different SEQ.
void CriarTabelaTABELACTBFISOPEFISSUBAP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela TABELACTBFISOPEFISSUBAP...");
  CriarTabela(dm, "TABELACTBFISOPEFISSUBAP", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"CODIGOTABCTBFIS", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"INDSUBAPURACAO", Integer, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando chave estrangeira da tabela TABELACTBFISOPEFISSUBAP...");
  // The reference leaves CODIGOESTAB out: rows of several establishments of a company may point at
  // the same row of TABELACTBFISOPEFIS.
  CriarChaveEstrangeira(dm, "TABELACTBFISOPEFISSUBAP", "FKTABELACTBFISOPEFISSUBAP",
                        "CODIGOEMPRESA, CODIGOTABCTBFIS, CODIGOOPERACAOFIS", "TABELACTBFISOPEFIS");
}

// All three foreign keys go before the first table is dropped, so none of them can hold back a
// drop.
void RemoverTabelasCONFIGDOCUMENTOFISCAL(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo chaves estrangeiras da tabela CONFIGDOCUMENTOFISCALCAMPO...");
  dm.DeletarCONSTRAINTS("CONFIGDOCUMENTOFISCALCAMPO", "FKCFGDOCFISCAMPOCFGDOCFIS");
  dm.IncProgresso("Removendo chaves estrangeiras da tabela CONFIGDOCUMENTOFISCAL...");
  dm.DeletarCONSTRAINTS("CONFIGDOCUMENTOFISCAL", "FKCFGDOCFISCENTRALCFGIMP");
  dm.IncProgresso("Removendo chaves estrangeiras da tabela CONFIGDOCUMENTOFISCALVALOR...");
  dm.DeletarCONSTRAINTS("CONFIGDOCUMENTOFISCALVALOR", "FKCFGDOCFISVALORCFGDOCFIS");
  for (const char* tabela : {"CONFIGDOCUMENTOFISCALVALOR", "CONFIGDOCUMENTOFISCALCAMPO", "CONFIGDOCUMENTOFISCAL"}) {
    dm.IncProgresso(Format("Removendo tabela %s...", tabela));
    // The notice has to come before the drop, after which the rows could no longer be looked at.
    AvisarExclusao(dm, tabela, "a configuração da importação de documentos fiscais deixa de existir");
    dm.DeletarTabela(tabela);
  }
}

// What 22.8.2 left under 120021, which it renumbers to 120034. An operation there that is plainly the customer's is one
// that those releases kept: it stays.
void ExcluirOperacaoFis120021(TnDMConvBase& dm) {
  const OperacaoSemAjustes e115AC[]{{120021,
                                     "Informações Adicionais - Valores Declaratórios - E115",
                                     1201,
                                     {.lancaOutraOpe = true, .reference = "E115"}}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo Operação Fiscal 120021 do ICMS / AC...");
  EmTransacao(dm, [&] {
    // With one entry in the list, an empty result means that 120021 was not kept as the
    // customer's, and only then is it deleted.
    if (MantidasDoCliente(e115AC, "sem ser excluída").empty()) ExcluirOperacaoFis(dm, 120021);
  });
}

// A row needs both ends of its date range, a STATUS and a QTDEPGTO from the start, and no default
// is declared for them: whoever inserts has to give each. ARRECADACOESID and MENSAGERIAAPI may be
// left null.
void CriarTabelaFILACAPTURAPGTOECAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FILACAPTURAPGTOECAC...");
  CriarTabela(dm, "FILACAPTURAPGTOECAC", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date, NotNull},
                  {"ARRECADACOESID", Integer},
                  {"TIPOCERTIFICADOECAC", Smallint, NotNull},
                  {"STATUS", Smallint, NotNull},
                  {"QTDEPGTO", Integer, NotNull},
                  {"MENSAGERIAAPI", Varchar(255)},
              });
  dm.IncProgresso("Criando chave estrangeira FKFILACAPTURAPGTOECACEMP...");
  CriarChaveEstrangeira(dm, "FILACAPTURAPGTOECAC", "FKFILACAPTURAPGTOECACEMP", "CODIGOEMPRESA", "EMPRESA");
  dm.IncProgresso("Criando chave estrangeira FKFILACAPTURAPGTOECACESTAB...");
  // CODIGOESTAB counts within its company, so this key spans both columns: establishment 1 of
  // company 5 is not establishment 1 of company 7.
  CriarChaveEstrangeira(dm, "FILACAPTURAPGTOECAC", "FKFILACAPTURAPGTOECACESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
}
