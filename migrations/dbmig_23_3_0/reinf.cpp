/*
 * Makes room for new EFD-Reinf events in the precedence table ESOCIALPRECED and creates the tables
 * that hold the data of those events. The precedence steps share one helper, which moves the later
 * events and then inserts the new one; they pass final positions, not increments, so they have to
 * run in the order in which they stand here. Each data table hangs from ESOCIALTRANSACAO by
 * company and transaction, and its rows go when the transaction is deleted. The steps share no
 * state but the database.
 */
#include "host/notices.h"
#include "passos.h"

namespace {

// An event and its absolute position. In the list of events to move, the position is the one to be
// reached, not the one held now.
struct Precedencia {
  std::string_view evento;
  int ordem;
};

// Moves the events that come after the new one, and then inserts it.
void InserirPrecedencia(TnDMConvBase& dm, Precedencia novo, std::initializer_list<Precedencia> deslocados) {
  // The move is one transaction and the insert another, with a reconnection between them. If the
  // insert fails, the events stay moved and the new position stays empty; running the step again
  // writes the same numbers.
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando ordem da tabela ESOCIALPRECED...");
  EmTransacao(dm, [&] {
    // The move names the event alone: a row of the event under another bookkeeping than the EFD-Reinf's (2), which
    // is the customer's, takes the order too, and is told with the one it had.
    Nomeados outros;
    // The query has to run before the update of the same event, because it reads the old order for
    // the notice. The null test stands apart since in SQL a null ORDEM is not "different" from a
    // number, and such a row would be moved without being told.
    for (const auto& [evento, ordem] : deslocados) {
      for (const Registro& linha : ExecutarSQL(
               FormatSQL("select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED where EVENTO = %s and ESCRITURACAO <> "
                         "2 and (ORDEM is null or ORDEM <> %s) order by ESCRITURACAO",
                         evento, ordem))) {
        // A row of bookkeeping 1 with R-2010 at 4, moved by the R-1050 step, gives "(1, R-2010)
        // era 4, passou a 3".
        outros.Incluir(Format("(%s, %s) era %s, passou a %d", linha["ESCRITURACAO"].AsString(),
                              linha["EVENTO"].AsString(),
                              linha["ORDEM"].IsNull() ? std::string("nenhuma") : linha["ORDEM"].AsString(), ordem));
      }
      dm.ExecutarSQL(FormatSQL("update ESOCIALPRECED set ORDEM = %s where EVENTO = %s", ordem, evento),
                     {neKeyViolation});
    }
    // Rows are gathered over all the events moved, so that a step gives at most one notice, and
    // none when only EFD-Reinf rows changed.
    if (!outros.Vazio()) {
      Avisar(
          Format("ESOCIALPRECED: a ordem de um evento da EFD-Reinf vale para todas as escriturações, e %d "
                 "registro(s) de outra escrituração mudaram de ordem (ESCRITURACAO, EVENTO: %s).",
                 outros.Quantidade(), outros.Texto("; ")));
    }
  });
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Inserindo registro %s na tabela ESOCIALPRECED...", novo.evento));
  ExecutarEmTransacao(dm,
                      MontarInsert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS",
                                   {2, novo.evento, novo.ordem, 1}),
                      {neKeyViolation});
}

// These four columns are also the whole primary key of the tables for R-4010, R-4020, R-4040 and
// R-4080, which is why none may be null. R-1050 and R-4099 have other keys and list their own
// columns.
std::vector<Coluna> ColunasDaCompetencia() {
  return {
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
      {"CODIGOESTAB", Smallint, NotNull},
      {"COMPETENCIA", Date, NotNull},
  };
}

// INSCRFEDERAL may be null and stays outside the key: a transaction has one row for each
// establishment and period, whatever the registration.
std::vector<Coluna> ColunasComInscricao() {
  return ColunasDaCompetencia() + std::vector<Coluna>{{"INSCRFEDERAL", Varchar(18)}};
}

}  // namespace

// R-1050 opens the sequence, so all fourteen events listed go to 2 through 15. The later steps
// start from this state, with R-5001 at 14 and R-9000 at 15.
void InserirPrecedenciaR1050(TnDMConvBase& dm) {
  InserirPrecedencia(dm, {"R-1050", 1},
                     {{"R-1070", 2},
                      {"R-2010", 3},
                      {"R-2020", 4},
                      {"R-2030", 5},
                      {"R-2040", 6},
                      {"R-2050", 7},
                      {"R-2055", 8},
                      {"R-2060", 9},
                      {"R-2070", 10},
                      {"R-2098", 11},
                      {"R-2099", 12},
                      {"R-3010", 13},
                      {"R-5001", 14},
                      {"R-9000", 15}});
}

