#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_12_1 : public ReleaseTest {
 protected:
  /// The customer's agreement 900, whose process the release moves from SINDDISSIDIOOUTINF.
  void agreement900() const {
    const TDate day = 2021y / 5 / 1;
    insert("SINDDISSIDIO",
           "CODIGOSINDDISSIDIO, CODIGOSINDICATO, DESCRICAO, DATABASECALC, DATAHOMOLOGACAO, OBSERVACAO, COMPETINI, "
           "COMPETFIM, PERCAJUSTESAL",
           {{900, 1, "Dissídio do cliente", day, day, "-", day, day, 5.5}});
  }

  /// The customer's process and year of agreement 900 held in columns of these types.
  struct HeldProcess {
    const char* type;
    const char* value;
    const char* target;
    const char* yearType;
    const char* year;
    const char* yearTarget;
  };
  /// Upgrades with the process held so, and expects both values kept whole in texts of the targets named, told, and
  /// the application's values taken after.
  void expectProcessKept(const HeldProcess& held) {
    execute("alter table SINDDISSIDIOOUTINF drop PROCESSO");
    execute(Format("alter table SINDDISSIDIOOUTINF add PROCESSO %s", held.type));
    execute("alter table SINDDISSIDIOOUTINF drop PROCESSOANO");
    execute(Format("alter table SINDDISSIDIOOUTINF add PROCESSOANO %s", held.yearType));
    agreement900();
    execute(
        Format("insert into SINDDISSIDIOOUTINF (CODIGOSINDDISSIDIO, PROCESSO, PROCESSOANO, VARAJCJ) values "
               "(900, %s, '%s', 'VT')",
               held.value, held.year));

    upgrade();

    EXPECT_EQ(row("select PROCESSO, PROCESSOANO from SINDDISSIDIO where CODIGOSINDDISSIDIO = 900"),
              Format("%s|%s", held.value, held.year));
    EXPECT_THAT(notices, Contains(HasSubstr(Format("SINDDISSIDIO.PROCESSO: criado como %s", held.target))));
    EXPECT_THAT(notices, Contains(HasSubstr(Format("SINDDISSIDIO.PROCESSOANO: criado como %s", held.yearTarget))));
    execute("update SINDDISSIDIO set PROCESSO = '0001/2021', PROCESSOANO = '2023' where CODIGOSINDDISSIDIO = 900");
    EXPECT_EQ(row("select PROCESSO, PROCESSOANO from SINDDISSIDIO where CODIGOSINDDISSIDIO = 900"), "0001/2021|2023");
  }
};
ON_BOTH_SERVERS(CustomerRows_21_12_1);

// Every configuration of the Simples Nacional automation takes the steps 2;3, the only ones left, and the user is told
// which configurations held which others, a long list of steps cut; each list is kept whole, but an empty one, which
// has nothing to keep.
TEST_P(CustomerRows_21_12_1, TheStepsThatACustomersConfigurationLosesAreTold) {
  const std::string manySteps = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25";
  insert(
      "CFGAUTOSNACIONAL", "CODIGOCONFIGAUTOSNACIONAL, DESCRICAOCFGAUTOSNACIONAL, ETAPASEXECUCAO",
      {{901, "Só transmitir", "4"}, {902, "Como a nova", "2;3"}, {903, "Todas", manySteps}, {904, "Em branco", "   "}});

  upgrade();

  ASSERT_EQ(rows("select ETAPASEXECUCAO from CFGAUTOSNACIONAL where CODIGOCONFIGAUTOSNACIONAL in (901, 903)"),
            (Rows{"2;3", "2;3"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("CFGAUTOSNACIONAL"), HasSubstr("901, que tinha 4;"),
                                      HasSubstr("903, que tinha " + manySteps.substr(0, 37) + "...;"))));
  EXPECT_THAT(notices, Not(Contains(AnyOf(HasSubstr("902"), HasSubstr(manySteps)))));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("CFGAUTOSNACIONAL"),
                             testing::EndsWith("Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."))));
  EXPECT_EQ(rows("select CHAVE, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'CFGAUTOSNACIONAL' order by SEQ"),
            (Rows{"901|4", "903|" + manySteps}));
}

