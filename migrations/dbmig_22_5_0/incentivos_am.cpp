/*
 * Creates the tables of the Amazonas incentives and then reshapes two of them. INCENTIVOAM is the
 * parent: the two NATUREZA tables and INCENTIVOAMRELACPROD refer to it by company, establishment
 * and incentive code. INCENTIVOFATORAM is tied to ESTAB instead, and later functions drop, add and
 * replace its columns. The functions that alter a table count on the one that creates it having
 * run before.
 */
#include "passos.h"

void CriarTabelasINCENTIVOAM(TnDMConvBase& dm) {
  // Both NATUREZA tables are created from this one list, so a column added here reaches the two of
  // them.
  const std::vector<Coluna> colunasNatureza{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESTAB", Smallint, NotNull},
      {"CODIGOINCENTIVO", Integer, NotNull},
      {"NATUREZA", Integer, NotNull},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INCENTIVOAM...");
  // One row holds both sides of an incentive, exit and entry. Every column is required, so an
  // incentive cannot be stored with one side only.
  CriarTabela(dm, "INCENTIVOAM", "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOINCENTIVO", Integer, NotNull},
                  {"DESCRICAO", Varchar(100), NotNull},
                  {"CODIGOOPERACAOSAIDA", Numeric(10), NotNull},
                  {"AJUSTESPEDSAIDA", Varchar(20), NotNull},
                  {"OBSERVACAO0460SAIDA", Varchar(6), NotNull},
                  {"COMPLEMENTOSAIDA", Varchar(300), NotNull},
                  {"CODIGOOPERACAOENTRADA", Numeric(10), NotNull},
                  {"AJUSTESPEDENTRADA", Varchar(20), NotNull},
                  {"OBSERVACAO0460ENTRADA", Varchar(6), NotNull},
                  {"COMPLEMENTOENTRADA", Varchar(300), NotNull},
              });
  dm.IncProgresso("Criando FK's' INCENTIVOAM...");
  CriarChaveEstrangeira(dm, "INCENTIVOAM", "FKINCENTIVOAMESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  // The note column is called CODIGOOBS in SPEDFIS0460, so the referenced columns are named one by
  // one. CODIGOEMPRESA is part of the pair, which means that a note must belong to the same
  // company as the incentive.
  dm.CriarCONSTRAINTS("INCENTIVOAM", "FKINCENTIVOAMOBS0460ENTRADA", "CODIGOEMPRESA, OBSERVACAO0460ENTRADA",
                      "SPEDFIS0460", "CODIGOEMPRESA, CODIGOOBS");
  dm.CriarCONSTRAINTS("INCENTIVOAM", "FKINCENTIVOAMOBS0460SAIDA", "CODIGOEMPRESA, OBSERVACAO0460SAIDA", "SPEDFIS0460",
                      "CODIGOEMPRESA, CODIGOOBS");
  // The constraint name ends in ENTRAD, without the final A; code that drops it has to use that
  // spelling.
  dm.CriarCONSTRAINTS("INCENTIVOAM", "FKINCENTIVOAMOPERACAOFISENTRAD", "CODIGOOPERACAOENTRADA", "OPERACAOFIS",
                      "CODIGOOPERACAOFIS");
  dm.CriarCONSTRAINTS("INCENTIVOAM", "FKINCENTIVOAMOPERACAOFISSAIDA", "CODIGOOPERACAOSAIDA", "OPERACAOFIS",
                      "CODIGOOPERACAOFIS");

  dm.IncProgresso("Criando Tabela INCENTIVOAMNATUREZASAIDA...");
  // NATUREZA is part of the key, so an incentive can list many natures, each of them once.
  CriarTabela(dm, "INCENTIVOAMNATUREZASAIDA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, NATUREZA", colunasNatureza);
  dm.IncProgresso("Criando FK's' INCENTIVOAMNATUREZASAIDA...");
  CriarChaveEstrangeira(dm, "INCENTIVOAMNATUREZASAIDA", "FKINCENTIVOAMNATSAIINCENTIVOAM",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO", "INCENTIVOAM");
  // NATUREZA is matched with CODIGOCFOP of the same company and establishment, so a CFOP that
  // exists only in another establishment is refused.
  dm.CriarCONSTRAINTS("INCENTIVOAMNATUREZASAIDA", "FKINCENTIVOAMNATSAIDACFOP", "CODIGOEMPRESA, CODIGOESTAB, NATUREZA",
                      "CFOP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP");

  dm.IncProgresso("Criando Tabela INCENTIVOAMNATUREZAENTRADA...");
  CriarTabela(dm, "INCENTIVOAMNATUREZAENTRADA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, NATUREZA",
              colunasNatureza);
  dm.IncProgresso("Criando FK's' INCENTIVOAMNATUREZAENTRADA...");
  CriarChaveEstrangeira(dm, "INCENTIVOAMNATUREZAENTRADA", "FKINCENTIVOAMNATENTINCENTIVOAM",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO", "INCENTIVOAM");
  dm.CriarCONSTRAINTS("INCENTIVOAMNATUREZAENTRADA", "FKINCENTIVOAMNATENTRADACFOP",
                      "CODIGOEMPRESA, CODIGOESTAB, NATUREZA", "CFOP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP");
}

void CriarTabelaINCENTIVOAMRELACPROD(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INCENTIVOAMRELACPROD...");
  // DATAINICIAL closes the key, so the same product can be tied to the same incentive again from
  // another date. DATAFINAL may be null.
  CriarTabela(dm, "INCENTIVOAMRELACPROD", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODIGOINCENTIVO, DATAINICIAL",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"CODIGOINCENTIVO", Integer, NotNull},
                  {"NROLAUDOTECNICO", Varchar(20)},
                  {"TIPOBEM", Smallint},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
  CriarChaveEstrangeira(dm, "INCENTIVOAMRELACPROD", "FKINCENTIVOAMRELACPRODINCENT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO", "INCENTIVOAM");
  // PRODUTO is referenced by company and product alone, so CODIGOESTAB takes no part in this key,
  // though it does in the one above.
  CriarChaveEstrangeira(dm, "INCENTIVOAMRELACPROD", "FKINCENTIVOAMRELACPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO",
                        "PRODUTO");
}

void CriarTabelaINCENTIVOFATORAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INCENTIVOFATORAM...");
  // VALORCOMPLEMENTAR is part of the key: on one date, one adjustment code can have a row for
  // 100.00 and another for 200.00, each with its own factor. TIPOTABELASPED and DATAINICIAL are
  // outside the key.
  CriarTabela(dm, "INCENTIVOFATORAM", "CODIGOEMPRESA, CODIGOESTAB, DATA, CODIGOAJUSTE, VALORCOMPLEMENTAR",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"DATA", Date, NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"TIPOTABELASPED", Varchar(20), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"VALORCOMPLEMENTAR", Numeric(14, 2), NotNull},
                  {"FATOR", Numeric(14, 2), NotNull},
              });
  CriarChaveEstrangeira(dm, "INCENTIVOFATORAM", "FKINCENTIVOFATORAMESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
}

void AlterarTipoCampoTIPOBEM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Tipo do Campo TIPOBEM na Tabela INCENTIVOAMRELACPROD...");
  // The table was created with TIPOBEM as a Smallint, and from here on the column holds text of up
  // to 50 characters.
  dm.MudarTipoCampo("INCENTIVOAMRELACPROD", "TIPOBEM", Varchar(50));
}