// The key is the linked entity within the transaction, so one transaction can carry several
// entities. The establishment is optional here, unlike in the R-40xx tables keyed by it.
void CriarTabelaDadosR1050(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSR1050...");
  CriarTabela(dm, "ESOCIALDADOSR1050", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOENTIDADELIGADA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"CODIGOENTIDADELIGADA", Integer, NotNull},
                  {"CODIGOESTAB", Smallint},
                  {"TIPO", Smallint},
                  {"DATAINICIALVAL", Date},
                  {"DATAFINALVAL", Date},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKESOCIALDADOSR1050TRANSACAO...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSR1050", "FKESOCIALDADOSR1050TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
}

void CriarTabelaDadosR4020(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSR4020...");
  CriarTabela(dm, "ESOCIALDADOSR4020", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
              ColunasComInscricao());
  dm.IncProgresso("Criando Índice na tabela ESOCIALDADOSR4020...");
  // The primary key has the transaction right after the company, so it doesn't serve a search by
  // company and establishment alone; this index does.
  dm.CriarIndice("IDXESOCIALDADOSR4020EMPESTAB", "ESOCIALDADOSR4020", Asc, "CODIGOEMPRESA, CODIGOESTAB");
  dm.IncProgresso("Criando FK FKESOCIALDADOSR4020TRANSACAO...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSR4020", "FKESOCIALDADOSR4020TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
}

// Takes 14 from R-5001, so R-4020 falls right after R-3010, at 13, and the two closing events go
// up by one.
void InserirPrecedenciaR4020(TnDMConvBase& dm) {
  InserirPrecedencia(dm, {"R-4020", 14}, {{"R-5001", 15}, {"R-9000", 16}});
}

// The table has nothing beyond its key: a row only records that the transaction covers that
// establishment and period.
void CriarTabelaDadosR4040(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALDADOSR4040...");
  CriarTabela(dm, "ESOCIALDADOSR4040", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
              ColunasDaCompetencia());
  dm.IncProgresso("Criando FK FKESOCIALDADOSR4040TRANSACAO...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSR4040", "FKESOCIALDADOSR4040TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
}

void InserirPrecedenciaR4040(TnDMConvBase& dm) {
  InserirPrecedencia(dm, {"R-4040", 15}, {{"R-5001", 16}, {"R-9000", 17}});
}

void CriarTabelaDadosR4080(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSR4080...");
  CriarTabela(dm, "ESOCIALDADOSR4080", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
              ColunasComInscricao());
  dm.IncProgresso("Criando FK FKESOCIALDADOSR4080TRANSACAO...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSR4080", "FKESOCIALDADOSR4080TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
}

void InserirPrecedenciaR4080(TnDMConvBase& dm) {
  InserirPrecedencia(dm, {"R-4080", 16}, {{"R-5001", 17}, {"R-9000", 18}});
}

void CriarTabelaDadosR4010(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSR4010...");
  CriarTabela(dm, "ESOCIALDADOSR4010", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
              ColunasComInscricao());
  dm.IncProgresso("Criando Índice na tabela ESOCIALDADOSR4010...");
  dm.CriarIndice("IDXESOCIALDADOSR4010EMPESTAB", "ESOCIALDADOSR4010", Asc, "CODIGOEMPRESA, CODIGOESTAB");
  dm.IncProgresso("Criando FK FKESOCIALDADOSR4010TRANSACAO...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSR4010", "FKESOCIALDADOSR4010TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
}

// R-4010 goes before the three R-40xx events already inserted, so they move as well: 14, 15 and 16
// become 15, 16 and 17, and R-5001 goes from 17 to 18.
void InserirPrecedenciaR4010(TnDMConvBase& dm) {
  InserirPrecedencia(dm, {"R-4010", 14},
                     {{"R-4020", 15}, {"R-4040", 16}, {"R-4080", 17}, {"R-5001", 18}, {"R-9000", 19}});
}

// One row per transaction and period for the whole company: there is no establishment, so the
// shared column lists don't fit.
void CriarTabelaDadosR4099(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSR4099...");
  CriarTabela(dm, "ESOCIALDADOSR4099", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, COMPETENCIA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"ENVIADOSOUTRAAPLICACAO", Varchar(250)},
                  {"INDICATIVOEVENTO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FK FKESOCIALDADOSR4099TRANSACAO...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSR4099", "FKESOCIALDADOSR4099TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO", {.onDelete = Cascade});
}

// Leaves R-4010 to R-4099 at 14 to 18, R-5001 at 19 and R-9000 at 20. Run before the R-4010 step,
// it would end with R-4099 and R-5001 both at 18.
void InserirPrecedenciaR4099(TnDMConvBase& dm) {
  InserirPrecedencia(dm, {"R-4099", 18}, {{"R-5001", 19}, {"R-9000", 20}});
}
