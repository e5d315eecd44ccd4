/*
 * Changes payroll tables: new columns and tables, corrected texts, a new dismissal reason with its
 * cause, and foreign keys dropped and built again. Steps that change rows do so inside
 * EmTransacao, while those that change structure call the TnDMConvBase or the table and key
 * helpers directly. The dismissal step also reads through the global nDMSQLDataSet, as its result
 * depends on what the customer's tables already hold.
 */
#include "host/new_codes.h"
#include "passos.h"

void CriarCampoHOUVEAFAST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo HOUVEAFAST tabela FUNCCATSST...");
  // The column is mandatory, so rows already in FUNCCATSST need the '0' before the null can be
  // ruled out.
  dm.CriarCampo(
      "FUNCCATSST", "HOUVEAFAST", Char(1),
      {.position = 45, .notNull = true, .fill = "update FUNCCATSST set HOUVEAFAST = '0' where HOUVEAFAST is null"});
}

void CriarTabelaCONTROLEACESSOAPIJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONTROLEACESSOAPIJYX...");
  // The request id alone is the key, so a request has at most one row, and whoever writes it must
  // supply all five columns at once.
  CriarTabela(dm, "CONTROLEACESSOAPIJYX", "DADOSESCRITORIOSOLICITACAOID",
              {
                  {"DADOSESCRITORIOSOLICITACAOID", Integer, NotNull},
                  {"INSCFEDERALCLIENTE", Varchar(18), NotNull},
                  {"INSCFEDERALESCRITORIO", Varchar(18), NotNull},
                  {"GRUPOLAYOUT", Smallint, NotNull},
                  {"SITUACAO", Smallint, NotNull},
              });
}