// A value of the store that does not fit its new column stops the move before any row of its event is written, naming
// the transaction and the field, not with the server's error; once the customer mends it the move goes through.
TEST_P(CustomerRows_21_12_1, AReinfValueThatDoesNotFitItsColumnStopsTheMoveNamingIt) {
  struct Stored {
    int transaction;
    const char* field;
    const char* value;
  };
  constexpr Stored stored[]{{902, "CODIGOESTAB", "1"},
                            {902, "COMPETENCIA", "01/11/2021"},
                            {902, "INSCRFEDERAL", "12.345.678/0001-90 (matriz)"},
                            {903, "CODIGOESTAB", "40000"},
                            {903, "COMPETENCIA", "01/11/2021"}};
  for (int transaction : {902, 903}) {
    insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
           {{1, transaction, "R-2055", 7}});
  }
  for (const auto& [transaction, field, value] : stored) {
    insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR", {{1, transaction, field, value}});
  }
  struct Stop {
    int transaction;
    const char* field;
    const char* why;
    const char* mended;
  };
  constexpr Stop stops[]{
      {902, "INSCRFEDERAL", "27 caracteres, cabem 18", "12.345.678/0001-90"},
      {903, "CODIGOESTAB", "40000, cabe de -32768 a 32767", "1"},
  };
  for (const Stop& stop : stops) {
    const std::string failure = failureOf([&] { upgrade(); });
    EXPECT_THAT(failure, HasSubstr(Format("ESOCIALDADOSR2055.%s: empresa 1, transação %d, campo %s de ESOCIALDADOS "
                                          "(%s)",
                                          stop.field, stop.transaction, stop.field, stop.why)));
    // Stopped before the release's first change: the event's table is not made yet.
    EXPECT_FALSE(dm.TabelaCampoExiste("ESOCIALDADOSR2055")) << stop.transaction;
    EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO in (902, 903)"), 5) << stop.transaction;
    execute(FormatSQL("update ESOCIALDADOS set VALOR = %s where CODIGOESOCIALTRANSACAO = %s and CAMPO = %s",
                      stop.mended, stop.transaction, stop.field));
  }

  upgrade();

  EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, CODIGOESTAB, INSCRFEDERAL from ESOCIALDADOSR2055 "
                 "where CODIGOESOCIALTRANSACAO in (902, 903) order by 1"),
            (Rows{"902|1|12.345.678/0001-90", "903|1|NULL"}));
}

// The agreement's process columns that the customer widened, or gave a type that holds more, keep it where their
// values go, told, and no value is cut or rounded.
TEST_P(CustomerRows_21_12_1, AnAgreementsProcessInColumnsTheCustomerWidenedKeepsItsWholeValues) {
  const std::string alter = onFirebird() ? "alter table SINDDISSIDIOOUTINF alter %s type %s"
                                         : "alter table SINDDISSIDIOOUTINF alter column %s type %s";
  execute(Format(alter, "PROCESSO", "varchar(30)"));
  execute(Format(alter, "PROCESSOANO", "bigint"));
  execute(Format(alter, "VARAJCJ", "char(8)"));
  agreement900();
  insert("SINDDISSIDIOOUTINF", "CODIGOSINDDISSIDIO, PROCESSO, PROCESSOANO, VARAJCJ",
         {{900, "0001234-56.2021.5.04", 3000002021, "VT-1"}});

  upgrade();

  // The char's padding is no part of its value.
  EXPECT_EQ(row("select PROCESSO, PROCESSOANO, VARAJCJ, char_length(VARAJCJ) from SINDDISSIDIO where "
                "CODIGOSINDDISSIDIO = 900"),
            "0001234-56.2021.5.04|3000002021|VT-1|4");
  EXPECT_THAT(notices, Contains(HasSubstr("SINDDISSIDIO.PROCESSO: criado como texto de 30 caracteres")));
  EXPECT_THAT(notices, Contains(HasSubstr("SINDDISSIDIO.VARAJCJ: criado como texto de 8 caracteres")));
  EXPECT_THAT(notices, Contains(HasSubstr("SINDDISSIDIO.PROCESSOANO: criado com o tipo que SINDDISSIDIOOUTINF."
                                          "PROCESSOANO tem no cliente")));
}

// A process that the customer held as a number goes into a text wide enough for any value of its column (a Firebird
// NUMERIC holds more digits than it declares, a PostgreSQL one without precision has no limit), and a year held as a
// text stays a text: the application's process is a text, and takes one such as 0001/2021 after.
TEST_P(CustomerRows_21_12_1, AnAgreementsProcessHeldAsANumberOrItsYearAsATextKeepsItsValue) {
  const bool firebird = onFirebird();
  expectProcessKept({"numeric(18,2)", firebird ? "-92233720368547758.08" : "-9999999999999999.99",
                     "texto de 21 caracteres", "varchar(10)", "2021/22", "texto de 10 caracteres"});
}

TEST_P(CustomerRows_21_12_1, AnAgreementsProcessHeldAsAWholeNumberOfNoLimitKeepsItsValue) {
  const bool firebird = onFirebird();
  expectProcessKept(
      {firebird ? "bigint" : "numeric", firebird ? "-9223372036854775808" : "-12345678901234567890.123456",
       firebird ? "texto de 20 caracteres" : "texto sem limite", "char(6)", "2021", "texto de 6 caracteres"});
}

}  // namespace
}  // namespace tests
