/*
 * Brings the eSocial data up to the code lists of mid-2022 and adjusts a few tables around them.
 * New codes are inserted with key violations tolerated, so a code the customer already has
 * survives, while withdrawn codes receive an end date and are not deleted, which keeps old records
 * that use them valid. Where a step may alter or collide with the customer's own data, it also
 * tells the customer. Each function is a separate step that connects for itself, but the cause for
 * dismissal reason 43 relies on that reason having been inserted earlier.
 */
#include "frame/leiaute_esocial.h"
#include "host/new_codes.h"
#include "host/notices.h"
#include "host/published_tables.h"
#include "passos.h"

void CriarCampoPROCESSOUTRANSDCTFWEB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo PROCESSOUTRANSDCTFWEB na tabela ESOCIALDADOSS1299...");
  dm.CriarCampo("ESOCIALDADOSS1299", "PROCESSOUTRANSDCTFWEB", Char(1), {.position = 6});
}

// One row stands for a company, period, guide type and assessment type. The days, the observation
// and its time accept null, so a row can be stored before any of them is known; the amount and the
// status cannot be left out.
void CriarTabelaLISTAGUIAAUTOMATIZADA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela LISTAGUIAAUTOMATIZADA...");
  CriarTabela(dm, "LISTAGUIAAUTOMATIZADA", "CODIGOEMPRESA, COMPET, TIPOGUIA, TIPOAPURACAO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"COMPET", Date, NotNull},
                  {"TIPOGUIA", Smallint, NotNull},
                  {"TIPOAPURACAO", Smallint, NotNull},
                  {"PROCESSAREINF", Char(1), NotNull},
                  {"DIAINICIOCONSULTA", Smallint},
                  {"DIAENVIOEDOC", Smallint},
                  {"VALORGUIA", Numeric(14, 2), NotNull},
                  {"STATUS", Smallint, NotNull},
                  {"DATAHORAOBSERVACAO", Timestamp},
                  {"OBSERVACAO", Varchar(500)},
              });
}

void InserirMotivoDesligamento43(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registro na Tabela ESOCIALMOTIVODESLIG...");
  ExecutarEmTransacao(
      dm,
      MontarInsert(
          "ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG, DATAINICIO",
          {43, "Transferência de empregado de empresa considerada inapta por inexistência de fato", 2014y / 1 / 1}),
      {neKeyViolation});
}

void AtualizarDataFinalTREINAMENTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Registro na Tabela TREINAMENTO...");
  // Every training but two ends, the customer's own codes too: the notice names those first. A code that table 28
  // of the eSocial lacks is the customer's; without the table none is known to be.
  std::vector<std::string> publicados;
  // When the published table is not available the loop has nothing to go through and the list
  // stays empty.
  for (const LinhaPublicada& linha : LinhasSeHouver(TabelaPublicada::Treinamentos)) publicados.push_back(linha.code);
  EmTransacao(dm, [&] {
    DatarRegistros(dm,
                   {.table = "TREINAMENTO",
                    .key = {"CODIGOTREINAMENTO"},
                    .start = "DATAINICIAL",
                    .end = "DATAFINAL",
                    .condition = "CODIGOTREINAMENTO NOT IN (1006, 1207)"},
                   {.end = 2022y / 7 / 19,
                    .tellEnded = true,
                    .customers = publicados.empty() ? std::string()
                                                    : Format("CODIGOTREINAMENTO NOT IN (%s)", Join(publicados, ", "))});
  });
}

// The new cause is a copy of cause 99.
void InserirCausaDemissaoMotivo43(TnDMConvBase& dm) {
  // This list serves both as the target columns and as the selected columns of the insert, so the
  // two cannot fall out of step. A column left out of it is not copied from cause 99.
  constexpr std::string_view copiados =
      "CODIGOSAQUE, TIPOAFASTSEFIP, TIPOAFASTRAIS, TIPOAFASTCAGED, CAUSAAFASTHOMOLOGNET, SALDOSALARIO1, "
      "SALDOSALARIO2, FIMCONTRANTECFUNC1, FIMCONTRANTECFUNC2, FIMCONTRANTECEMP1, FIMCONTRANTECEMP2, "
      "INDENTEMPOANTFGTS2, GRATIFRESC1, GRATIFRESC2, GRATIFMESANTDIS1, GRATIFMESANTDIS2, ESTABILRESC, "
      "ESTABILRESC2, AVISOPREVINDEN1, AVISOPREVINDEN2, AVISOPREVREAV1, AVISOPREVREAV2, FERIASVENC2, FERIASPROP1, "
      "FERIASPROP2, DECTERCSALPROP1, DECTERCSALPROP2, DECTERCSALINDEN1, DECTERCSALINDEN2, PERCMULTAFGTS, "
      "DATALIMITEPERCADICMULTAFGTS, PERCADICMULTAFGTS, AVISOPREVIOPROP, TIPOCONTRHOMOLOGNET, SEGURODESEMPR, "
      "EMITEGRFC";

  // A cause that already points to reason 43, under whatever code, ends the step here; without
  // this test each run would add another copy under the next free code.
  if (nDMSQLDataSet.PegarTemRegistro("CAUSADEMISSAO", "CODIGOCAUSA", "CODIGOMOTIVODESLIG = 43")) return;
  // Checks, before anything is written, that there is room for one more code after those in use.
  ConferirCodigosSeguintes(dm, "CAUSADEMISSAO", "CODIGOCAUSA", 1, "causa(s) de demissão");
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registro na Tabela CAUSADEMISSAO...");
  EmTransacao(dm, [&] {
    // The code is taken inside the transaction that uses it, right before the insert, to keep
    // short the time in which another could take the same one.
    const int codigo = nDMSQLDataSet.PegarProximoCodigoInt("CAUSADEMISSAO", "CODIGOCAUSA");
    // %0:s is used twice for the column list and %1:s once for the code. Since this is an insert
    // from a select, a database without cause 99 gets no new row and raises no error.
    dm.ExecutarSQL(Format("insert into CAUSADEMISSAO (CODIGOCAUSA, DESCRCAUSA, CODIGOMOTIVODESLIG, %0:s) "
                          "select %1:s, 'Transf. Empresa Inapta', 43, %0:s from CAUSADEMISSAO where CODIGOCAUSA = 99",
                          copiados, ValorParaSQL(codigo, TFieldType::Varchar)),
                   {neKeyViolation});
  });
}

