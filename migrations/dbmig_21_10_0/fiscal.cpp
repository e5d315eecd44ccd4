/*
 * Builds the tables and columns of the release's fiscal and EFD parts, and moves Goiás' credit
 * amounts into their own column. That move has two halves: CreditosApropriadosQueNaoCabem runs
 * before any conversion and returns a text if an amount would not fit, and
 * SepararCreditoApropriadoGO later does the move. Both use the same column type and row condition,
 * so what is checked is what is moved. The interstate rates are computed here from a list of
 * states, not read from the database. Tables are created before the keys that point at them.
 */
#include <algorithm>

#include "host/named_rows.h"
#include "passos.h"

namespace {

// A parent row that is in use can be neither deleted nor given another key.
constexpr OpcoesChave restrita{.onDelete = Restrict, .onUpdate = Restrict};

// Goiás' lines of an operation with a credit adjustment (kind 5) move their amount into a column of their own.
constexpr TipoCampo tipoCreditoApropriado = Numeric(14, 2);
// The condition names OUTRAOPERACAOICMSGO itself, so it only works in a statement that reads or
// updates that table without an alias. EXISTS keeps a line from counting twice when its operation
// has several adjustments of kind 5.
constexpr std::string_view creditoApropriado =
    "EXISTS (SELECT 1 FROM OPERACAOFIS O JOIN OPERACAOFISAJUSTE AJ ON AJ.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
    "WHERE AJ.TIPOAJUSTE = 5 AND O.CODIGOOPERACAOFIS = OUTRAOPERACAOICMSGO.CODIGOOPERACAOFIS)";

// The largest amount that the column holds, as a literal: 999999999999.99.
std::string MaiorCreditoApropriado() {
  // The limit follows the column type: 14 - 2 gives twelve nines before the point, and the scale
  // gives two after it. A change of tipoCreditoApropriado thus moves the check and the column
  // together.
  const auto digitos = [](int quantos) { return std::string(static_cast<std::size_t>(quantos), '9'); };
  return digitos(tipoCreditoApropriado.size - tipoCreditoApropriado.scale) + "." + digitos(tipoCreditoApropriado.scale);
}

// The 26 states and the Federal District. Both foreign keys of the rate table lead to ESTADO, so
// each code must exist there before the rates are inserted.
constexpr std::string_view estados[]{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Goods that leave the South and the Southeast for another region pay less. Espírito Santo counts as another region.
int AliquotaInterestadual(std::string_view origem, std::string_view destino) {
  // ES is left out of the list on purpose of the rule above. So SP to BA gives 7 and SP to ES
  // gives 7, while SP to RJ, BA to SP and ES to BA give 12.
  const auto sulOuSudeste = [](std::string_view estado) {
    constexpr std::string_view regiao[]{"MG", "PR", "RJ", "RS", "SC", "SP"};
    return std::ranges::count(regiao, estado) != 0;
  };
  return sulOuSudeste(origem) && !sulOuSudeste(destino) ? 7 : 12;
}

void CriarTabelaAliquotasInterestaduais(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "ALIQINTERESTADUALORIGEMDEST";
  constexpr std::string_view chave = "UFORIGEM, UFDESTINO";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ALIQINTERESTADUALORIGEMDEST...");
  CriarTabela(dm, tabela, chave,
              {
                  {"UFORIGEM", Char(2), NotNull},
                  {"UFDESTINO", Char(2), NotNull},
                  {"ALIQUOTA", Numeric(5, 2), NotNull},
              });
  dm.IncProgresso("Criando Chave Primária da tabela ALIQINTERESTADUALORIGEMDEST");
  dm.CriarPRIMARYKEY(tabela, chave);
  dm.IncProgresso("Criando FK FKALIQINTERNADESTINOESTADO da tabela ALIQINTERESTADUALORIGEMDEST");
  // The parent's column is called SIGLAESTADO and not UFDESTINO, so this call names the columns of
  // both sides.
  dm.CriarCONSTRAINTS(tabela, "FKALIQINTERNADESTINOESTADO", "UFDESTINO", "ESTADO", "SIGLAESTADO", restrita);
  dm.IncProgresso("Criando FK FKALIQINTERNAORIGEMESTADO da tabela ALIQINTERESTADUALORIGEMDEST");
  dm.CriarCONSTRAINTS(tabela, "FKALIQINTERNAORIGEMESTADO", "UFORIGEM", "ESTADO", "SIGLAESTADO", restrita);
}

// Writes one row for each ordered pair of different states: 27 origins times 26 destinations, 702
// rows. Both directions are needed, since the rate depends on which side sells: SP to BA is 7, BA
// to SP is 12.
void InserirAliquotasInterestaduais(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo registros na tabela ALIQINTERESTADUALORIGEMDEST!");
    for (std::string_view origem : estados) {
      for (std::string_view destino : estados) {
        // A sale within one state has no interstate rate, so the pair gets no row.
        if (destino == origem) continue;
        // A pair that is already in the table breaks the primary key. That error is named as an
        // expected one, so a repeated run keeps the rate that is there and goes on with the next
        // pair.
        dm.ExecutarSQL(MontarInsert("ALIQINTERESTADUALORIGEMDEST", "UFORIGEM, UFDESTINO, ALIQUOTA",
                                    {origem, destino, AliquotaInterestadual(origem, destino)}),
                       {neKeyViolation});
      }
    }
  });
}

}  // namespace

