/*
 * Extends the ICMS operations of Mato Grosso do Sul with process data, adds a table of additional
 * information that refers to them, changes the decimals of a tax reduction and creates the table
 * of suspended tax liabilities. Each step reconnects before it changes the schema, and each new
 * table is created before its foreign keys.
 */
#include "frame/apuracao_icms.h"
#include "passos.h"

void CriarCamposProcessoICMSMS(TnDMConvBase& dm) {
  // Keeps the progress message and the table name the same for all the fields, so a call gives
  // only name, type and position.
  const auto criar = [&](std::string_view campo, TipoCampo tipo, int posicao) {
    dm.IncProgresso(Format("Criando novo campo %s da tabela OUTRAOPERACAOICMSMS...", campo));
    dm.CriarCampo("OUTRAOPERACAOICMSMS", campo, tipo, {.position = posicao});
  };

  dm.Reconectar(10, false);
  criar("COMPLEMENTO", Varchar(300), 13);
  criar("DESCRPROCESSO", Varchar(300), 12);
  criar("NUMERODOCUMENTO", Varchar(100), 9);
  criar("NUMEROPROCESSO", Varchar(15), 10);
  criar("ORIGEMPROCESSO", Char(1), 11);
}

void CriarTabelaInformacoesAdicionaisMS(TnDMConvBase& dm) {
  // This name is not passed to CriarTabelaInfAdicICMS, which gets just the state; it has to match
  // the table made there for "MS", because the foreign keys below are added to it.
  constexpr std::string_view tabela = "INFADICAPURACAOICMSMS";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela INFADICAPURACAOICMSMS...");
  CriarTabelaInfAdicICMS(dm, "MS");
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSMSMOD", "CODIGOMODELO", "MODELODOCUMENTOSPED");
  // Five columns identify one operation. Restrict keeps an operation from being deleted, or its
  // key changed, while additional information refers to it.
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSMSOUT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ", "OUTRAOPERACAOICMSMS",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSMSPES", "CODIGOPESSOA", "PESSOA");
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSMSPROD", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");
}

void AlterarDecimaisReducaoICMS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando REDUCAOICMS na tabela GRADETRIBUTARIAEXCECAO...");
  // Five digits with three decimals leave two before the point, so 33.333 is kept exactly. This
  // call takes no position, which is why the column's place is set by a call of its own.
  dm.MudarTipoCampo("GRADETRIBUTARIAEXCECAO", "REDUCAOICMS", Numeric(5, 3));
  dm.MudarPosicaoCampo("GRADETRIBUTARIAEXCECAO", "REDUCAOICMS", 14);
}

void CriarTabelaExigibilidadeSuspensa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CFGEXIGIBSUSP...");
  // Both dates and the tax are part of the key, so one operation can have several periods and a
  // row for each tax in the same period. DATAFINAL is NotNull as well: a suspension with no known
  // end still needs a date there.
  CriarTabela(dm, "CFGEXIGIBSUSP", "CODIGOEMPRESA, CODIGOOPERACAOFIS, DATAINICIAL, DATAFINAL, TIPOIMPOSTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date, NotNull},
                  {"TIPOIMPOSTO", Smallint, NotNull},
                  {"NUMEROPROCESSO", Varchar(20), NotNull},
                  {"MOTIVOSUSPENSAO", Smallint, NotNull},
                  {"VARA", Varchar(20), NotNull},
                  {"SIGLAESTADO", Char(2), NotNull},
                  {"CODIGOMUNIC", Smallint, NotNull},
                  {"COMDEPOSITO", Smallint, NotNull},
              });
  CriarChaveEstrangeira(dm, "CFGEXIGIBSUSP", "FKCFGEXIGIBSUSPEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  CriarChaveEstrangeira(dm, "CFGEXIGIBSUSP", "FKCFGEXIGIBSUSPOPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}
