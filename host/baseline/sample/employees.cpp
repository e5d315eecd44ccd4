/*
 * Describes sample staff for company 1: two people, their contracts, and the dated salary,
 * location and schedule rows that hang off a contract. The rows join by repeated codes, so a
 * contract number changed in one call has to change in the others. The payroll and eSocial samples
 * refer to the same contracts.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void employees(Description& db) {
  db.rows("DEPENDENTE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGODEPEND, NOMEDEPEND, PARENTESCO, SEXO",
          {
              {1, 1, 1, "Maria Conceição", "03", 2},
          });

  // The date is a chrono value read year, month, day: 4 January 2021. An impossible day is not
  // rejected when the value is built.
  db.rows("FUNCAVISOPREVIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAAVISO",
          {
              {1, 2, 2021y / 1 / 4},
          });

  db.rows("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, DATAADM",
          {
              {1, 1, 1, 2018y / 2 / 1},
              {1, 2, 2, 2019y / 7 / 15},
          });

  // The first row repeats the name, birth date and admission date of contract 1 and carries flag
  // "1". The second has no contract yet, so contract code 0 and flag "0" go together.
  db.rows("FUNCCONTRATOPRE",
          "CODIGOEMPRESA, CODIGOFUNCCONTRPRE, CODIGOFUNCCONTR, NOMEFUNC, DATANASC, DATAADM, INTEGRADOFUNCCONTRATO",
          {
              {1, 1, 1, "Ana Conceição", 1985y / 3 / 14, 2018y / 2 / 1, "1"},
              {1, 2, 0, "Rita Souza", 1999y / 8 / 30, 2021y / 3 / 1, "0"},
          });

  db.rows("FUNCESCALA", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DESCRTIPOJORNADA",
          {
              {1, 1, 2018y / 2 / 1, "Segunda a sexta"},
          });

  // Contract 2 has two rows, so its place depends on the date: establishment 1 from 15 July 2019,
  // establishment 2 from 1 September 2020.
  db.rows("FUNCLOCAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF, CODIGOESTAB, CLASSIFORGAN",
          {
              {1, 1, 2018y / 2 / 1, 1, "1"},
              {1, 2, 2019y / 7 / 15, 1, "1"},
              {1, 2, 2020y / 9 / 1, 2, "2"},
          });

  db.rows("FUNCPESSOA", "CODIGOFUNCPESSOA, NOMEFUNC, DATANASC, SEXO",
          {
              {1, "Ana Conceição", 1985y / 3 / 14, 2},
              {2, "João D'Ávila", 1990y / 11 / 2, 1},
          });

  db.rows("FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, VALORSAL, DESCRSAL",
          {
              {1, 1, 2018y / 2 / 1, 3000, "Admissão"},
              {1, 1, 2020y / 5 / 1, 3450.75, "Dissídio"},
              {1, 2, 2019y / 7 / 15, 2100, Null},
          });

  db.rows("FUNCSALARIOPROF", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOPROFTIPOAULA, VALORSAL",
          {
              {1, 1, 2020y / 5 / 1, 1, 40},
          });

  db.rows("REDUCAOCONTRATOTRABALHO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, NUMEROCONTA",
          {
              {1, 1, 2020y / 4 / 6, "0012345"},
          });
}

}  // namespace host::baseline::sample