// Holds the documents behind a line of OUTRAOPERACAOICMSGO. The first five key columns are those
// of the parent line, and SEQINFADIC numbers the documents under it, so one line can have several.
void CriarTabelaInfAdicApuracaoGO(TnDMConvBase& dm) {
  constexpr std::string_view tabela = "INFADICAPURACAOICMSGO";
  constexpr std::string_view chave = "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, SEQINFADIC";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INFADICAPURACAOICMSGO...");
  CriarTabela(dm, tabela, chave,
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"DATALCTOFIS", Date, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"SEQINFADIC", Smallint, NotNull},
                  {"CODIGOPESSOA", Integer, NotNull},
                  {"CODIGOMODELO", Varchar(2), NotNull},
                  {"SERIE", Varchar(4), NotNull},
                  {"SUBSERIE", Varchar(2)},
                  {"NUMERONF", Integer, NotNull},
                  {"DATADOCUMENTO", Date, NotNull},
                  {"CODIGOPRODUTO", Numeric(15)},
                  {"VALORAJUSTE", Numeric(14, 2), NotNull},
                  {"CHAVENFE", Varchar(44)},
              });
  dm.IncProgresso("Criando Chave Primária da tabela INFADICAPURACAOICMSGO");
  dm.CriarPRIMARYKEY(tabela, chave);
  dm.IncProgresso("Criando FK FKINFADICAPURACAOICMSGOMOD da tabela INFADICAPURACAOICMSGO");
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSGOMOD", "CODIGOMODELO", "MODELODOCUMENTOSPED");
  dm.IncProgresso("Criando FK FKINFADICAPURACAOICMSGOOUT da tabela INFADICAPURACAOICMSGO");
  // Restrict: a line of OUTRAOPERACAOICMSGO cannot be deleted or given another key while it has
  // documents here.
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSGOOUT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ", "OUTRAOPERACAOICMSGO",
                        restrita);
  dm.IncProgresso("Criando FK FKINFADICAPURACAOICMSGOPES da tabela INFADICAPURACAOICMSGO");
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSGOPES", "CODIGOPESSOA", "PESSOA");
  dm.IncProgresso("Criando FK FKINFADICAPURACAOICMSGOPROD da tabela INFADICAPURACAOICMSGO");
  // CODIGOPRODUTO may be null, and the database does not check a foreign key with a null column,
  // so a document without a product is accepted.
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSGOPROD", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");
}

