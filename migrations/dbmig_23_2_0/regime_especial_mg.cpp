/*
 * Builds the configuration of Minas Gerais special regimes as three levels of tables: the
 * incentive of an establishment, its complementary operations, and the rates by nature under each
 * operation. Every level repeats the whole key of the one above and points to it with a foreign
 * key, so the tables must be created from the top down. Later steps add or loosen columns on
 * tables that earlier ones made. Apart from these, a flag column on OPCAOICMSMG is created by the
 * first function and filled by the last.
 */
#include "passos.h"

void CriarCampoRegimeEspecialAutomatizado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo REGIMEESPECIALAUTOMATIZADO na tabela OPCAOICMSMG...");
  // Created without notNull or a fill, so rows already there may hold null until
  // PreencherRegimeEspecialAutomatizado runs.
  dm.CriarCampo("OPCAOICMSMG", "REGIMEESPECIALAUTOMATIZADO", Char(1), {.position = 35});
}

void CriarTabelaRegimeEspecial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CFGREGIMEESPECIALMG...");
  // DATAFINAL and CODIGOTABCTBFIS start as required and OBSERVACAO with 250 characters;
  // AlterarCamposRegimeEspecial changes these three afterwards, so this list is not the final
  // shape of the table.
  CriarTabela(dm, "CFGREGIMEESPECIALMG", "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOINCENTIVO", Integer, NotNull},
                  {"NUMEPTA", Varchar(100)},
                  {"DATAFINAL", Date, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"CODIGOAJUSTE", Varchar(20), NotNull},
                  {"REGRACALCULOFIS", Varchar(100), NotNull},
                  {"OBSERVACAO", Varchar(250), NotNull},
                  {"CODIGOTABCTBFIS", Smallint, NotNull},
              });
  dm.IncProgresso("Criando Constraints FKCFGREGIMEESPECIALMGESTAB na Tabela CFGREGIMEESPECIALMG");
  CriarChaveEstrangeira(dm, "CFGREGIMEESPECIALMG", "FKCFGREGIMEESPECIALMGESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  dm.IncProgresso("Criando Constraints FKCFGREGIMEESPECIALMGOPFIS na Tabela CFGREGIMEESPECIALMG");
  CriarChaveEstrangeira(dm, "CFGREGIMEESPECIALMG", "FKCFGREGIMEESPECIALMGOPFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS");
}

void CriarCampoDescricaoIncentivo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DESCRINCENTIVO na tabela CFGREGIMEESPECIALMG...");
  // Left nullable, because incentives recorded before this column existed have no description to
  // give.
  dm.CriarCampo("CFGREGIMEESPECIALMG", "DESCRINCENTIVO", Varchar(100), {.position = 3});
}

void AlterarCamposRegimeEspecial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o campo CODIGOTABCTBFIS na tabela CFGREGIMEESPECIALMG...");
  // From here on an incentive can be saved without this code and, after the next change, without
  // an end date. Readers of the table have to expect null in both.
  dm.MudarNotNullCampo("CFGREGIMEESPECIALMG", "CODIGOTABCTBFIS", {.allowNull = true});
  dm.IncProgresso("Alterando o campo DATAFINAL na tabela CFGREGIMEESPECIALMG...");
  dm.MudarNotNullCampo("CFGREGIMEESPECIALMG", "DATAFINAL", {.allowNull = true});
  dm.IncProgresso("Alterando o campo OBSERVACAO na tabela CFGREGIMEESPECIALMG...");
  // Going from 250 to 300 characters cuts no stored text. The column's NOT NULL is not addressed
  // here, unlike that of the two above.
  dm.MudarTipoCampo("CFGREGIMEESPECIALMG", "OBSERVACAO", Varchar(300));
}

