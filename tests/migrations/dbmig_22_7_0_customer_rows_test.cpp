#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_7_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_7_0);

// The release ends every training but 1006 and 1207, two risk factors and leave reason 37 on fixed dates. A row that
// the customer ended earlier keeps its end, one that starts after the date is left and named, and the trainings that
// it ends, the customer's own codes among them, are told.
TEST_P(CustomerRows_22_7_0, AnEndIsNeverBeforeTheStartAndEachEndThatChangesIsTold) {
  insert("TREINAMENTO", "CODIGOTREINAMENTO, DESCRICAOTREINAMENTO, DATAINICIAL, DATAFINAL",
         {{9001, "Brigada de incêndio", 2023y / 3 / 1, Null},
          {9002, "NR-35 antiga", 2020y / 1 / 1, 2021y / 12 / 31},
          {9003, "Primeiros socorros", 2020y / 1 / 1, Null}});
  const auto endedByTheCustomer = [](std::string_view table, std::string_view code, std::string_view key) {
    if (count(table, Format("%s = '%s'", key, code)) == 0) {
      insert(table, Format("%s, DESCRFATORRISCO, DATAINICIAL, DATAFINAL", key),
             {{std::string(code), "Do cliente", 2021y / 1 / 1, 2021y / 12 / 31}});
    } else {
      execute(Format("update %s set DATAFINAL = date '2021-12-31' where %s = '%s'", table, key, code));
    }
  };
  endedByTheCustomer("FATORRISCO", "01.19.020", "CODIGOFATORRISCO");
  execute("update ESOCIALMOTIVOAFASTAMENTO set DATATERMINO = date '2021-06-30' where CODIGOMOTIVOAFASTAMENTO = 37");

  upgrade();

  struct Case {
    std::string_view what;
    std::string select;
    std::string_view before;
    std::string_view key;
  };
  const std::vector<Case> cases{
      {"a training that starts after the end", "select DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO = 9001",
       "NULL", "9001"},
      {"a training that the customer ended earlier", "select DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO = 9002",
       "2021-12-31", "9002"},
      {"an open training of the customer's own code",
       "select DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO = 9003", "NULL", "9003"},
      {"a risk factor that the customer ended earlier",
       "select DATAFINAL from FATORRISCO where CODIGOFATORRISCO = '01.19.020'", "2021-12-31", "01.19.020"},
      {"a leave reason that the customer ended earlier",
       "select DATATERMINO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 37", "2021-06-30", "37"},
  };
  EXPECT_EQ(rows("select CODIGOTREINAMENTO from TREINAMENTO where DATAFINAL < DATAINICIAL"), Rows{})
      << "trainings end before they start";
  for (const Case& each : cases) {
    const std::string now = row(each.select);
    if (now != each.before) {
      EXPECT_THAT(notices, Contains(HasSubstr(std::string(each.key))))
          << each.what << ": the end " << each.before << " became " << now << " without a notice";
    }
  }
  EXPECT_EQ(row("select DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO = 9001"), "NULL");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("TREINAMENTO"), HasSubstr("começa(m) depois de 19/07/2022"),
                                      HasSubstr("9001"))));
  EXPECT_EQ(row("select DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO = 9002"), "2021-12-31");
  EXPECT_EQ(row("select DATAFINAL from FATORRISCO where CODIGOFATORRISCO = '01.19.020'"), "2021-12-31");
  EXPECT_EQ(row("select DATATERMINO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 37"), "2021-06-30");
}

// Table 28 of the eSocial says which trainings are the application's; the customer's own, ended with them, are named
// first in the notice, also where the application's are many and come first by code, and counted apart.
TEST_P(CustomerRows_22_7_0, TheCustomersOwnTrainingsThatTheReleaseEndsAreNamedFirst) {
  std::string published = "code\tdescription\n";
  std::vector<std::vector<Variant>> trainings;
  for (int code = 5001; code <= 5015; ++code) trainings.push_back({code, "Da aplicação", 2021y / 1 / 1, Null});
  insert("TREINAMENTO", "CODIGOTREINAMENTO, DESCRICAOTREINAMENTO, DATAINICIAL, DATAFINAL", trainings);
  for (const std::string& code : rows("select CODIGOTREINAMENTO from TREINAMENTO order by 1"))
    published += code + "\tTreinamento\n";
  trainings.clear();
  for (int code = 9501; code <= 9512; ++code) trainings.push_back({code, "Do cliente", 2020y / 1 / 1, Null});
  insert("TREINAMENTO", "CODIGOTREINAMENTO, DESCRICAOTREINAMENTO, DATAINICIAL, DATAFINAL", trainings);
  const PublishedTables tables({{TabelaPublicada::Treinamentos, published}});

  upgrade();

  EXPECT_EQ(rows("select distinct DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO > 9500"), Rows{"2022-07-19"});
  const auto ended = std::ranges::find_if(notices, [](const std::string& notice) {
    return notice.find("encerrado(s) em 19/07/2022") != std::string::npos;
  });
  ASSERT_NE(ended, notices.end()) << testing::PrintToString(notices);
  EXPECT_THAT(*ended, AllOf(HasSubstr("12 deles de código(s) do próprio cliente"),
                            HasSubstr("CODIGOTREINAMENTO: 9501 sem data final, 9502 sem data final"),
                            HasSubstr("9510 sem data final e mais"), Not(HasSubstr("5001"))));
}

