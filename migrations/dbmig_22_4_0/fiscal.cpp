/*
 * Adds fiscal columns, tables and keys to the database. Every step reconnects, announces the work
 * through IncProgresso and then makes the change through the connection object it is handed.
 * Nothing is kept in memory between steps, so what one leaves for another lives in the database
 * alone. CriarTabelaOPEFISTABELACTB has to run before AlterarChavePrimariaOPEFISTABELACTB, which
 * replaces the primary key of the table that the first one creates.
 */
#include "passos.h"

// The table is a parameter so that other steps can reuse this one, as the AM step for
// OUTRAOPERACAOICMSAM does. No position is asked for here, unlike the other columns of this file.
void CriarCampoCODIGOAJUSTE(TnDMConvBase& dm, std::string_view tabela) {
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando campo CODIGOAJUSTE Tabela %s...", tabela));
  dm.CriarCampo(tabela, "CODIGOAJUSTE", Varchar(20));
}

void CriarCampoDATAEHORASIMPLESNACIONALFILATRANSMIT(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAEHORA Tabela SIMPLESNACIONALFILATRANSMIT...");
  dm.CriarCampo("SIMPLESNACIONALFILATRANSMIT", "DATAEHORA", Timestamp, {.position = 4});
}

void CriarCamposIDJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOFISSAI... ");
  dm.CriarCampo("LCTOFISSAI", "IDJYX", Integer, {.position = 52});
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOFISSAICFOP... ");
  dm.CriarCampo("LCTOFISSAICFOP", "IDJYX", Integer, {.position = 15});
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOFISENT... ");
  dm.CriarCampo("LCTOFISENT", "IDJYX", Integer, {.position = 50});
  dm.IncProgresso("Criando campo IDJYX na tabela LCTOFISENTCFOP... ");
  dm.CriarCampo("LCTOFISENTCFOP", "IDJYX", Integer, {.position = 15});
}

void CriarCampoCONTRIBUINTEPESSOA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CONTRIBUINTE na tabela PESSOA... ");
  dm.CriarCampo("PESSOA", "CONTRIBUINTE", Char(1), {.position = 32});
}

void CriarCampoNATUREZAOPERACAOMUNICIPIO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo NATUREZAOPERACAOMUNICIPIO na tabela CFGESCRITORIO...");
  dm.CriarCampo("CFGESCRITORIO", "NATUREZAOPERACAOMUNICIPIO", Smallint, {.position = 94});
}

void CriarCampoSTATUSRELACPRODUTOFORNEC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo STATUS Tabela RELACPRODUTOFORNEC...");
  // The column is required, so rows already in the table need a value: the fill statement gives 0
  // to those where STATUS is null and leaves the rest untouched.
  dm.CriarCampo(
      "RELACPRODUTOFORNEC", "STATUS", Smallint,
      {.position = 11, .notNull = true, .fill = "update RELACPRODUTOFORNEC set STATUS = 0 where STATUS is null"});
}

void CriarTabelaOPEFISTABELACTB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela OPEFISTABELACTB...");
  // All four columns form the key, so at this point an operation may still have several tables in
  // one establishment.
  CriarTabela(dm, "OPEFISTABELACTB", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, CODIGOTABCTBFIS",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"CODIGOTABCTBFIS", Smallint, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKOPEFISTABELACTBCFGESTABFIS...");
  // With Cascade on all three keys, deleting a referenced CFGESTABFIS, OPERACAOFIS or TABELACTBFIS
  // row also deletes the rows here that point to it.
  CriarChaveEstrangeira(dm, "OPEFISTABELACTB", "FKOPEFISTABELACTBCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS", {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKOPEFISTABELACTBOPERACAOFIS...");
  CriarChaveEstrangeira(dm, "OPEFISTABELACTB", "FKOPEFISTABELACTBOPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKOPEFISTABELACTBTABCTBFIS...");
  CriarChaveEstrangeira(dm, "OPEFISTABELACTB", "FKOPEFISTABELACTBTABCTBFIS", "CODIGOEMPRESA, CODIGOTABCTBFIS",
                        "TABELACTBFIS", {.onDelete = Cascade});
}

// An operation has at most one accounting table in each establishment.
void AlterarChavePrimariaOPEFISTABELACTB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Chave Primária da Tabela OPEFISTABELACTB...");
  // The drop depends on the constraint being there, but the new key is created either way.
  if (dm.CONSTRAINTSExiste("PKOPEFISTABELACTB")) {
    dm.ExecutarSQL("alter table OPEFISTABELACTB drop constraint PKOPEFISTABELACTB");
  }
  // Rows (1, 1, 500, 2) and (1, 1, 500, 3) were distinct under the old key and collide under this
  // one, so the table must hold no such pair when the step runs.
  dm.CriarPRIMARYKEY("OPEFISTABELACTB", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS");
}