// Returns an empty string when the move can go ahead, or else the text that stops the release.
// Converter calls it before the first step and joins its text with that of the other check, so
// nothing has been changed when the user reads it. Without the source column there is nothing to
// measure either.
std::string CreditosApropriadosQueNaoCabem(TnDMConvBase& dm) {
  // The column made with its credit says that the move is done.
  if (dm.TabelaCampoExiste("OUTRAOPERACAOICMSGO", "VALORCREDAPROPRIADO") ||
      !dm.TabelaCampoExiste("OUTRAOPERACAOICMSGO", "VALOROUTRAOPERACAOFIS")) {
    return {};
  }
  // The columns that identify a line. They serve as select list, as sort order and as the legend
  // in the message, so the user can find each refused line.
  constexpr std::string_view linha = "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ";
  // Looked at first, because ABS and ROUND in the query below need numbers; a text found here is
  // returned at once.
  if (auto texto = TextoOndeHaNumero(dm, "OUTRAOPERACAOICMSGO", "VALOROUTRAOPERACAOFIS", linha)) return *texto;
  // Refuses what the new column would cut or overflow. 10.005 differs from its value rounded to
  // two places, and -1000000000000 exceeds the limit through ABS; 10.50 passes. A null amount
  // meets neither comparison and is not listed. The placeholders are numbered because the column
  // list is used twice.
  const Nomeados recusados = NomearLinhas(
      Format("SELECT %0:s, VALOROUTRAOPERACAOFIS FROM OUTRAOPERACAOICMSGO WHERE (ABS(VALOROUTRAOPERACAOFIS) > %1:s "
             "OR VALOROUTRAOPERACAOFIS <> ROUND(VALOROUTRAOPERACAOFIS, %2:d)) AND %3:s ORDER BY %0:s",
             linha, MaiorCreditoApropriado(), tipoCreditoApropriado.scale, creditoApropriado));
  if (recusados.Vazio()) return {};
  return Format(
      "OUTRAOPERACAOICMSGO: o valor das linhas de crédito apropriado (VALOROUTRAOPERACAOFIS) passa para o "
      "campo VALORCREDAPROPRIADO, NUMERIC(%d,%d), e o de %d linha(s) não cabe nele (%s, "
      "VALOROUTRAOPERACAOFIS): %s. Corrija esses valores e converta novamente.",
      tipoCreditoApropriado.size, tipoCreditoApropriado.scale, recusados.Quantidade(), linha, recusados.Texto());
}

// A line of 150.00 whose operation has an adjustment of kind 5 ends with 150.00 in
// VALORCREDAPROPRIADO and 0 in VALOROUTRAOPERACAOFIS. Other lines keep their amount, and their new
// column stays null. The credit is assigned from the amount before the update, so the 0 does not
// reach it.
void SepararCreditoApropriadoGO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Both messages come first because the single call below creates the column and moves the
  // amounts.
  dm.IncProgresso("Criando campo VALORCREDAPROPRIADO da Tabela OUTRAOPERACAOICMSGO...");
  dm.IncProgresso("Atualizando Valor do ajuste da apuração da tabela OUTRAOPERACAOICMSGO!");
  // The move leaves 0 behind, and a row moved from a null cannot be told from one that still waits with 0. So the
  // credit moves with the column, in one change: a second run finds the column and moves nothing.
  dm.CriarCampo("OUTRAOPERACAOICMSGO", "VALORCREDAPROPRIADO", tipoCreditoApropriado,
                {.position = 17,
                 .fill = Format("UPDATE OUTRAOPERACAOICMSGO SET VALORCREDAPROPRIADO = VALOROUTRAOPERACAOFIS, "
                                "VALOROUTRAOPERACAOFIS = 0 WHERE VALORCREDAPROPRIADO IS NULL AND %s",
                                creditoApropriado)});
}

