/*
 * Changes the tables behind the state tax assessments: keys, columns and fiscal operations for
 * several states, the settings of the automated Simples Nacional, and a new table that controls
 * state payment slips. Each function is one step that connects, reports progress and calls the
 * shared helpers, and most of them depend on the database alone. Some build on others: the steps
 * for CONTROLEDARE must run in the order creation, column swap, DATAENVIO, and those for Amazonas
 * extend tables from the previous release.
 */
#include "frame/apuracao_icms.h"
#include "frame/operacoes_fiscais.h"
#include "passos.h"

// Widens the primary key so that a product may appear more than once in an establishment, told
// apart by its internal code. The columns are moved and made NOT NULL first, because a primary key
// cannot contain a column that accepts null.
void AlterarChaveMATRINAC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando campo CODIGOESTAB na tabela MATRINAC...");
  dm.MudarPosicaoCampo("MATRINAC", "CODIGOESTAB", 3);
  dm.IncProgresso("Alterando campo CODPRODINTERNOMATRINAC na tabela MATRINAC...");
  // Rows without an internal code receive 0. Two such rows with the same company, establishment
  // and product would then be equal in the new key, and its creation would fail.
  dm.MudarNotNullCampo("MATRINAC", "CODPRODINTERNOMATRINAC", {.fillValue = 0});
  dm.MudarPosicaoCampo("MATRINAC", "CODPRODINTERNOMATRINAC", 4);
  dm.IncProgresso("Recriando Primary Key da tabela MATRINAC...");
  // A table has one primary key at most, so the old one must go before the new one is made.
  dm.DeletarPRIMARYKEY("MATRINAC");
  dm.CriarPRIMARYKEY("MATRINAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODPRODINTERNOMATRINAC");
}

void InserirGrupoOperacaoFisTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Grupo Operação Fiscal ICMS/TO... ");
  EmTransacao(dm, [&] { InserirGrupoOperacaoFis(dm, 1701, "ICMS/TO", "TO"); });
}

// Adds a second list of audits beside AUDITORIASEXECUCAO and lets the old one be null, so a row
// may fill only the new column.
void AlterarCamposCFGAUTOSNACIONALAUDITORIA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo campo AUDITORIASAPURACAOEXECUCAO na tabela CFGAUTOSNACIONALAUDITORIA...");
  dm.CriarCampo("CFGAUTOSNACIONALAUDITORIA", "AUDITORIASAPURACAOEXECUCAO", Varchar(200), {.position = 1});
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando campo AUDITORIASEXECUCAO na tabela CFGAUTOSNACIONALAUDITORIA...");
  dm.MudarNotNullCampo("CFGAUTOSNACIONALAUDITORIA", "AUDITORIASEXECUCAO", {.allowNull = true});
}

void CriarCamposCFGAUTOSNACIONALEMPRESA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo campo VARIACAOCALCULOAUDITORIA na tabela CFGAUTOSNACIONALEMPRESA...");
  dm.CriarCampo("CFGAUTOSNACIONALEMPRESA", "VARIACAOCALCULOAUDITORIA", Numeric(15, 2), {.position = 2});
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo campo QTDMESESCALCULOCOMPARATIVO na tabela CFGAUTOSNACIONALEMPRESA...");
  dm.CriarCampo("CFGAUTOSNACIONALEMPRESA", "QTDMESESCALCULOCOMPARATIVO", Smallint, {.position = 3});
}

void RemoverCampoATUALIZARCADASTROPRODUTOS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Comes before the deletion, since afterwards there is no column left to tell about.
  AvisarExclusaoCampo(dm, "CENTRALCONFIGIMPORTACAOGERAL", "ATUALIZARCADASTROPRODUTOS");
  dm.IncProgresso("Excluindo campo ATUALIZARCADASTROPRODUTOS na tabela CENTRALCONFIGIMPORTACAOGERAL...");
  dm.DeletarCampo("CENTRALCONFIGIMPORTACAOGERAL", "ATUALIZARCADASTROPRODUTOS");
}

void CriarCamposGERADOAPURACAOAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo campo GERADOAPURACAO na tabela OUTRAOPERACAOICMSAM...");
  dm.CriarCampo("OUTRAOPERACAOICMSAM", "GERADOAPURACAO", Smallint, {.position = 16});
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo campo GERADOAPURACAO na tabela TOTALICMSAMDEBESPECIAIS...");
  dm.CriarCampo("TOTALICMSAMDEBESPECIAIS", "GERADOAPURACAO", Smallint, {.position = 16});
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo campo VARIACAO1926 na tabela DETALHESUBAPURACAOICMSAM...");
  dm.CriarCampo("DETALHESUBAPURACAOICMSAM", "VARIACAO1926", Smallint, {.position = 12});
}