void AtualizarDescricoesESOCIALINCIRRF(TnDMConvBase& dm) {
  // Each text appears twice, under a code and under that code plus 9000: 46 and 9046 share one
  // description, as do 47 and 9047, and 48 and 9048. A change to one of a pair belongs in the
  // other too.
  const TextoDoCodigo incidencias[]{
      {46, "Previdência complementar - Salário mensal"}, {47, "Previdência complementar - 13º salário"},
      {48, "Previdência complementar - Férias"},         {9046, "Previdência complementar - Salário mensal"},
      {9047, "Previdência complementar - 13º salário"},  {9048, "Previdência complementar - Férias"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando registros na tabela ESOCIALINCIRRF...");
  EmTransacao(dm, [&] {
    AtualizarTextosDosCodigos(dm, {"ESOCIALINCIRRF", "CODIGOINCIRRF", "DESCRICAO"}, incidencias);
  });
}

void InserirMotivoDesligAgrupamentoContratual(TnDMConvBase& dm) {
  // This list is used twice in the insert below, as target columns and as selected columns. One
  // constant keeps both in the same order, so that each value lands in the column it came from. As
  // an Expressao it goes in as SQL, not as a quoted text.
  const Expressao copiadas{
      "CODIGOSAQUE, SALDOSALARIO1, SALDOSALARIO2, FIMCONTRANTECFUNC1, FIMCONTRANTECFUNC2, FIMCONTRANTECEMP1, "
      "FIMCONTRANTECEMP2, INDENTEMPOANTFGTS2, GRATIFRESC1, GRATIFRESC2, GRATIFMESANTDIS1, GRATIFMESANTDIS2, "
      "ESTABILRESC, ESTABILRESC2, AVISOPREVINDEN1, AVISOPREVINDEN2, AVISOPREVREAV1, AVISOPREVREAV2, FERIASVENC2, "
      "FERIASPROP1, FERIASPROP2, DECTERCSALPROP1, DECTERCSALPROP2, DECTERCSALINDEN1, DECTERCSALINDEN2, "
      "PERCMULTAFGTS, DATALIMITEPERCADICMULTAFGTS, PERCADICMULTAFGTS, AVISOPREVIOPROP, SEGURODESEMPR, EMITEGRFC"};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro na tabela ESOCIALMOTIVODESLIG e CAUSADEMISSAO...");
  // The check of the next codes matters only when a cause is going to be added, so it is left out
  // once a cause with reason 44 exists.
  if (!nDMSQLDataSet.PegarTemRegistro("CAUSADEMISSAO", "CODIGOCAUSA", "CODIGOMOTIVODESLIG = 44"))
    ConferirCodigosSeguintes(dm, "CAUSADEMISSAO", "CODIGOCAUSA", 1, "causa(s) de demissão");
  // The code is taken before the transaction opens and is used only if the test inside it finds no
  // cause with reason 44.
  const int causa = nDMSQLDataSet.PegarProximoCodigoInt("CAUSADEMISSAO", "CODIGOCAUSA");
  EmTransacao(dm, [&] {
    // The reason has the fixed code 44 and is inserted before the cause that refers to it. Null
    // leaves its end date open.
    dm.ExecutarSQL(
        MontarInsert("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DATAINICIO, DATATERMINO, DESCRICAOMOTIVODESLIG",
                     {44, 2014y / 1 / 1, Null, "Agrupamento contratual"}),
        {neKeyViolation});
    // The cause takes a new code each time, so no key would stop a second run from adding another.
    if (nDMSQLDataSet.PegarTemRegistro("CAUSADEMISSAO", "CODIGOCAUSA", "CODIGOMOTIVODESLIG = 44")) return;
    // The new cause is a copy of cause 103 with its own code, text, reason and the fixed codes
    // shown. If the table has no cause 103, the SELECT yields no row and no cause is added.
    dm.ExecutarSQL(FormatSQL("INSERT INTO CAUSADEMISSAO (CODIGOCAUSA, DESCRCAUSA, CODIGOMOTIVODESLIG, TIPOAFASTSEFIP, "
                             "TIPOAFASTRAIS, TIPOAFASTCAGED, CAUSAAFASTHOMOLOGNET, TIPOCONTRHOMOLOGNET, %0:s) "
                             "SELECT %1:s, 'Agrupamento Contratual', 44, 'L', '12', '45', '000', 1, %0:s "
                             "FROM CAUSADEMISSAO WHERE CODIGOCAUSA = 103",
                             copiadas, causa),
                   {neKeyViolation});
  });
}

void RetirarNotNullDESCRICAOEPI(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando obrigatoriedade do campo DESCRICAOEPI na tabela CADASTROEPI ...");
  // Only the obligation is lifted; readers of CADASTROEPI must from here on expect a null
  // DESCRICAOEPI.
  dm.MudarNotNullCampo("CADASTROEPI", "DESCRICAOEPI", {.allowNull = true});
}

void RecriarChavesPlanoSaudeOperadora(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Deletando chaves das tabelas OPERADORATIPOPLANOSAUDE, OPERTPPLANOSAUDEHIST e OPERTPPLANOSAUDEDET...");
  // The three tables form a chain below EMPOPERADORAPLANOSAUDE: plan type, history, detail. All
  // three links are removed before the first is built again.
  dm.DeletarCONSTRAINTS("OPERADORATIPOPLANOSAUDE", "FKOPERADORATIPOPLANOSAUDEEMPOP");
  dm.DeletarCONSTRAINTS("OPERTPPLANOSAUDEHIST", "FKOPERTPPLANOSAUDEHISTOPER");
  dm.DeletarCONSTRAINTS("OPERTPPLANOSAUDEDET", "FKOPERTPPLANOSAUDEDETHIST");
  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Recriando chaves das tabelas OPERADORATIPOPLANOSAUDE, OPERTPPLANOSAUDEHIST e OPERTPPLANOSAUDEDET...");
  // Each link down the chain adds one column to the key: two here, then CODIGOTIPOPLANOSAUDE, then
  // COMPET. With Cascade on all three, deleting a row of EMPOPERADORAPLANOSAUDE also removes its
  // plan types, their history and the details.
  CriarChaveEstrangeira(dm, "OPERADORATIPOPLANOSAUDE", "FKOPERADORATIPOPLANOSAUDEEMPOP",
                        "CODIGOEMPRESA, CODIGOOUTEMPEMP", "EMPOPERADORAPLANOSAUDE", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "OPERTPPLANOSAUDEHIST", "FKOPERTPPLANOSAUDEHISTOPER",
                        "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE", "OPERADORATIPOPLANOSAUDE",
                        {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "OPERTPPLANOSAUDEDET", "FKOPERTPPLANOSAUDEDETHIST",
                        "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE, COMPET", "OPERTPPLANOSAUDEHIST",
                        {.onDelete = Cascade});
}

void AtualizarNomePaisEswatini(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Nome Pais na tabela PAIS...");
  // The entry also carries the former name, which the ESOCIALINCIRRF entries have no counterpart
  // for. The country is found by CODIGOPAISESOCIAL, so 754 is a code of that column.
  const TextoDoCodigo eswatini[]{{754, "eSwatini (Essuatíni, Suazilândia)", {"Suazilândia"}}};
  EmTransacao(dm, [&] { AtualizarTextosDosCodigos(dm, {"PAIS", "CODIGOPAISESOCIAL", "NOMEPAIS"}, eswatini); });
}

void RenomearCampoCODIGOEMPRESACFGAUTOMGUIAS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando nome do campo CODIGOEMPRESA na tabela CFGAUTOMGUIAS...");
  // SQL that names CODIGOEMPRESA in CFGAUTOMGUIAS stops working after this step and has to use
  // CODIGOEMPRESACFG.
  dm.MudarNomeCampo("CFGAUTOMGUIAS", "CODIGOEMPRESA", "CODIGOEMPRESACFG");
}

void RecriarFKOUTRAEMPPGTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando FKOUTRAEMPPGTO na tabela OUTRAEMPPGTOSERVICO...");
  // The key is created again under the same name, so the old one has to go first.
  dm.DeletarCONSTRAINTS("OUTRAEMPPGTOSERVICO", "FKOUTRAEMPPGTO");
  dm.IncProgresso("Criando FKOUTRAEMPPGTO na tabela OUTRAEMPPGTOSERVICO...");
  CriarChaveEstrangeira(dm, "OUTRAEMPPGTOSERVICO", "FKOUTRAEMPPGTO", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET, SEQ",
                        "OUTRAEMPPGTO", {.onDelete = Cascade});
}
