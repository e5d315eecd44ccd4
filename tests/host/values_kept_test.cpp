#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "conversion/fit.h"

namespace tests {
namespace {

// What a copy's select keeps of a column's value: the column as it is, a COALESCE with values written out, a CASE whose
// values are the column or null, a CAST of it (with its type); anything that computes a value of its own keeps none.
TEST(ValuesKept, AnItemKeepsTheColumnsValueOnlyWhereNothingComputesANewOne) {
  struct Case {
    std::string item;
    std::string column;  ///< Empty where the item keeps none.
    std::string castTo = {};
  };
  const std::vector<Case> cases{
      {"P.VALOR", "P.VALOR"},
      {"VALOR as V", "VALOR"},
      {"coalesce(P.VALOR, 0) as VALOR", "P.VALOR"},
      {"COALESCE(VALOR, 'x', null)", "VALOR"},
      {"coalesce(VALOR, OUTRO)", ""},
      {"coalesce(VALOR, 0) + 1", ""},
      {"cast(P.VALOR as numeric(15, 2)) VALOR", "P.VALOR", "numeric(15, 2)"},
      {"cast(P.VALOR * 2 as numeric(15, 2))", ""},
      {"case when P.TIPO = 1 then P.VALOR end", "P.VALOR"},
      {"case when P.TIPO = 1 then P.VALOR when P.TIPO = 2 then null else P.VALOR end as V", "P.VALOR"},
      {"case when P.TIPO = 1 then P.VALOR else P.OUTRO end", ""},
      {"case when P.TIPO = 1 then P.VALOR else 0 end", ""},
      {"round(P.VALOR, 2)", ""},
      {"P.VALOR * P.QUANTIDADE", ""},
      {"null", ""},
      {"current_date", ""},
  };
  for (const Case& one : cases) {
    const auto kept = host::valueKept(one.item);
    EXPECT_EQ(kept ? kept->column : std::string(), one.column) << one.item;
    EXPECT_EQ(kept && kept->castTo ? *kept->castTo : std::string(), one.castTo) << one.item;
  }
  const std::string select =
      "select distinct cast(P.VALOR as numeric(15,2)) as VALOR, coalesce(P.QUANTIDADE, 0) from "
      "PRODUTO P where P.CODIGO = 1";
  EXPECT_EQ(host::columnsRead(select), (std::vector<std::string>{"PRODUTO.VALOR", "PRODUTO.QUANTIDADE"}));
  EXPECT_EQ(host::itemsReadAsTheyAre(select), (std::vector<bool>{false, true}));
  EXPECT_EQ(host::withoutTheCasts(select, {true, false}),
            "select distinct P.VALOR, coalesce(P.QUANTIDADE, 0) from PRODUTO P where P.CODIGO = 1");
  EXPECT_EQ(host::typeWritten("numeric(15, 2)"), Numeric(15, 2));
  EXPECT_EQ(host::typeWritten("varchar(60)"), Varchar(60));
}

// A copy back from a table of transit is asked as each fill gives that table its rows: a fill that writes another value
// than the copy's condition asks for gives it none, and a copy that carries nothing as it is from the table asks none.
TEST(ValuesKept, ACopyFromATableOfTransitIsAskedAsItsFillsGiveTheRows) {
  const std::vector<host::Fill> fills{
      {{"NIVEL", "EMPRESA", "NUMERO"}, "select 2, T.EMPRESA, T.NUMERO from ORIGEM T group by T.EMPRESA, T.NUMERO"},
      {{"NIVEL", "EMPRESA", "NUMERO", "VALOR"},
       "select distinct 3, T.EMPRESA, T.NUMERO, sum(V.VALOR) from ORIGEM T join VALORES V on V.EMPRESA = T.EMPRESA "
       "group by T.EMPRESA, T.NUMERO"},
      {{"NIVEL", "EMPRESA"}, "select NIVEL, EMPRESA from OUTRA"},
  };
  EXPECT_EQ(
      host::copiesThroughTheFills("DESTINO", {"EMPRESA", "NUMERO", "VALOR"},
                                  "select EMPRESA, NUMERO, VALOR from TRANSITO where NIVEL = 3", "TRANSITO", fills),
      (std::vector<std::string>{
          "insert into DESTINO (EMPRESA, NUMERO, VALOR) select distinct T.EMPRESA, T.NUMERO, sum(V.VALOR) from "
          "ORIGEM T join VALORES V on V.EMPRESA = T.EMPRESA group by T.EMPRESA, T.NUMERO",
          "insert into DESTINO (EMPRESA) select EMPRESA from OUTRA"}));
  // Without the condition, every fill's rows; through an alias of the table of transit.
  EXPECT_EQ(
      host::copiesThroughTheFills("DESTINO", {"NUMERO"}, "select A.NUMERO from TRANSITO A", "TRANSITO", fills).size(),
      2U);
  EXPECT_TRUE(
      host::copiesThroughTheFills("DESTINO", {"NUMERO"}, "select A.NUMERO * 2 from TRANSITO A", "TRANSITO", fills)
          .empty());
}

// A value fits a day or a moment where the column keeps it as it is: PostgreSQL's days without an end in either, a
// time of day only in a moment.
TEST(ValuesKept, ADayOrAMomentFitsWhereTheColumnKeepsItAsItIs) {
  struct Case {
    const char* value;
    TipoCampo type;
    bool fits;
  };
  for (const Case& one : {
           Case{"infinity", Timestamp, true},
           Case{"-infinity", Timestamp, true},
           Case{"infinity", Date, true},
           Case{"2020-04-03 00:00:00", Date, true},
           Case{"2020-04-03 10:30:00", Date, false},
           Case{"2020-04-03 10:30:00", Timestamp, true},
           Case{"someday", Timestamp, false},
       })
    EXPECT_EQ(host::fits(Variant(std::string(one.value)), one.type), one.fits) << one.value;
}

}  // namespace
}  // namespace tests
