#include "host/routines.h"

#include "host/sql.h"
#include "host/text.h"

namespace {

constexpr int firstRoutines = 6;

/// A source of one row while the table lacks the routine, and of none afterwards, on every server.
Expressao unlessRegistered(std::string_view table, int code) {
  return {Format("(select count(*) N from %s where CODIGOROTINA = %d) T where T.N = 0", table, code)};
}

// This host runs no routines, so each gets a plain class name and the same schedule: once a day, every day.
TnQueryMaestro registration(int code) {
  return {FormatSQL("insert into DAVOMAESTRO (CODIGOROTINA, CLASSE) select %s, %s from %s", code,
                    Format("TnRotinaMaestro%d", code), unlessRegistered("DAVOMAESTRO", code)),
          FormatSQL("insert into DAVOMAESTRODET "
                    "(CODIGOROTINA, SEQ, PERIODICIDADEDIA, QUANTIDADE, UNIDADE, HORAINICIO, HORAFIM, HASH) "
                    "select %s, 1, '1,2,3,4,5,6,7', 1, 0, 0, 23, 0 from %s",
                    code, unlessRegistered("DAVOMAESTRODET", code))};
}

}  // namespace

std::vector<TnQueryMaestro> TnSQLDavoMaestro::AdicionarRotina() {
  std::vector<TnQueryMaestro> queries;
  for (int code = 0; code < firstRoutines; ++code) queries.push_back(registration(code));
  return queries;
}

std::vector<TnQueryMaestro> TnSQLDavoMaestro::AdicionarRotina(const std::vector<TnTipoRotinaMaestro>& routines) {
  std::vector<TnQueryMaestro> queries;
  for (TnTipoRotinaMaestro routine : routines) queries.push_back(registration(static_cast<int>(routine)));
  return queries;
}