void RemoverFKINCENTIVOFATORAMCODIGOAJUSTE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Remover FKINCENTIVOFATORAMCODIGOAJUSTE...");
  dm.DeletarCONSTRAINTS("INCENTIVOFATORAM", "FKINCENTIVOFATORAMCODIGOAJUSTE");
}

void RemoverCamposINCENTIVOFATORAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Remover campos tabela INCENTIVOFATORAM ...");
  // Neither column is part of the primary key, so both can be dropped without rebuilding it.
  dm.DeletarCampo("INCENTIVOFATORAM", "TIPOTABELASPED");
  dm.DeletarCampo("INCENTIVOFATORAM", "DATAINICIAL");
}

void CriarCampoCODIGOINCENTIVO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOINCENTIVO na tabela INCENTIVOFATORAM...");
  // The column stays outside the primary key and is declared without NotNull, so a factor may have
  // no incentive code.
  dm.CriarCampo("INCENTIVOFATORAM", "CODIGOINCENTIVO", Integer, {.position = 4});
}

// The table is new in this release, so there are no factors to keep.
void AlterarTipoCampoFATOR(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Mudar tipo do campo FATOR na tabela INCENTIVOFATORAM...");
  // Dropping and creating the column takes it from two decimals to four: 1.2345 now fits, where
  // the old type would keep only 1.23. The total stays at 14 digits, so the room before the
  // decimal point falls from 12 digits to 10. The new column is declared without NotNull, unlike
  // the first one.
  dm.DeletarCampo("INCENTIVOFATORAM", "FATOR");
  dm.CriarCampo("INCENTIVOFATORAM", "FATOR", Numeric(14, 4));
}
