/*
 * Changes the tables behind the SPED records: new keys for the two C191 tables, configuration
 * columns, process data for ICMS ST entries and a table with their additional information. The
 * steps share no state and alter the schema directly, without EmTransacao. Within a step the order
 * counts: a column has to exist, and be filled where it may not be null, before a key uses it, and
 * a table before its foreign keys.
 */
#include "passos.h"

namespace {

// Does the same work for the exit and the entry table, which differ in name and in the column that
// identifies the fiscal entry; chaveDoLancamento is the name of that column, not a value. With SEQ
// in the key, rows with equal CFOP, CST and rate can stand side by side in one entry.
void RefazerChavesC191(TnDMConvBase& dm, std::string_view tabela, std::string_view chaveDoLancamento) {
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando campo SEQ na tabela %s...", tabela));
  // Existing rows get SEQ 1. This has to come before the new primary key, whose columns cannot be
  // null.
  dm.CriarCampo(tabela, "SEQ", Smallint,
                {.position = 3, .notNull = true, .fill = Format("update %s set SEQ = 1 where SEQ is null", tabela)});
  dm.IncProgresso(Format("Criando campo CODIGOPRODUTO na tabela %s...", tabela));
  // Has no fill, so old rows stay without a product; the foreign key below does not check a row
  // whose product is null.
  dm.CriarCampo(tabela, "CODIGOPRODUTO", Numeric(15), {.position = 7});
  dm.IncProgresso(Format("Deletando PK%s...", tabela));
  // A table has only one primary key, so the old one must go before the wider one is created.
  dm.DeletarPRIMARYKEY(tabela);
  // The %0:s takes the first argument again, so the table name is passed once and appears twice.
  dm.IncProgresso(Format("Recriando PK%s da tabela %0:s...", tabela));
  dm.CriarPRIMARYKEY(tabela, Format("CODIGOEMPRESA, %s, CODIGOCFOP, CST, ALIQIMPOSTO, SEQ", chaveDoLancamento));
  dm.IncProgresso(Format("Criando FK%sPRODUTO da tabela %0:s...", tabela));
  // For LCTOFISSAISPEDC191 the name becomes FKLCTOFISSAISPEDC191PRODUTO. Restrict keeps a product
  // from being deleted, or its key changed, while a row here uses it.
  CriarChaveEstrangeira(dm, tabela, Format("FK%sPRODUTO", tabela), "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

}  // namespace

void NumerarRegistrosC191(TnDMConvBase& dm) {
  RefazerChavesC191(dm, "LCTOFISSAISPEDC191", "CHAVELCTOFISSAI");
  RefazerChavesC191(dm, "LCTOFISENTSPEDC191", "CHAVELCTOFISENT");
}

void CriarCampoImportarFCP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IMPORTARFCPPRODUTO na tabela CFGIMPNFEOUTROS...");
  dm.CriarCampo("CFGIMPNFEOUTROS", "IMPORTARFCPPRODUTO", Smallint,
                {.position = 37,
                 .notNull = true,
                 .fill = "update CFGIMPNFEOUTROS set IMPORTARFCPPRODUTO = 0 where IMPORTARFCPPRODUTO is null"});
}

void CriarCampoDepreciacaoRetroativa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DEPRECIACAORETROATIVA tabela CFGEMPRESAPAT...");
  // Existing rows get '0', but the column is not declared not null, so code that reads it must
  // still expect null in rows inserted without a value.
  dm.CriarCampo("CFGEMPRESAPAT", "DEPRECIACAORETROATIVA", Char(1),
                {.position = 7,
                 .fill = "UPDATE CFGEMPRESAPAT SET DEPRECIACAORETROATIVA = '0' WHERE DEPRECIACAORETROATIVA IS NULL"});
}

