/*
 * Checks how the release adds taxes to group 2.23 of IMPOSTO, which variation, text and currency
 * each gets, and how it treats guide settings, retired panels and bank limits. The currency is
 * settled before any tax goes in: without a usable one the run stops with none inserted, and it
 * finishes once one exists. Changes and doubtful choices reach the user through notices, which the
 * tests compare word for word or by their telling parts. One test cuts the run off and resumes it,
 * and another uses thousands of rows to go past a server's limit on listed codes.
 */
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_6_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_6_1);

TEST_P(Release_22_6_1, AmazonasTaxesTakeTheFirstFreeVariationAndTheBestTextAtHand) {
  // Stands in for the published list before the upgrade reads it. 1303 is given a text that must
  // lose to the release's own; 1304 takes the published one in capitals, its accent and apostrophe
  // intact.
  const PublishedTables tables(
      {{TabelaPublicada::CodigosDeReceitaAM, "code\tdescription\n1303\tOutro texto\n1304\tIcms - caixa d'água\n"}});
  // 1303 holds variations 0 and 2, so the new tax takes 1, the first gap; 1304 is free and takes
  // 0. 1305 is in group 2.23 already, so it keeps its variation 7 and its text and counts among
  // the 144.
  insert("IMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO",
         {{1303, 0, "2.01", "Alheio"}, {1303, 2, "2.01", "Alheio"}, {1305, 7, "2.23", "Meu"}});

  upgrade();

  EXPECT_EQ(count("IMPOSTO", "CODIGOGRUPOIMPOSTO = '2.23'"), 144);
  EXPECT_EQ(
      rows(
          "select VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CODIGOIMPOSTO <= 1305 order by CODIGOIMPOSTO"),
      (Rows{"1|ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO", "0|ICMS - CAIXA D'ÁGUA", "7|Meu"}));
  // With neither text at hand the description still has to tell the taxes apart, so it carries the
  // code.
  EXPECT_THAT(row("select DESCRIMPOSTO from IMPOSTO where CODIGOIMPOSTO = 9871"), HasSubstr("9871"));
}

TEST_P(Release_22_6_1, TaxesTakeTheRealUnderAnotherNameOrTheCustomersCurrencyZero) {
  struct Case {
    // The name given to currency 1 for the case.
    const char* name;
    const char* other;  ///< The name of a currency 7, if any.
    bool withCurrencyZero;
    // The code expected on every tax of the group, as text for the comparison.
    const char* currency;
    // The whole notice expected, or null where there must be none.
    const char* notice;
  };
  // A name counts whatever its case and outer spaces, and wins over currency 0. Where two
  // currencies match, 7 is taken and both are named. Currency 0 serves only where no name matches,
  // and then the user is asked to check it.
  for (const auto& [name, other, withCurrencyZero, currency, notice] : {
           Case{" reais ", nullptr, true, "1", nullptr},
           Case{"R$", nullptr, false, "1", nullptr},
           Case{"Real", "REAL ", false, "7",
                "MOEDA: as moedas 1 (Real), 7 (REAL) têm o nome do real; os impostos que a atualização inclui no grupo "
                "2.23 da tabela IMPOSTO levam a moeda 7."},
           Case{"Dólar", "BRL", true, "7", nullptr},
           Case{"Dólar", nullptr, true, "0",
                "MOEDA: não há moeda com o nome REAL, REAIS, REAL BRASILEIRO, R$ ou BRL; os impostos que a "
                "atualização inclui no grupo 2.23 da tabela IMPOSTO levam a moeda 0 (Padrão). Confira se é o real."},
       }) {
    SCOPED_TRACE(name);
    // Each case needs the sample as it was: currencies 0 and 7 are inserted in several cases and
    // would clash, and taxes from the case before would be found in place.
    SetUp();
    notices.clear();
    execute(FormatSQL("update MOEDA set NOMEMOEDA = %s where CODIGOMOEDA = 1", name));
    if (other) insert("MOEDA", "CODIGOMOEDA, NOMEMOEDA", {{7, other}});
    if (withCurrencyZero) insert("MOEDA", "CODIGOMOEDA, NOMEMOEDA", {{0, "Padrão"}});

    upgrade();

    // The least and the greatest code being equal shows that all 144 taxes carry the same
    // currency.
    EXPECT_EQ(row("select count(*), min(CODIGOMOEDA), max(CODIGOMOEDA) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'"),
              Format("144|%s|%s", currency, currency));
    // The sample's bank 85 has a transfer limit of 0, which is told apart.
    Rows currencies;
    std::ranges::copy_if(notices, std::back_inserter(currencies),
                         [](const std::string& each) { return !each.starts_with("BANCO:"); });
    EXPECT_EQ(currencies, notice ? Rows{notice} : Rows{});
  }
}

