/*
 * Builds the tables of the occupational-health report: the report itself, its protective
 * equipment, a complement, its activities and the people responsible. Four of the five tables
 * start from the same seven key columns, which are kept here once as a key list and once as column
 * definitions. Three of them point back to LAUDOMEDICOSST with that whole key and lose their rows
 * when the report is deleted, so the report table must exist before they do. Two further steps add
 * columns to existing tables.
 */
#include "passos.h"

namespace {

// Serves as the primary key, as the start of longer keys and as the foreign key to the report.
// Changing it changes all of these together, and ColunasDaChave must define the same columns.
constexpr std::string_view chaveDoLaudo =
    "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, CODIGOFATORRISCO, SEQ";

// Returns a fresh vector on each call, to which the caller appends its own columns. All seven are
// mandatory because they form part of a primary key.
std::vector<Coluna> ColunasDaChave() {
  return {
      {"CODIGOEMPRESA", Smallint, NotNull}, {"DATALAUDO", Date, NotNull},
      {"CODIGOESTAB", Smallint, NotNull},   {"CODIGOAMBIENTETRAB", Integer, NotNull},
      {"CODIGOCARGO", Integer, NotNull},    {"CODIGOFATORRISCO", Varchar(10), NotNull},
      {"SEQ", Smallint, NotNull},
  };
}

}  // namespace

void CriarTabelaLaudos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela LAUDOMEDICOSST...");
  // SEQ ends the key, so the same company, date, establishment, environment, job and risk factor
  // can hold several rows, for example with SEQ 1 and 2.
  CriarTabela(dm, "LAUDOMEDICOSST", chaveDoLaudo,
              ColunasDaChave() + std::vector<Coluna>{
                                     {"DESCRICAOFATORRISCO", Varchar(100)},
                                     {"OBSREGAMB", Varchar(999)},
                                     {"TIPOAVALIACAO", Smallint, NotNull},
                                     {"INTENSCONCENT", Numeric(10, 4)},
                                     {"LIMITETOLERANCIA", Numeric(10, 4)},
                                     {"CODIGODOSEUNIDADE", Smallint},
                                     {"TECNICAUTIL", Varchar(40)},
                                     {"UTILIZAEPI", Smallint, NotNull},
                                     {"MEDIDAPROTECAOEPC", Smallint, NotNull},
                                     {"EPCEFICAZ", Char(1)},
                                 });
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTAMBIENTETRAB na Tabela LAUDOMEDICOSST...");
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSST", "FKLAUDOMEDICOSSTAMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB",
                        "AMBIENTETRAB");
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTCARGO na Tabela LAUDOMEDICOSST...");
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSST", "FKLAUDOMEDICOSSTCARGO", "CODIGOCARGO", "CARGO");
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTDOSEUNIDMED na Tabela LAUDOMEDICOSST...");
  // CODIGODOSEUNIDADE may be null, and a null is not checked against DOSEUNIDMEDIDAAGENTE, so a
  // report without a dose unit is accepted.
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSST", "FKLAUDOMEDICOSSTDOSEUNIDMED", "CODIGODOSEUNIDADE",
                        "DOSEUNIDMEDIDAAGENTE");
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTESTAB na Tabela LAUDOMEDICOSST...");
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSST", "FKLAUDOMEDICOSSTESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTFATORRISCO na Tabela LAUDOMEDICOSST...");
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSST", "FKLAUDOMEDICOSSTFATORRISCO", "CODIGOFATORRISCO", "FATORRISCO");
}

void CriarTabelaLaudoEPI(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela LAUDOMEDICOSSTEPI...");
  // SEQEPI extends the report's key, so one report can list several pieces of equipment. Nothing
  // in this key stops the same CODIGOEPI from appearing under two sequence numbers.
  CriarTabela(dm, "LAUDOMEDICOSSTEPI", Format("%s, SEQEPI", chaveDoLaudo),
              ColunasDaChave() + std::vector<Coluna>{
                                     {"SEQEPI", Smallint, NotNull},
                                     {"CODIGOEPI", Smallint, NotNull},
                                     {"EPIEFICAZ", Char(1), NotNull},
                                 });
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTEPICADEPI na Tabela LAUDOMEDICOSSTEPI...");
  // Equipment that a report uses cannot be removed from CADASTROEPI, nor have its key changed
  // there.
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTEPI", "FKLAUDOMEDICOSSTEPICADEPI", "CODIGOEMPRESA, CODIGOEPI", "CADASTROEPI",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTEPILAUDOMEDICO na Tabela LAUDOMEDICOSSTEPI...");
  // Deleting a report deletes its equipment rows, but changing the report's key is refused while
  // such rows exist.
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTEPI", "FKLAUDOMEDICOSSTEPILAUDOMEDICO", chaveDoLaudo, "LAUDOMEDICOSST",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarCampoAlteracaoTreinamento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOALTERACAOESOCIAL na tabela FUNCTREINAMENTOCAPACITACAO...");
  // Added without a fill, so no value is set for the trainings already recorded.
  dm.CriarCampo("FUNCTREINAMENTOCAPACITACAO", "TIPOALTERACAOESOCIAL", Smallint);
}