void CriarCamposProcessoST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo NUMERODOCUMENTO na tabela OUTRAOPERACAOSUBTRIBUT...");
  // The five columns of this step have neither fill nor not-null rule, so entries made earlier
  // hold null in them. Their positions run from 19 to 23 in the order of creation.
  dm.CriarCampo("OUTRAOPERACAOSUBTRIBUT", "NUMERODOCUMENTO", Varchar(100), {.position = 19});
  dm.IncProgresso("Criando campo NUMEROPROCESSO na tabela OUTRAOPERACAOSUBTRIBUT...");
  dm.CriarCampo("OUTRAOPERACAOSUBTRIBUT", "NUMEROPROCESSO", Varchar(15), {.position = 20});
  dm.IncProgresso("Criando campo ORIGEMPROCESSO na tabela OUTRAOPERACAOSUBTRIBUT...");
  dm.CriarCampo("OUTRAOPERACAOSUBTRIBUT", "ORIGEMPROCESSO", Varchar(1), {.position = 21});
  dm.IncProgresso("Criando campo DESCRPROCESSO na tabela OUTRAOPERACAOSUBTRIBUT...");
  dm.CriarCampo("OUTRAOPERACAOSUBTRIBUT", "DESCRPROCESSO", Varchar(300), {.position = 22});
  dm.IncProgresso("Criando campo COMPLEMENTO na tabela OUTRAOPERACAOSUBTRIBUT...");
  dm.CriarCampo("OUTRAOPERACAOSUBTRIBUT", "COMPLEMENTO", Varchar(300), {.position = 23});
}

void CriarTabelaInformacoesAdicionaisST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INFADICAPURACAOICMSST...");
  // SEQINFADIC extends the five columns of the parent entry, so one entry of
  // OUTRAOPERACAOSUBTRIBUT can have several rows of information.
  CriarTabela(dm, "INFADICAPURACAOICMSST",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, SEQINFADIC",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"DATALCTOFIS", Date, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"SEQINFADIC", Integer, NotNull},
                  {"CODIGOPESSOA", Integer, NotNull},
                  {"CODIGOMODELO", Varchar(2), NotNull},
                  {"SERIE", Varchar(4)},
                  {"SUBSERIE", Varchar(2)},
                  {"NUMERONF", Integer, NotNull},
                  {"DATADOCUMENTO", Date, NotNull},
                  {"CODIGOPRODUTO", Numeric(15)},
                  {"VALORAJUSTE", Numeric(14, 2), NotNull},
                  {"CHAVENFE", Varchar(44)},
                  {"ORIGEMDADO", Smallint},
              });
  dm.IncProgresso("Criando FKINFADICAPURACAOICMSSTOUT da tabela INFADICAPURACAOICMSST...");
  // Deleting the entry deletes its information as well; the keys to PESSOA, PRODUTO and
  // MODELODOCUMENTOSPED below ask for no cascade.
  CriarChaveEstrangeira(dm, "INFADICAPURACAOICMSST", "FKINFADICAPURACAOICMSSTOUT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ", "OUTRAOPERACAOSUBTRIBUT",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando FKINFADICAPURACAOICMSSTPES da tabela INFADICAPURACAOICMSST...");
  CriarChaveEstrangeira(dm, "INFADICAPURACAOICMSST", "FKINFADICAPURACAOICMSSTPES", "CODIGOPESSOA", "PESSOA");
  dm.IncProgresso("Criando FKINFADICAPURACAOICMSSTPROD da tabela INFADICAPURACAOICMSST...");
  // CODIGOPRODUTO may be null, and a row without a product is not checked against PRODUTO.
  CriarChaveEstrangeira(dm, "INFADICAPURACAOICMSST", "FKINFADICAPURACAOICMSSTPROD", "CODIGOEMPRESA, CODIGOPRODUTO",
                        "PRODUTO");
  dm.IncProgresso("Criando FKINFADICAPURACAOICMSTEMOD da tabela INFADICAPURACAOICMSST...");
  CriarChaveEstrangeira(dm, "INFADICAPURACAOICMSST", "FKINFADICAPURACAOICMSTEMOD", "CODIGOMODELO",
                        "MODELODOCUMENTOSPED");
}