void CriarTabelaRegrasNaturezas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGRELACREGRASNATUREZASMG...");
  // With OPERACAOCOMPLEMENTAR in the key, an incentive can have several complementary operations,
  // but each of them just once.
  CriarTabela(dm, "CFGRELACREGRASNATUREZASMG", "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, OPERACAOCOMPLEMENTAR",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOINCENTIVO", Integer, NotNull},
                  {"OPERACAOCOMPLEMENTAR", Numeric(10), NotNull},
                  {"ALIQRECOLHIMENTOEFETIVO", Numeric(5, 2)},
              });
  dm.IncProgresso("Criando chave estrangeira FKOPCOMPLEMENTARCODOPERACAOFIS na tabela CFGRELACREGRASNATUREZASMG...");
  // The referenced column is named explicitly because the two sides differ: OPERACAOCOMPLEMENTAR
  // here holds a CODIGOOPERACAOFIS of OPERACAOFIS.
  dm.CriarCONSTRAINTS("CFGRELACREGRASNATUREZASMG", "FKOPCOMPLEMENTARCODOPERACAOFIS", "OPERACAOCOMPLEMENTAR",
                      "OPERACAOFIS", "CODIGOOPERACAOFIS");
  dm.IncProgresso("Criando chave estrangeira FKRELACREGRANATINCENTIV na tabela CFGRELACREGRASNATUREZASMG...");
  // These three columns are the full key of CFGREGIMEESPECIALMG, so a rule cannot be stored before
  // its incentive.
  CriarChaveEstrangeira(dm, "CFGRELACREGRASNATUREZASMG", "FKRELACREGRANATINCENTIV",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO", "CFGREGIMEESPECIALMG");
  dm.IncProgresso("Criando chave estrangeira FKRELACREGRASNATUREZASESTAB na tabela CFGRELACREGRASNATUREZASMG...");
  // Points to CFGESTABFIS, whereas the incentive's own key points to ESTAB: a rule needs the
  // establishment to have a row there as well.
  CriarChaveEstrangeira(dm, "CFGRELACREGRASNATUREZASMG", "FKRELACREGRASNATUREZASESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
}

void CriarTabelaAliquotasNaturezas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGRELACREGRASNATUREZASMGDET...");
  // SEQ lets one nature appear more than once under the same operation, for example as rows 1 and
  // 2 with different CST values and rates.
  CriarTabela(dm, "CFGRELACREGRASNATUREZASMGDET",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, OPERACAOCOMPLEMENTAR, NATUREZA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOINCENTIVO", Integer, NotNull},
                  {"OPERACAOCOMPLEMENTAR", Numeric(10), NotNull},
                  {"NATUREZA", Integer, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"CST", Integer},
                  {"ALIQICMS", Numeric(5, 2)},
                  {"ALIQRECOLHIMENTOEFETIVO", Numeric(5, 2)},
              });
  dm.IncProgresso("Criando chave estrangeira FKCFGRELACREGRASNATUREZASMGDET na tabela CFGRELACREGRASNATUREZASMGDET...");
  // The four columns match the key of CFGRELACREGRASNATUREZASMG, so that table must exist first.
  CriarChaveEstrangeira(dm, "CFGRELACREGRASNATUREZASMGDET", "FKCFGRELACREGRASNATUREZASMGDET",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, OPERACAOCOMPLEMENTAR",
                        "CFGRELACREGRASNATUREZASMG");
}

void CriarCampoOrigemCST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ORIGEMCST na tabela CFGRELACREGRASNATUREZASMGDET...");
  dm.CriarCampo("CFGRELACREGRASNATUREZASMGDET", "ORIGEMCST", Varchar(1), {.position = 9});
}

void PreencherRegimeEspecialAutomatizado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando o campo REGIMEESPECIALAUTOMATIZADO da tabela OPCAOICMSMG ICMS/MG...");
  // Filling just the nulls keeps any choice already stored, and makes a second run change nothing.
  // The column must have been created before this.
  ExecutarEmTransacao(
      dm, "UPDATE OPCAOICMSMG set REGIMEESPECIALAUTOMATIZADO = '0' where REGIMEESPECIALAUTOMATIZADO is null",
      {neKeyViolation});
}