// Corrects the text of two risk factors and ends two others on 19 July 2022. The codes are text
// with dots, so they are quoted in the condition, unlike the numeric codes of the trainings.
void AtualizarFATORRISCO(TnDMConvBase& dm) {
  // The texts of the eSocial's table 24 go over the customer's, and are told.
  const TextoDoCodigo descricoes[]{
      {"01.09.003",
       "Bis (cloro metil) éter, clorometileter, (éter bis (clorometílico) ou éter metílico de clorometila), "
       "bisclorometil"},
      {"01.19.008", "Aminobifenila (4-aminodifenil)"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Registros na Tabela FATORRISCO...");
  // Texts and end dates go in one transaction, so the table does not stay half updated.
  EmTransacao(dm, [&] {
    AtualizarTextosDosCodigos(dm, {"FATORRISCO", "CODIGOFATORRISCO", "DESCRFATORRISCO"}, descricoes);
    DatarRegistros(dm,
                   {.table = "FATORRISCO",
                    .key = {"CODIGOFATORRISCO"},
                    .start = "DATAINICIAL",
                    .end = "DATAFINAL",
                    .condition = "CODIGOFATORRISCO IN ('01.19.020', '01.19.037')"},
                   {.end = 2022y / 7 / 19});
  });
}

// Only the description changes; the code stays the same, so records that refer to reason 29 need
// no update.
void AtualizarMotivoDesligamento29(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Registro na Tabela ESOCIALMOTIVODESLIG...");
  const TextoDoCodigo motivo[]{{29, "Redistribuição ou Reforma Administrativa"}};
  EmTransacao(dm, [&] {
    AtualizarTextosDosCodigos(dm, {"ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG", "DESCRICAOMOTIVODESLIG"}, motivo);
  });
}

// Ends reason 37, adds reasons 41 and 42, and sends a single notice for those that the customer
// already had with another text.
void AtualizarMotivosAfastamento(TnDMConvBase& dm) {
  // A reason that the customer holds under the code is kept as it is, and named with its text.
  Nomeados mantidos;
  // Tries the insert and then looks at what the table really holds under the code. It adds to
  // mantidos by reference, so the calls below build up one list.
  const auto inserir = [&](int codigo, std::string_view descricao) {
    dm.ExecutarSQL(
        MontarInsert("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO",
                     {codigo, descricao, 2022y / 5 / 5}),
        {neKeyViolation});
    // After a successful insert the stored text equals the official one and nothing is found. A
    // row comes back only when an older one kept the code with a different text. The null test is
    // needed because in SQL a comparison with null is not true, and an empty description would go
    // unnoticed. A different start date alone is not reported.
    for (const Registro& motivo :
         ExecutarSQL(FormatSQL("select DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO from ESOCIALMOTIVOAFASTAMENTO "
                               "where CODIGOMOTIVOAFASTAMENTO = %s and (DESCRICAOMOTIVOAFASTAMENTO is null or "
                               "DESCRICAOMOTIVOAFASTAMENTO <> %s)",
                               codigo, descricao))) {
      mantidos.Incluir(Format("%d: \"%s\", desde %s (o oficial é \"%s\")", codigo, motivo["DESCRICAOMOTIVOAFASTAMENTO"],
                              motivo["DATAINICIO"], descricao));
    }
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Registros na Tabela ESOCIALMOTIVOAFASTAMENTO...");
  EmTransacao(dm, [&] {
    // Ends the old reason on 25 August 2021; the new ones start on 5 May 2022, so between the two
    // dates none of the three is valid.
    DatarRegistros(dm, MotivosDeAfastamento("CODIGOMOTIVOAFASTAMENTO = 37"), {.end = 2021y / 8 / 25});
    inserir(41, "Qualificação - Afastamento por suspensão do contrato de acordo com o art. 17 da MP 1.116/2022");
    inserir(42, "Qualificação - Afastamento por suspensão do contrato de acordo com o art. 19 da MP 1.116/2022");
    // Returns from the lambda only, so the transaction around it still ends normally with the
    // changes above.
    if (mantidos.Vazio()) return;
    Avisar(
        Format("ESOCIALMOTIVOAFASTAMENTO: %d motivo(s) de afastamento do eSocial que esta versão cria já estavam "
               "no banco com outro texto e foram mantidos como estavam: %s. O eSocial os recebe com o sentido "
               "oficial; corrija-os se for preciso.",
               mantidos.Quantidade(), mantidos.Texto("; ")));
  });
}

void RetirarNotNullHORAATEACIDTRAB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo NOT NULL do Campo HORAATEACIDTRAB na Tabela FUNCCATSST...");
  // Lets a record be stored without this time; times already recorded are not changed.
  dm.MudarNotNullCampo("FUNCCATSST", "HORAATEACIDTRAB", {.allowNull = true});
}