// Stores one total for each operation, date and sub-assessment of an establishment. As
// INDSUBAPURACAO is in the key, the same operation may have separate totals on one date, one for
// each sub-assessment.
void CriarTabelaTOTALICMSAMSUBAPURACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela TOTALICMSAMSUBAPURACAO...");
  CriarTabela(dm, "TOTALICMSAMSUBAPURACAO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATATOTAL, INDSUBAPURACAO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"DATATOTAL", Date, NotNull},
                  {"VALORTOTAL", Numeric(14, 2), NotNull},
                  {"INDSUBAPURACAO", Smallint, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FKTOTALICMSAMSUBCFGESTABFIS...");
  // Points to CFGESTABFIS and not to ESTAB, so an establishment needs its fiscal settings before a
  // total can be stored for it.
  CriarChaveEstrangeira(dm, "TOTALICMSAMSUBAPURACAO", "FKTOTALICMSAMSUBCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando FKTOTALICMSAMSUBOPERACAOFIS...");
  CriarChaveEstrangeira(dm, "TOTALICMSAMSUBAPURACAO", "FKTOTALICMSAMSUBOPERACAOFIS", "CODIGOOPERACAOFIS",
                        "OPERACAOFIS");
}

// Keeps one control row for each state debit of an establishment. Due date, FILIALID and status
// accept null, so the row can be made before the slip is processed.
void CriarTabelaCONTROLEDARE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONTROLEDARE...");
  CriarTabela(dm, "CONTROLEDARE", "CODIGOEMPRESA, CODIGOESTAB, CHAVEDEBITOEST",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CHAVEDEBITOEST", Integer, NotNull},
                  {"DATAVENCIMENTO", Date},
                  {"FILIALID", Double},
                  {"STATUS", Integer},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FKCONTROLEDAREDEBITOESTADUAL...");
  // The debit is identified by company and key, without the establishment, which is checked by a
  // key of its own below. Both cascade, so deleting a debit or an establishment removes its
  // control rows, and a changed code is carried over to them.
  CriarChaveEstrangeira(dm, "CONTROLEDARE", "FKCONTROLEDAREDEBITOESTADUAL", "CODIGOEMPRESA, CHAVEDEBITOEST",
                        "DEBITOESTADUAL", {.onDelete = Cascade, .onUpdate = Cascade});
  dm.IncProgresso("Criando FKCONTROLEDAREESTAB...");
  CriarChaveEstrangeira(dm, "CONTROLEDARE", "FKCONTROLEDAREESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB",
                        {.onDelete = Cascade, .onUpdate = Cascade});
}

// Drops FILIALID and creates FILAID in its place. This is not a rename: values in the old column
// are not copied.
void AlterarCampoFILAIDCONTROLEDARE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando colunas da tabela CONTROLEDARE...");
  dm.DeletarCampo("CONTROLEDARE", "FILIALID");
  // Positions count from 0, so 4 puts the column where FILIALID stood, after DATAVENCIMENTO and
  // before STATUS.
  dm.CriarCampo("CONTROLEDARE", "FILAID", Double, {.position = 4});
}

// Creates three operations for Rio Grande do Norte's adjustments. The rows carry no reference of
// their own; the one they share, ICMS/RN, is in the options of the series.
void CriarOperacoesFisAjusteRN(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste operacoes[]{
      {746195, "000054", 2020y / 10 / 1, "Regime Atacadista - Saídas internas Art. 16-B, inciso III, alínea a"},
      {746200, "000055", 2020y / 10 / 1, "Regime Atacadista - Saídas internas Art. 16-B, inciso III, alínea b"},
      {746205, "022012", 2020y / 1 / 1, "Outros créditos - Antecipação Tributária Álcool - Entrada (1255)"},
  };
  const SerieDeOperacoes serie{
      .state = "RN", .group = 49, .options = {.lancaOutraOpe = true, .reference = "ICMS/RN"}, .kinds = {2}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizar os códigos de ajuste da Tabela 5.1.1 do SPED Fiscal - ICMS/RN");
  // The three operations are created together or not at all.
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void CriarCampoDATAENVIOCONTROLEDARE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando colunas da tabela CONTROLEDARE...");
  // The table has six columns at this point, numbered 0 to 5, so position 6 places DATAENVIO last,
  // after STATUS.
  dm.CriarCampo("CONTROLEDARE", "DATAENVIO", Date, {.position = 6});
}
