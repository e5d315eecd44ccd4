#pragma once

// Plants an operation's adjustment lines as a customer's database holds them.

#include <string>
#include <vector>

#include "runner/customer_objects_fixture.h"

namespace tests {

class AdjustmentLinesFixture : public CustomerObjectsFixture {
 protected:
  /// Gives the operation only the lines planted after this, making it where the database lacks it.
  void operation(int code) const {
    execute(Format("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d", code));
    if (query(Format("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = %d", code)) != "0") return;
    execute(
        Format("insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (%d, "
               "'Ajuste', 16)",
               code));
  }
  void line(int code, int seq, const char* start, const char* end, const char* adjustment, const char* state) const {
    execute(
        Format("insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, "
               "CODIGOAJUSTE, SIGLAESTADO) values (%d, %d, 7, date '%s', date '%s', '%s', '%s')",
               code, seq, start, end, adjustment, state));
  }
  /// A line of an operation's adjustment: its SEQ, days, and whether it has a kind.
  struct Line {
    int seq;
    const char* start;
    const char* end;
    bool kind;
  };
  /// Gives the operation `code` only `lines`, of the adjustment `adjustment` of `state`, once the kind may be left
  /// empty.
  void linesOf(int code, const char* adjustment, const char* state, const std::vector<Line>& lines) const {
    execute("alter table OPERACAOFISAJUSTE alter column TIPOAJUSTE drop not null");
    operation(code);
    for (const Line& each : lines) {
      line(code, each.seq, each.start, each.end, adjustment, state);
      if (!each.kind) {
        execute(Format("update OPERACAOFISAJUSTE set TIPOAJUSTE = null where CODIGOOPERACAOFIS = %d and SEQ = %d", code,
                       each.seq));
      }
    }
  }
  /// The line's end, as the database holds it.
  std::string end(int code, int seq) const {
    return query(
        Format("select cast(DATAFINAL as varchar(10)) from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d and SEQ = %d",
               code, seq));
  }
};

}  // namespace tests