// CFOPDIFALST has one row per company, establishment, CFOP and operation; CFOPDIFALSTREGRA hangs
// its rules under that row, told apart by SEQUENCIA. Both tables are made before any key, since
// the rules refer to the first table.
void CriarTabelasDifalST(TnDMConvBase& dm) {
  constexpr std::string_view chave = "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOOPERACAOFIS";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a tabela CFOPDIFALST");
  CriarTabela(dm, "CFOPDIFALST", chave,
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOCFOP", Integer, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"TIPOCALCULOREGRA", Smallint, NotNull},
                  {"CODIGOANTECIPACAO", Smallint, NotNull},
              });

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a tabela CFOPDIFALSTREGRA");
  CriarTabela(dm, "CFOPDIFALSTREGRA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOOPERACAOFIS, SEQUENCIA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOCFOP", Integer, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"SEQUENCIA", Smallint, NotNull},
                  {"CODIGOORIGEMPRODUTO", Smallint},
                  {"CODIGOCSTICMS", Smallint},
                  {"ALIQUOTA", Numeric(5, 2)},
                  {"REGRABASECALCULO", Varchar(1000)},
                  {"REGRAREDUCAOBASECALCULO", Varchar(1000)},
                  {"REGRAALIQUOTAINTERNA", Varchar(1000)},
                  {"REGRAVALOR", Varchar(1000)},
                  {"REGRAVALORCREDITO", Varchar(1000)},
                  {"CODIGOOBS0460", Varchar(6)},
                  {"COMPLOBS0460", Varchar(300)},
              });

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCFOPDIFALST da Tabela CFOPDIFALST");
  CriarChaveEstrangeira(dm, "CFOPDIFALST", "FKCFOPDIFALST", "CODIGOOPERACAOFIS", "OPERACAOFIS", restrita);
  dm.IncProgresso("Criando FK FKCFOPDIFALSTCFOP da tabela CFOPDIFALST");
  CriarChaveEstrangeira(dm, "CFOPDIFALST", "FKCFOPDIFALSTCFOP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP", "CFOP",
                        restrita);

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCFOPDIFALSTREGRA0460 da Tabela CFOPDIFALSTREGRA");
  // The columns of both sides are given because the parent calls its code CODIGOOBS. A rule
  // without CODIGOOBS0460 is not checked against SPEDFIS0460.
  dm.CriarCONSTRAINTS("CFOPDIFALSTREGRA", "FKCFOPDIFALSTREGRA0460", "CODIGOEMPRESA, CODIGOOBS0460", "SPEDFIS0460",
                      "CODIGOEMPRESA, CODIGOOBS");
  dm.IncProgresso("Criando FK FKCFOPDIFALSTREGRACFOP da Tabela CFOPDIFALSTREGRA");
  // Uses the whole primary key of CFOPDIFALST, so a rule cannot exist without its parent row.
  CriarChaveEstrangeira(dm, "CFOPDIFALSTREGRA", "FKCFOPDIFALSTREGRACFOP", chave, "CFOPDIFALST");
  dm.IncProgresso("Criando FK FKCFOPDIFALSTREGRAOPER da Tabela CFOPDIFALSTREGRA");
  CriarChaveEstrangeira(dm, "CFOPDIFALSTREGRA", "FKCFOPDIFALSTREGRAOPER", "CODIGOOPERACAOFIS", "OPERACAOFIS");
  dm.IncProgresso("Criando FK FKCFOPDIFALSTREGRAORI da Tabela CFOPDIFALSTREGRA");
  CriarChaveEstrangeira(dm, "CFOPDIFALSTREGRA", "FKCFOPDIFALSTREGRAORI", "CODIGOORIGEMPRODUTO", "ORIGEMPRODUTO");
}

// The order matters: the rows need the table, and its primary key is what keeps a repeated run
// from doubling them.
void CriarAliquotasInterestaduais(TnDMConvBase& dm) {
  CriarTabelaAliquotasInterestaduais(dm);
  InserirAliquotasInterestaduais(dm);
}