// The order that a user gave the pay items goes back to the application's, and the user's name with it, by design:
// the notice says which order was set and by whom.
TEST_P(CustomerRows_22_7_0, ThePayItemOrderThatAUserSetIsToldWhenItIsReset) {
  execute("update OPCAOSISTEMA set ORDEMEVENTO = 2, NOMEUSUARIOORDEMEVENTO = 'MARIA'");

  upgrade();

  EXPECT_EQ(row("select distinct ORDEMEVENTO from OPCAOSISTEMA"), "0");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPCAOSISTEMA"), HasSubstr("ordem 2"), HasSubstr("MARIA"))));
}

// Until the release the supervisors are persons, whatever contract codes they happen to share: person 802's contract
// is 801, and 801 is a person without a contract in the company. Each still becomes the person's contract, and the
// supervisor who has none is emptied and named with the person it held.
TEST_P(CustomerRows_22_7_0, SupervisorsAreReadAsPersonsEvenWhereTheirCodesAreContractCodesToo) {
  insert("FUNCPESSOA", "CODIGOFUNCPESSOA", {{801}, {802}, {803}});
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, CODIGOSUPERVISORESTAGIO",
         {{1, 801, 802, Null}, {1, 802, 803, Null}, {1, 811, 1, 801}, {1, 812, 1, 802}});
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO",
         {{1, 811, 802}, {1, 812, 801}});

  for (int run : {1, 2}) {
    upgrade();

    EXPECT_EQ(rows("select CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO from FUNCCONTRATO where CODIGOFUNCCONTR > 810 "
                   "order by 1"),
              (Rows{"811|NULL", "812|801"}))
        << "run " << run;
    EXPECT_EQ(rows("select CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO from DADOSNAOOBRIGATORIOSADMISSAO "
                   "where CODIGOFUNCCONTR > 810 order by 1"),
              (Rows{"811|801", "812|NULL"}))
        << "run " << run;
  }
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCCONTRATO.CODIGOSUPERVISORESTAGIO"), HasSubstr("1 estágio(s)"),
                                      HasSubstr("(1, 811, 801)"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("DADOSNAOOBRIGATORIOSADMISSAO.CODIGOSUPERVISORESTAGIO"),
                                      HasSubstr("(1, 812, 801)"))));
}

// Where no key says whether the supervisors are persons or contracts (the customer dropped it, or a run was cut off),
// the codes decide, and every row so taken is named with the code that it held: a code that is no contract makes the
// table's codes persons, and a table whose codes are all contracts keeps them.
TEST_P(CustomerRows_22_7_0, SupervisorsTakenWithoutAKeyThatSaysWhatTheyAreAreNamed) {
  insert("FUNCPESSOA", "CODIGOFUNCPESSOA", {{801}, {802}, {803}});
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, CODIGOSUPERVISORESTAGIO",
         {{1, 801, 802, Null}, {1, 802, 803, Null}, {1, 811, 1, 803}});
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO", {{1, 811, 801}});
  execute("alter table FUNCCONTRATO drop constraint FKFUNCCONTRATOSUPESTAGIO");

  upgrade();

  EXPECT_EQ(row("select CODIGOSUPERVISORESTAGIO from FUNCCONTRATO where CODIGOEMPRESA = 1 and CODIGOFUNCCONTR = 811"),
            "802");
  EXPECT_EQ(row("select CODIGOSUPERVISORESTAGIO from DADOSNAOOBRIGATORIOSADMISSAO "
                "where CODIGOEMPRESA = 1 and CODIGOFUNCCONTR = 811"),
            "801");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCCONTRATO.CODIGOSUPERVISORESTAGIO: nenhuma chave"),
                                      HasSubstr("lido como pessoa"), HasSubstr("(1, 811, 803)"))));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("DADOSNAOOBRIGATORIOSADMISSAO.CODIGOSUPERVISORESTAGIO: nenhuma chave"),
                             HasSubstr("1 estágio(s) foi mantido, lido como contrato"), HasSubstr("(1, 811, 801)"))));
}

// A leave reason of the customer's under a code that the release gives an official reason is kept, and named with its
// text, since the eSocial reads the code with the official meaning.
TEST_P(CustomerRows_22_7_0, ACustomersLeaveReasonUnderANewOfficialCodeIsKeptAndTold) {
  insert("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO",
         {{41, "Licença própria da empresa", 2020y / 1 / 1}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO from ESOCIALMOTIVOAFASTAMENTO "
                 "where CODIGOMOTIVOAFASTAMENTO in (41, 42) order by 1"),
            (Rows{"41|Licença própria da empresa|2020-01-01",
                  "42|Qualificação - Afastamento por suspensão do contrato de acordo com o art. 19 da MP "
                  "1.116/2022|2022-05-05"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALMOTIVOAFASTAMENTO: 1 motivo(s)"),
                                      HasSubstr("41: \"Licença própria da empresa\""))));
}

}  // namespace
}  // namespace tests
