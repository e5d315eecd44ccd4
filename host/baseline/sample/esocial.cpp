/*
 * Describes sample eSocial and EFD-Reinf data for company 1: settings, code lists, transactions
 * and the return rows tied to them. The public function lists the eSocial tables with fixed rows,
 * then calls a file-local helper that derives the Reinf transactions and their key fields from one
 * array. Transaction rows from both go into the same table, and dependent rows find their
 * transaction through company and transaction code, so codes must stay distinct across the two
 * functions.
 */
#include "baseline/areas.h"
#include "host/text.h"

namespace host::baseline::sample {

namespace {

// One instance of each EFD-Reinf event, with the event's number as its transaction code.
void reinfEvents(Description& db) {
  using Keys = std::vector<std::pair<const char*, const char*>>;
  // These two pairs are shared by several events. Their values are text, like the others in the
  // array, so the period is written 01/01/2021 instead of as a chrono date.
  const Keys::value_type establishment{"CODIGOESTAB", "1"};
  const Keys::value_type period{"COMPETENCIA", "01/01/2021"};
  // Each entry pairs an event number with the fields that identify it. The 9000 entry differs: it
  // points at another transaction, code 2010 with event R-2010, which the 2010 entry creates, so
  // the two must change together.
  const std::pair<int, Keys> events[]{
      {1000, {establishment}},
      {1070,
       {{"CODIGOPROCESSOJUDADM", "1"},
        {"TIPOPROCESSO", "2"},
        {"NUMEROPROC", "50012345620204047200"},
        {"DATAINICIALVAL", "01/06/2020"}}},
      {2010, {establishment, period, {"CODIGOOUTEMP", "7"}}},
      {2020, {establishment, period, {"CODIGOOUTEMP", "8"}}},
      {2030, {establishment, period, {"CODIGOOUTEMP", "9"}}},
      {2040, {establishment, period}},
      {2050, {establishment, period}},
      {2055, {establishment, period, {"CODIGOPESSOA", "2"}, {"INSCRFEDERAL", "000.000.001-91"}}},
      {2060, {establishment, period}},
      {2098, {period}},
      {2099, {period}},
      {9000, {{"COMPET", "01/01/2021"}, {"CODIGOESOCIALTRANSACAO", "2010"}, {"EVENTO", "R-2010"}}},
  };

  // The transaction row is described before its field rows, which repeat its code. Entry 2010
  // yields one transaction with event R-2010 and three field rows: CODIGOESTAB, COMPETENCIA and
  // CODIGOOUTEMP.
  for (const auto& [number, keys] : events) {
    db.rows("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO", {{1, number, Format("R-%d", number)}});
    for (const auto& [key, value] : keys) {
      db.rows("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR", {{1, number, key, value}});
    }
  }
}

}  // namespace

void esocial(Description& db) {
  db.rows("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL, TIPOAMBIENTE, FASEAMENTO",
          {
              {1, 2018y / 7 / 16, 2, 1},
          });

  db.rows("ESOCIALDADOSS1299", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, PERAPUR",
          {
              {1, 1, 2021y / 1 / 1},
          });

  db.rows("ESOCIALDADOSS2206", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR",
          {
              {1, 2206, 1},
          });

  db.rows("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA",
          {
              {1619, "Ajuda compensatória"},
              {1801, "Alimentação"},
          });

  db.rows("ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI, DESCRICAODOMESTMEI",
          {
              {1810, "Transporte"},
              {9932, "FGTS"},
          });

  db.rows("ESOCIALEVENTORETORNO5011", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
          {
              {1, 1, "S-5011"},
          });

  // Transaction 5013 is described below as an S-1299 event, and S-5013 is the return tied to it.
  // The code is just a key here and does not name the transaction's own event.
  db.rows("ESOCIALEVENTORETORNO5013", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, TPINSC, NRINSC",
          {
              {1, 5013, "S-5013", 1, "11222333"},
          });

  db.rows("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATAENVIO, DATA",
          {
              {1, 4, 3, 2021y / 7 / 8, 2021y / 7 / 1},
          });

  db.rows("ESOCIALINCIRRF", "CODIGOINCIRRF, DATAINICIAL",
          {
              {11, 2014y / 1 / 1},
              {48, 2021y / 5 / 10},
          });

  db.rows("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO",
          {
              {1, "Motivo 1"},
              {8, "Motivo 8"},
          });

  // A separate call because this row also fills DATAINICIO, which the two reasons above leave out.
  // Code 37 is the one the SITUACAO row of the payroll sample refers to.
  db.rows("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO",
          {
              {37, "Suspensão do contrato", 2020y / 4 / 1},
          });

  db.rows("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG",
          {
              {2, "Motivo 2"},
              {15, "Motivo 15"},
          });

  db.rows("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS",
          {
              {1, "S-2210", 29, 0},
          });

  db.rows("ESOCIALRET5003IDEESTABLOT", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, CODLOTACAO",
          {
              {1, 1, 1, "S-5003", "001"},
              {2, 1, 1, "S-5003", "ESOCIAL001"},
          });

  db.rows("ESOCIALRET5011IDELOTACAO", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, CODLOTACAO",
          {
              {1, 1, 1, "S-5011", "001"},
              {2, 1, 1, "S-5011", "ESOCIAL001"},
          });

  // Both rows share SEQINFBPERANTE 1, the SEQEVENTO of the row in ESOCIALRET5013INFBPERANTE, and
  // differ only in their own SEQEVENTO, 1 and 2. The DPS tables below repeat this parent and child
  // pattern.
  db.rows("ESOCIALRET5013BASEPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQINFBPERANTE, SEQEVENTO",
          {
              {1, 5013, "S-5013", 1, 1},
              {1, 5013, "S-5013", 1, 2},
          });

  db.rows("ESOCIALRET5013BASEPERAPUR", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
          {
              {1, 5013, "S-5013", 1},
          });

  db.rows("ESOCIALRET5013DPSPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQINFODPSPERANTE, SEQEVENTO",
          {
              {1, 5013, "S-5013", 1, 1},
              {1, 5013, "S-5013", 1, 2},
          });

  db.rows("ESOCIALRET5013DPSPERAPUR", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
          {
              {1, 5013, "S-5013", 1},
          });

  db.rows("ESOCIALRET5013INFBPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
          {
              {1, 5013, "S-5013", 1},
          });

  db.rows("ESOCIALRET5013INFODPSPERANTE", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQEVENTO",
          {
              {1, 5013, "S-5013", 1},
          });

  db.rows("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
          {
              {1, 1, "S-1299"},
          });

  db.rows("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, DATA",
          {
              {1, 2206, "S-2206", 2020y / 5 / 7},
              {1, 5013, "S-1299", 2021y / 2 / 5},
          });

  // Two transactions of the same event, S-2240, differ in status, so the event number cannot serve
  // as the code; 22401 and 22402 keep them apart.
  db.rows("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, STATUS",
          {
              {1, 22401, "S-2240", 1},
              {1, 22402, "S-2240", 5},
          });

  db.rows("FILPROCAMBIENTEDISTINTO", "CODIGOEMPRESA, SEQ",
          {
              {1, 1},
          });

  db.rows("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO",
          {
              {3, 99, "Mensagem de exemplo"},
          });

  reinfEvents(db);
}

}  // namespace host::baseline::sample
