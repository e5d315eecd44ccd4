#include "host/fiscal_operations.h"

#include "support/chain.h"
#include "support/database_test.h"

namespace tests {
namespace {

using FiscalOperations = DatabaseTest;
ON_BOTH_SERVERS(FiscalOperations);

TEST_P(FiscalOperations, WhatExistsIsPassedOverAndWhatIsInUseStays) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  for (const char* description : {"Primeira", "Segunda"}) {
    for (int code : {900001, 900002}) {
      CriarOperacaoFis(dm, code, description, 16, {.lancaOutraOpe = true});
      CriarOperacaoFisAjuste(dm, code, {.kind = 6, .start = 2021y / 1 / 1, .adjustmentCode = "020001", .state = "SC"});
    }
  }
  execute("create table USO (CODIGO numeric(10) references OPERACAOFIS (CODIGOOPERACAOFIS) on delete cascade)");
  insert("USO", "CODIGO", {{900001}});

  AtualizarOperacaoFisAjuste(dm, 900001, "OPERACAOFISAJUSTE", "TIPOAJUSTE = 9", "and SEQ = 2");
  for (int code : {900001, 900002, 900003}) ExcluirOperacaoFis(dm, code);

  EXPECT_EQ(row("select O.CODIGOOPERACAOFIS, DESCROPERACAOFIS, LANCACFOP, LANCAOUTRAOPE, TIPOAJUSTE, CODIGOAJUSTE "
                "from OPERACAOFIS O left join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
                "where O.CODIGOOPERACAOFIS > 900000"),
            "900001|Primeira|0|1|6|020001");
  EXPECT_EQ(count("USO"), 1);
}

}  // namespace
}  // namespace tests