TEST_P(Release_22_6_1, WithoutTheRealTheReleaseStopsBeforeAnyTaxAndFinishesOnceThereIsOne) {
  // Leaves no currency with a name of the real and adds no currency 0, so there is nothing to fall
  // back on.
  execute("update MOEDA set NOMEMOEDA = 'Dólar' where CODIGOMOEDA = 1");

  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, testing::AllOf(HasSubstr("MOEDA"), HasSubstr("REAL"), HasSubstr("2.23"), HasSubstr("IMPOSTO")));
  EXPECT_EQ(count("IMPOSTO", "CODIGOGRUPOIMPOSTO = '2.23'"), 0);

  // Its code is 5, not the usual 1, so the result shows that the currency was found by name.
  insert("MOEDA", "CODIGOMOEDA, NOMEMOEDA", {{5, "Real"}});
  upgrade();

  EXPECT_EQ(row("select count(*), min(CODIGOMOEDA), max(CODIGOMOEDA) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'"),
            "144|5|5");
}

TEST_P(Release_22_6_1, GuideSettingsKeepTheirCodes) {
  // Codes 3 and 8 leave gaps, so settings numbered anew from 1 would show.
  insert("CFGAUTOMGUIAS",
         "CODIGOCONFIG, DESCRICAOCONFIG, PROCESSAREINF, TIPOGUIA, ARREDONDAMENTO, ENVIOAUTOEDOC, DIRETORIO",
         {{3, "Mensal", "0", "1", 0, "0", "guias"}, {8, "Anual", "0", "1", 0, "0", "guias"}});

  // Stops at the table's new constraint and resumes, so the codes also have to outlast a
  // conversion left half done.
  upgradeUntil("CFGAUTOMGUIAS add constraint");
  upgrade();

  EXPECT_EQ(rows("select CODIGOCONFIGGUIAAUTOMATIZADA, DESCRICAOCONFIG from CFGAUTOMGUIAS order by 1"),
            (Rows{"3|Mensal", "8|Anual"}));
}

TEST_P(Release_22_6_1, RemovesOnlyTheRetiredPanelsAndFillsOnlyMissingTransferLimits) {
  // The first two are retired panels. The others share a part of their names, "Davo" or "Painel",
  // and must stay, so a match on either word alone would delete too much.
  insert("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO",
         {{90, "nPainelDAVO"}, {90, "ObrigacaoPAINEL"}, {90, "nDavoCadastro"}, {90, "nPainelFolha"}});
  // A limit of 0 and an empty one both count as missing and become 5000; 250 is a limit that the
  // customer chose.
  insert("BANCO", "CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO, VALORTRANSFELETRONICA",
         {{901, "A", "0", 0}, {902, "B", "0", Null}, {903, "C", "0", 250}});

  upgrade();

  EXPECT_EQ(rows("select NOMEOBJETO from CFGUSUARIO where CODIGOUSUARIO = 90 order by 1"),
            (Rows{"nDavoCadastro", "nPainelFolha"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("CFGUSUARIO: os painéis de obrigações e do Davo mudaram"),
                                      HasSubstr("1 usuário(s)"), HasSubstr("(CODIGOUSUARIO: 90)"),
                                      HasSubstr("Foram excluídas 2 linha(s), de 2 objeto(s) (NOMEOBJETO: "
                                                "ObrigacaoPAINEL, nPainelDAVO): usuário 90, ObrigacaoPAINEL; usuário "
                                                "90, nPainelDAVO."))));
  EXPECT_EQ(rows("select VALORTRANSFELETRONICA from BANCO where CODIGOBANCO > 900 order by CODIGOBANCO"),
            (Rows{"5000", "5000", "250"}));
  // Each bank that gets the new limit is told with what it held, 0 (the sample's 85) or none (its 1 and 237); one that
  // keeps its own is not.
  EXPECT_THAT(notices, Contains("BANCO: o valor limite da transferência eletrônica (VALORTRANSFELETRONICA) passou de 0 "
                                "para 5000 em 2 banco(s): 85, 901."));
  EXPECT_THAT(notices, Contains("BANCO: o valor limite da transferência eletrônica (VALORTRANSFELETRONICA), que estava "
                                "vazio, passou para 5000 em 3 banco(s): 1, 237, 902."));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("903"))));
}

// A server takes only so many codes listed in one statement (Firebird 1,500): the banks that get the limit are told
// however many they are, and the release finishes.
TEST_P(Release_22_6_1, TellsEveryBankThatGetsTheLimitWhereThereAreThousands) {
  std::vector<std::vector<Variant>> banks;
  // Codes 1001 to 5000 make 4000 banks: the 2000 even ones hold 0 and the 2000 odd ones hold
  // nothing, so each of the two notices has more codes than one statement takes.
  for (int code = 1001; code <= 5000; ++code) banks.push_back({code, "B", "0", code % 2 == 0 ? Variant(0) : Null});
  insert("BANCO", "CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO, VALORTRANSFELETRONICA", banks);

  upgrade();

  EXPECT_EQ(rows("select count(*) from BANCO where CODIGOBANCO > 1000 and VALORTRANSFELETRONICA = 5000"),
            (Rows{"4000"}));
  // The sample's banks count too: 85 makes the zeros 2001, and 1 and 237 make the empty ones 2002.
  EXPECT_THAT(notices, Contains(HasSubstr("passou de 0 para 5000 em 2001 banco(s): 85, 1002, 1004, ")));
  EXPECT_THAT(notices,
              Contains(HasSubstr("que estava vazio, passou para 5000 em 2002 banco(s): 1, 237, 1001, 1003, ")));
}

}  // namespace
}  // namespace tests