void CriarTabelaLaudoEPIComplemento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LAUDOMEDICOSSTEPICOMPL...");
  // The primary key is the report's key with nothing added, so a report has at most one
  // complement. The six answers are optional, and an unanswered one can stay null.
  CriarTabela(dm, "LAUDOMEDICOSSTEPICOMPL", chaveDoLaudo,
              ColunasDaChave() + std::vector<Coluna>{
                                     {"EPIINVIABTEC", Char(1)},
                                     {"OBSCONDICOES", Char(1)},
                                     {"OBSUSOININTEREPI", Char(1)},
                                     {"PRAZOVALIDADE", Char(1)},
                                     {"PERIODICIDADETROCA", Char(1)},
                                     {"HIGIENIZACAO", Char(1)},
                                 });
  dm.IncProgresso("Criando chave estrangeira FKLAUDOMEDICOSSTEPICOMPLLAUDO...");
  // The complement goes away with its report, under the same rule as the equipment rows.
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTEPICOMPL", "FKLAUDOMEDICOSSTEPICOMPLLAUDO", chaveDoLaudo, "LAUDOMEDICOSST",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarTabelaLaudoAtividades(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LAUDOMEDICOSSTATIV...");
  // The key leaves out the risk factor and SEQ, so an activity is recorded once for the company,
  // date, establishment, environment and job, whatever the number of risk factors. Without those
  // two columns it cannot refer to the full key of LAUDOMEDICOSST, and the only foreign key made
  // here is the one to the activity.
  CriarTabela(dm, "LAUDOMEDICOSSTATIV",
              "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, CODIGOATIVTRAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"DATALAUDO", Date, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOAMBIENTETRAB", Integer, NotNull},
                  {"CODIGOCARGO", Integer, NotNull},
                  {"CODIGOATIVTRAB", Integer, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKLAUDOMEDICOSSTATIVATIVTRAB...");
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTATIV", "FKLAUDOMEDICOSSTATIVATIVTRAB", "CODIGOATIVTRAB", "ATIVTRABALHO");
}

void CriarTabelaLaudoResponsaveis(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela LAUDOMEDICOSSTRESPONSAVEL...");
  // SEQRESPONSAVEL lets one report name several people. CODIGOFUNCCONTR and CODIGOTERC are both
  // optional, so a row can point to an employee contract or to a third party; the table itself
  // does not enforce which of the two is filled.
  CriarTabela(dm, "LAUDOMEDICOSSTRESPONSAVEL", Format("%s, SEQRESPONSAVEL", chaveDoLaudo),
              ColunasDaChave() + std::vector<Coluna>{
                                     {"SEQRESPONSAVEL", Smallint, NotNull},
                                     {"RESPONSAVEL", Smallint, NotNull},
                                     {"CODIGOFUNCCONTR", Integer},
                                     {"CODIGOTERC", Integer},
                                 });
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTRFUNCCONTRO na Tabela LAUDOMEDICOSSTRESPONSAVEL...");
  // CODIGOEMPRESA is always present here, but the pair is checked only when CODIGOFUNCCONTR is
  // filled as well. A contract named in a report then cannot be deleted.
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTRESPONSAVEL", "FKLAUDOMEDICOSSTRFUNCCONTRO",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTRLAUDOMEDICO na Tabela LAUDOMEDICOSSTRESPONSAVEL...");
  // Only the link to the report cascades. The links to the contract and to the third party
  // restrict, so removing a person cannot silently erase who answered for a report.
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTRESPONSAVEL", "FKLAUDOMEDICOSSTRLAUDOMEDICO", chaveDoLaudo, "LAUDOMEDICOSST",
                        {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKLAUDOMEDICOSSTRTERCEIRO na Tabela LAUDOMEDICOSSTRESPONSAVEL...");
  CriarChaveEstrangeira(dm, "LAUDOMEDICOSSTRESPONSAVEL", "FKLAUDOMEDICOSSTRTERCEIRO", "CODIGOTERC", "TERCEIRO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarCamposResponsavel(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOESTAB na tabela SSTRESPONSAVEL...");
  // Neither new column is mandatory or filled, so people already registered need no establishment
  // or final date.
  dm.CriarCampo("SSTRESPONSAVEL", "CODIGOESTAB", Smallint);
  dm.IncProgresso("Criando campo DATAFINAL na tabela SSTRESPONSAVEL...");
  dm.CriarCampo("SSTRESPONSAVEL", "DATAFINAL", Date);
}