// One row per company, product and ordered pair of states, so the same product can have other
// margins in the opposite direction. The rates, margins and end date may be null; only the key
// columns are required.
void CriarTabelaProdutoMVA(TnDMConvBase& dm) {
  constexpr std::string_view chave = "CODIGOEMPRESA, CODIGOPRODUTO, UFORIGEM, UFDESTINO";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela PRODUTOMVA...");
  CriarTabela(dm, "PRODUTOMVA", chave,
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"UFORIGEM", Char(2), NotNull},
                  {"UFDESTINO", Char(2), NotNull},
                  {"ALIQICMSFCP", Numeric(5, 2)},
                  {"MVAORIGINAL", Numeric(5, 2)},
                  {"MVAAJUSTADANAC", Numeric(5, 2)},
                  {"MVAAJUSTADAIMP", Numeric(5, 2)},
                  {"VIGENCIAFINALST", Date},
              });
  dm.IncProgresso("Criando Chave Primária da tabela PRODUTOMVA");
  dm.CriarPRIMARYKEY("PRODUTOMVA", chave);
  dm.IncProgresso("Criando FK FKPRODUTOMVAUFDESTINO da tabela PRODUTOMVA");
  dm.CriarCONSTRAINTS("PRODUTOMVA", "FKPRODUTOMVAUFDESTINO", "UFDESTINO", "ESTADO", "SIGLAESTADO", restrita);
  dm.IncProgresso("Criando FK FKPRODUTOMVAUFORIGEM da tabela PRODUTOMVA");
  dm.CriarCONSTRAINTS("PRODUTOMVA", "FKPRODUTOMVAUFORIGEM", "UFORIGEM", "ESTADO", "SIGLAESTADO", restrita);
}

void CriarCampoOrigemSubstituicao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo ORIGEM na tabela LCTOFISENTSUBTRIBUT...");
  // No fill is given, so rows that exist already have a null ORIGEM.
  dm.CriarCampo("LCTOFISENTSUBTRIBUT", "ORIGEM", Smallint, {.position = 27});
}

void CriarCampoControlaDiferimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CONTROLADIFERIMENTO na tabela OPCAOEFD...");
  // The column is Char(1), so the 0 goes in as text through FormatSQL, and existing options start
  // with it instead of null.
  dm.CriarCampo("OPCAOEFD", "CONTROLADIFERIMENTO", Char(1),
                {.position = 33, .fill = FormatSQL("UPDATE OPCAOEFD SET CONTROLADIFERIMENTO = %s", "0")});
}

void CriarCampoOrgaoPublico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ORGAOPUBLICO na tabela PESSOA...");
  // Neither position nor fill is given: people already on file have null here, not 0.
  dm.CriarCampo("PESSOA", "ORGAOPUBLICO", Smallint);
}

void CriarCamposValoresDiferidos(TnDMConvBase& dm) {
  // Creates each listed column as a nullable amount with two decimals. Existing totals get no
  // fill, so null marks the rows written before this release.
  const auto criar = [&](const char* tabela, std::initializer_list<const char*> campos) {
    for (const char* campo : campos) {
      dm.IncProgresso(Format("Criando campo %s na tabela %s...", campo, tabela));
      dm.CriarCampo(tabela, campo, Numeric(14, 2));
    }
  };

  dm.Reconectar(10, false);
  // The company table and its ESTAB counterpart receive the same two columns; the names end in CUM
  // for the totals and in APU for the retained balances.
  criar("TOTALEFD", {"VLDIFERIDOCUM", "VLDIFERIRCUM"});
  criar("TOTALEFDESTAB", {"VLDIFERIDOCUM", "VLDIFERIRCUM"});
  criar("EFDSALDORETIDO", {"VLDIFERIDOAPU", "VLDIFERIRAPU"});
  criar("EFDSALDORETIDOESTAB", {"VLDIFERIDOAPU", "VLDIFERIRAPU"});
}
