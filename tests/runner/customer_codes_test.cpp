// A release that inserts a row under a code of its own lets the key's refusal go, so that a run after one that was cut
// off finds its row there and goes on. On a first run a row under that code is the customer's, and the release would
// take it for its own and hang its rows under it: it stops before its first change, naming the row, and goes on once
// the customer's row has another code or holds the application's values.

#include <csignal>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

/// 21.5.0 inserts its procedure 79 and its vacation advance items only where no pay item is under the vacation advance
/// structure: a pay item of the customer's there.
constexpr const char* vacationAdvanceStructure =
    "insert into ESTRUTURA (CODIGOESTRUT, TIPOCONTA, DESCRESTRUT, CODIGOEVENTOESOCIAL) values ('03.07.01.01', 2, "
    "'Antecipação de Férias - eSocial 1.0', 1050)";
constexpr const char* customersPayItemUnderIt =
    "insert into EVENTO (CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, DESCREVENTO) values (4901, '03.07.01.01', 1, "
    "'Antecipação de férias do cliente')";

using CustomerCodes = CustomerObjectsFixture;
ON_BOTH_SERVERS(CustomerCodes);

struct Case {
  std::string_view before;
  std::string_view release;             ///< The release that inserts the rows.
  std::vector<std::string_view> rows;   ///< The customer's, at the release before.
  std::vector<std::string_view> named;  ///< What the stop says of them.
  /// A count that the stop leaves as the customer's rows made it, and that the release makes another.
  std::string_view kept;
  /// How the customer mends it; none to run the update that the stop gives.
  std::vector<std::string_view> mend;
};

/// The statement within "(update ...)." that the stop gives to make the customer's row the application's.
std::string updateGiven(const std::string& output) {
  const auto start = output.find("(update ");
  const auto end = output.find(").\n", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return output.substr(start + 1, end - start - 1);
}

// Each in the order of the chain, on one database: the customer's rows are planted just before the release that
// inserts its own under their codes.
TEST_P(CustomerCodes, AReleaseStopsBeforeItsFirstChangeWhereTheCustomerHoldsACodeThatItInsertsARowUnder) {
  const std::vector<Case> cases{
      // A bank that the release inserts where it finds none under its code.
      {"21.2.1",
       "21.3.0",
       {"insert into BANCO (CODIGOBANCO, NOMEBANCO, CODIGOSTR, VALORTRANSFELETRONICA) values (85, 'Banco próprio do "
        "cliente', 985, 0)"},
       {"BANCO (CODIGOBANCO = 85) is a row of the customer's", "NOMEBANCO 'Banco próprio do cliente' there",
        "CODIGOSTR 985 there, 85 in the release's"},
       "select count(*) from BANCO where NOMEBANCO = 'Coop De Credito Vale Do Itajai'",
       {}},
      // A field of an ISS layout version, which the release inserts in a step of its own after one that looked for
      // pay items of the customer's: that look keeps nothing from the field.
      {"21.4.1",
       "21.5.0",
       {vacationAdvanceStructure, customersPayItemUnderIt,
        "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
        "LANCAENTRADARETIDA) values (1, 85, 9, 3, '0', '0', '0')"},
       {"CAMPOVERSAOISS (CODIGOCAMPO = 1, CODIGOVERSAO = 85) is a row of the customer's", "TAMANHO 3 there"},
       "select ORDEM from CAMPOVERSAOISS where CODIGOCAMPO = 1 and CODIGOVERSAO = 85",
       {}},
      // A job whose object the release registers under it; the customer's own object beside it.
      {"21.8.1",
       "21.8.2",
       {"insert into JOBCADASTRO (CODIGOJOB, NOMEJOB) values (12, 'Backup semanal do cliente')",
        "insert into JOBOBJETO (CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO) values (12, 2, "
        "'TnBackupCliente', 'Cópia dos arquivos', 2)"},
       {"JOBCADASTRO (CODIGOJOB = 12) is a row of the customer's", "NOMEJOB 'Backup semanal do cliente' there"},
       "select count(*) from JOBOBJETO where CODIGOJOB = 12",
       {}},
      // A layout version and a field of the customer's under the codes of Gissonline's and GIAP's new ones.
      {"21.9.0",
       "21.9.1",
       {"insert into CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) values (2481, 'CodigoObraCliente', "
        "'Código da obra (do cliente)', 'Campo próprio', 0)",
        "insert into VERSAOISS (CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO) values (86, 7, 3, 'Versão própria do "
        "cliente')",
        "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
        "LANCAENTRADARETIDA) values (1, 86, 1, 7, '1', '1', '1')",
        "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
        "LANCAENTRADARETIDA) values (2481, 86, 2, 12, '1', '1', '1')"},
       {"VERSAOISS (CODIGOVERSAO = 86) is a row of the customer's",
        "CAMPOISS (CODIGOCAMPO = 2481) is a row of the customer's", "NOME 'CodigoObraCliente' there"},
       "select count(*) from CAMPOVERSAOISS where CODIGOVERSAO = 86 or CODIGOCAMPO = 2481",
       {"delete from CAMPOVERSAOISS where CODIGOVERSAO = 86", "delete from VERSAOISS where CODIGOVERSAO = 86",
        "delete from CAMPOISS where CODIGOCAMPO = 2481"}},
      // The occupation of the imported jobs, inserted where the release finds neither it nor their job.
      {"22.1.1",
       "22.2.0",
       {"insert into CBO (CBO, DESCRCBO, BASECALCCOTAAPR) values ('999999', 'Ocupação própria', 0)"},
       {"CBO (CBO = '999999') is a row of the customer's", "DESCRCBO 'Ocupação própria' there"},
       "select count(*) from CARGO where CBO = '999999'",
       {}},
      // The tax group that Amazonas' taxes go into, 22.6.1 adding them where the group has none under their codes.
      {"22.3.1",
       "22.4.0",
       {"insert into IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO) values ('2.23', 'Tributos municipais do "
        "cliente')"},
       {"IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO = '2.23') is a row of the customer's",
        "DESCRGRUPOIMPOSTO 'Tributos municipais do cliente' there"},
       "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'",
       {}},
      // The fiscal-operation group that Tocantins' operations go into.
      {"22.6.1",
       "22.7.0",
       {"insert into GRUOPERACAOFIS (CODIGOGRUOPERACAOFIS, DESCRGRUOPERACAOFIS, SIGLAESTADO) values (1701, 'Operações "
        "próprias de SP', 'SP')"},
       {"GRUOPERACAOFIS (CODIGOGRUOPERACAOFIS = 1701) is a row of the customer's", "SIGLAESTADO 'SP' there",
        "where CODIGOGRUOPERACAOFIS = 1701)"},
       "select count(*) from GRUOPERACAOFIS where CODIGOGRUOPERACAOFIS = 1701 and SIGLAESTADO = 'SP'",
       {"update GRUOPERACAOFIS set CODIGOGRUOPERACAOFIS = 9701 where CODIGOGRUOPERACAOFIS = 1701"}},
      // SIGCORP's layout version, with fields of the customer's under it that the release would reorder.
      {"22.12.1",
       "23.1.0",
       {"insert into VERSAOISS (CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO) values (88, 7, 5, 'Versão própria do "
        "cliente')",
        "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
        "LANCAENTRADARETIDA) values (36, 88, 5, 8, '1', '1', '1')"},
       {"VERSAOISS (CODIGOVERSAO = 88) is a row of the customer's",
        "CAMPOVERSAOISS (CODIGOCAMPO = 36, CODIGOVERSAO = 88) is a row of the customer's"},
       "select count(*) from CAMPOVERSAOISS where CODIGOVERSAO = 88 and ORDEM = 5",
       {"delete from CAMPOVERSAOISS where CODIGOVERSAO = 88", "delete from VERSAOISS where CODIGOVERSAO = 88"}},
  };
  succeeds("init", "--sample");
  for (const Case& one : cases) {
    SCOPED_TRACE(one.release);
    const std::string target = Format("--to %s --without-tables", one.release);
    succeeds("upgrade", Format("--to %s --without-tables", one.before));
    for (const std::string_view row : one.rows) execute(std::string(row));
    const std::string kept = query(std::string(one.kept));

    const std::string stop = fails("upgrade", target);
    for (const std::string_view named : one.named) EXPECT_THAT(stop, HasSubstr(std::string(named))) << ending(stop);
    EXPECT_THAT(stop, HasSubstr("Nothing was changed")) << ending(stop);
    EXPECT_EQ(release(), std::string(one.before));
    EXPECT_EQ(query(std::string(one.kept)), kept);

    if (one.mend.empty()) {
      const std::string update = updateGiven(stop);
      ASSERT_FALSE(update.empty()) << ending(stop);
      execute(update);
    }
    for (const std::string_view mend : one.mend) execute(std::string(mend));
    succeeds("upgrade", target);
    EXPECT_EQ(release(), std::string(one.release));
  }
}

// 21.5.0 and 21.10.0 look at the row under the code of their procedure and calculation type themselves before their
// first change, and name the customer's row in their own words: that stop is given once, and the check of every
// release's codes leaves those rows to it. Having changed nothing, the release is not left begun: the run after the
// mend asks the codes again, as a first run does, and a service that the customer entered meanwhile under one of
// 21.10.0's codes stops it before its first change.
TEST_P(CustomerCodes, AReleaseThatLooksAtTheRowUnderItsCodeItselfStopsOnceInItsOwnWords) {
  struct Own {
    std::string_view before;
    std::string_view release;
    std::string_view row;
    std::vector<std::string_view> words;
    std::string_view mend;
    std::string_view meanwhile;  ///< A row of the customer's under a code of the release's, entered with the mend.
    std::string_view named;      ///< What the codes check then says of it.
    std::string_view kept;       ///< The row as the customer left it, the same after the second stop.
    std::string_view mended;
  };
  const std::vector<Own> cases{
      {"21.4.1",
       "21.5.0",
       "insert into PROCEDIMENTO (CODIGOPROCED, DESCRPROCED, DETALHPROCED) values (79, 'Comissão sobre vendas "
       "(procedimento do cliente)', 'Resultado := Base * 0,05;')",
       {"PROCEDIMENTO: o procedimento de cálculo 79", "\"Comissão sobre vendas (procedimento do cliente)\""},
       "update PROCEDIMENTO set CODIGOPROCED = 9079 where CODIGOPROCED = 79",
       {},
       {},
       {},
       {}},
      {"21.9.1",
       "21.10.0",
       "insert into TIPOCALCULO (CODIGOTIPOCALC, DESCRTIPOCALC) values (5, 'Adiantamento quinzenal')",
       {"TIPOCALCULO: o tipo de cálculo 5", "\"Adiantamento quinzenal\""},
       "update TIPOCALCULO set CODIGOTIPOCALC = 6 where CODIGOTIPOCALC = 5",
       "insert into SERVICOTERC (CODIGOSERVICO, DESCRSERVICO, TIPOEVENTO) values (9070, 'Frete do cliente', 1)",
       "SERVICOTERC (CODIGOSERVICO = 9070) is a row of the customer's",
       "select DESCRSERVICO, CODIGOEVENTOESOCIAL from SERVICOTERC where CODIGOSERVICO = 9070",
       "update SERVICOTERC set CODIGOSERVICO = 9970 where CODIGOSERVICO = 9070"},
  };
  const auto times = [](const std::string& text, std::string_view part) {
    int found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
  };
  succeeds("init", "--sample");
  for (const Own& one : cases) {
    SCOPED_TRACE(one.release);
    const std::string target = Format("--to %s --without-tables", one.release);
    succeeds("upgrade", Format("--to %s --without-tables", one.before));
    execute(std::string(one.row));

    const std::string stop = fails("upgrade", target);
    EXPECT_THAT(stop, HasSubstr(Format("release %s stopped before its first change, and changed nothing", one.release)))
        << ending(stop);
    for (const std::string_view words : one.words) EXPECT_EQ(times(stop, words), 1) << words << ending(stop);
    EXPECT_THAT(stop, testing::Not(HasSubstr("is a row of the customer's"))) << ending(stop);
    EXPECT_EQ(release(), std::string(one.before));
    EXPECT_THAT(succeeds("status"), testing::Not(HasSubstr("Unfinished"))) << "nothing of the release was done";

    execute(std::string(one.mend));
    if (!one.meanwhile.empty()) {
      execute(std::string(one.meanwhile));
      const std::string kept = query(std::string(one.kept));
      const std::string again = fails("upgrade", target);
      EXPECT_THAT(again, HasSubstr(std::string(one.named))) << ending(again);
      EXPECT_THAT(again, HasSubstr("Nothing was changed")) << ending(again);
      EXPECT_EQ(query(std::string(one.kept)), kept);
      execute(std::string(one.mended));
    }
    succeeds("upgrade", target);
    EXPECT_EQ(release(), std::string(one.release));
  }
}

// Where the release looks first and inserts nothing on what it finds, a row of the customer's under its code is left
// as it is, and the release goes on: 21.5.0 inserts its procedure and the vacation advances only where no pay item of
// theirs is there, and 21.8.0 its indicator layouts only where the customer has none. A notice names the customer's
// rows that it found and the application's rows that it did not add.
TEST_P(CustomerCodes, AReleaseThatInsertsNothingOnWhatItFindsLeavesTheCustomersRowUnderItsCodeAlone) {
  struct Kept {
    std::string_view before;
    std::string_view release;
    std::vector<std::string_view> rows;
    std::vector<std::string_view> asked;  ///< What the customer's rows hold, the same after the release.
    std::string_view told;
  };
  const std::vector<Kept> cases{
      {"21.4.1",
       "21.5.0",
       {vacationAdvanceStructure, customersPayItemUnderIt,
        "insert into PROCEDIMENTO (CODIGOPROCED, DESCRPROCED, DETALHPROCED) values (79, 'Comissão sobre vendas', "
        "'Resultado := Base * 0,05;')"},
       {"select DESCRPROCED from PROCEDIMENTO where CODIGOPROCED = 79",
        "select count(*) from EVENTO where CODIGOESTRUT like '03.0%'"},
       "EVENTO: esta versão inclui linhas do aplicativo só onde não encontra nenhuma em EVENTO como a que procura, e lá "
       "estão as do cliente (CODIGOEVENTO 4901): não foram incluídas 1 linha(s) em PROCEDIMENTO."},
      {"21.7.2",
       "21.8.0",
       {"insert into LAYOUTCUSTOINDFOLHA (CODIGOLAYOUTCUSTOINDFOLHA, DESCRICAO, MASCARACLASSIFNIVEL) values (1, "
        "'Indicadores do cliente', '9.99')"},
       {"select DESCRICAO from LAYOUTCUSTOINDFOLHA where CODIGOLAYOUTCUSTOINDFOLHA = 1",
        "select count(*) from LAYOUTCUSTOINDFOLHA"},
       "LAYOUTCUSTOINDFOLHA: esta versão inclui linhas do aplicativo só onde não encontra nenhuma em "
       "LAYOUTCUSTOINDFOLHA, e lá estão as do cliente (CODIGOLAYOUTCUSTOINDFOLHA 1): não foram incluídas 94 linha(s) "
       "em CFGLAYOUTCUSTOIND, 3 linha(s) em GRUPOTIPOCONTRATO, 4 linha(s) em LAYOUTCUSTOINDFOLHA."},
  };
  succeeds("init", "--sample");
  for (const Kept& one : cases) {
    SCOPED_TRACE(one.release);
    succeeds("upgrade", Format("--to %s --without-tables", one.before));
    for (const std::string_view row : one.rows) execute(std::string(row));
    std::vector<std::string> kept;
    for (const std::string_view asked : one.asked) kept.push_back(query(std::string(asked)));

    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", one.release));
    EXPECT_THAT(output, testing::Not(HasSubstr("is a row of the customer's"))) << ending(output);
    EXPECT_THAT(output, HasSubstr(std::string(one.told))) << ending(output);
    EXPECT_EQ(release(), std::string(one.release));
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(query(std::string(one.asked[i])), kept[i]);
  }
}

// A tax group takes a state's taxes where it has none under their codes: a tax of the customer's under one of them
// stands in for the application's, and is named with the tax that was not added. Its other taxes go in beside it. On a
// first run that holds also for a tax under the application's own text: the release has added none yet.
TEST_P(CustomerCodes, ATaxOfTheCustomersUnderTheCodeOfOneThatAReleaseAddsToItsGroupIsNamed) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.3.1 --without-tables");
  execute("insert into IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO) values ('2.23', 'ICMS - AM')");
  const std::string tax =
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
      "CODIGOMOEDA) values (%d, %d, %d, '2.23', '%s', 1)";
  execute(Format(tax, 1303, 7, 5, "ISS do cliente"));
  execute(Format(tax, 1401, 3, 1, "ICMS - PARCELADO - AUTOS DE INFRACAO"));
  execute(Format(tax, 1401, 4, 1, "Parcelamento do cliente"));

  const std::string output = succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("IMPOSTO: o grupo 2.23 já tem o imposto 1303 do cliente (variação 7, \"ISS do "
                                "cliente\"), que fica no lugar do imposto 1303 da atualização"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("IMPOSTO: o grupo 2.23 já tem o imposto 1401 do cliente (variação 3, \"ICMS - "
                                "PARCELADO - AUTOS DE INFRACAO\"; variação 4, \"Parcelamento do cliente\"), que fica "
                                "no lugar do imposto 1401 da atualização"))
      << ending(output);
  EXPECT_EQ(query("select count(*) from IMPOSTO where CODIGOIMPOSTO = 1303"), "1");
  EXPECT_EQ(query("select DESCRIMPOSTO from IMPOSTO where CODIGOIMPOSTO = 1303"), "ISS do cliente");
  EXPECT_EQ(query("select count(*) from IMPOSTO where CODIGOIMPOSTO = 1401 and PERIODOAPURACAO = 1"), "2");
  EXPECT_EQ(query("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'"), "145");

  // Only the customer's taxes are named.
  const auto times = [&](std::string_view part) {
    int found = 0;
    for (auto at = output.find(part); at != std::string::npos; at = output.find(part, at + part.size())) ++found;
    return found;
  };
  EXPECT_EQ(times("já tem o imposto "), times("já tem o imposto 1303 ") + times("já tem o imposto 1401 "))
      << ending(output);
}

// A run killed after 23.1.0 inserted SIGCORP's layout and reordered its fields finds them there, no longer as the
// inserts wrote them: they are the release's own, and the run after goes on without a stop or a notice of them.
TEST_P(CustomerCodes, ARunAfterOneCutOffAtTheReleasesStepTakesTheRowsThatItInsertedForItsOwn) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.12.1 --without-tables");
  const int status = upgradeAnd("--to 23.1.0 --without-tables", "23.1.0: Criando Tabela CFGPARAMETROTARVENIBI",
                                [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(release(), "22.12.1");
  ASSERT_EQ(query("select ORDEM from CAMPOVERSAOISS where CODIGOVERSAO = 88 and CODIGOCAMPO = 36"), "1");

  const std::string next = succeeds("upgrade", "--to 23.1.0 --without-tables");
  EXPECT_THAT(next, testing::Not(HasSubstr("is a row of the customer's"))) << ending(next);
  EXPECT_THAT(next, testing::Not(HasSubstr("uma linha do aplicativo sob esse código"))) << ending(next);
  EXPECT_EQ(release(), "23.1.0");
  EXPECT_EQ(query("select count(*) from VERSAOISS where CODIGOVERSAO = 88 and CODIGOSISTEMA = 48"), "1");
}

// The checks before 21.9.1's first change find no row under the codes of its leave reasons. Another session, which
// came in after the runner's look at other sessions, writes the customer's own reason 39 meanwhile and commits it once
// the release has begun: the release's insert under that code is refused by the key, and the step stops before its
// commit, naming the row, where the release would otherwise have gone on with the customer's row for its own. Once the
// customer's row has another code, the next run writes the release's.
TEST_P(CustomerCodes, ARowThatAnotherSessionWritesUnderAReleasesCodeAfterItsChecksStopsTheStep) {
  // The session comes a release and more before 21.9.1. A busy machine may still read the runner's lines so late that
  // 21.9.1 has given its own row 39 by then: the session finds the code taken (or held, which it does not wait for),
  // and the run is made again on a database of its own. On PostgreSQL the session writes its row at 21.9.1's first
  // line, just before its commit: a row that it held open from before would be met by the release's tries before its
  // first change, which wait for its lock and stop the release naming the session.
  const char* reason =
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) values "
      "(39, 'Motivo do cliente', date '2020-01-01')";
  MetASession met;
  for (int runs = 1;; ++runs) {
    // Why the session's write was refused, where it was.
    std::string late;
    freshOverServerAt("21.8.2");
    met = upgradeMeetingASession(
        "--to 21.9.1 --without-tables", "21.8.3: ",
        [&](TnSQLConnection& link) {
          link.StartTransaction();
          try {
            if (GetParam() != TTipoCon::Firebird) link.ExecuteDirect("set local lock_timeout = '2s'");
            if (GetParam() == TTipoCon::Firebird) link.ExecuteDirect(reason);
          } catch (const std::exception& refused) {
            late = refused.what();
          }
        },
        [&](std::string_view text, pid_t, TnSQLConnection& link) {
          if (!late.empty() || !link.InTransaction() || !text.starts_with("21.9.1: ")) return;
          try {
            if (GetParam() != TTipoCon::Firebird) link.ExecuteDirect(reason);
            link.Commit();
          } catch (const std::exception& refused) {
            late = refused.what();
          }
        });
    ASSERT_TRUE(met.other);
    if (met.other->InTransaction()) met.other->RollBack();
    met.other.reset();
    if (late.empty()) break;
    ASSERT_LT(runs, 2) << "the session's row was refused twice, the last time with: " << late;
  }
  const auto& [status, output, other] = met;
  ASSERT_NE(status, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("another session wrote rows under codes that this release gives rows of its own"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO = 39) DESCRICAOMOTIVOAFASTAMENTO "
                                "'Motivo do cliente' there"))
      << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 40"), "0");

  execute("update ESOCIALMOTIVOAFASTAMENTO set CODIGOMOTIVOAFASTAMENTO = 939 where CODIGOMOTIVOAFASTAMENTO = 39");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query("select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39"),
            "Suspensão de pagamento de servidor público por não recadastramento");
  EXPECT_EQ(
      query("select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 939"),
      "Motivo do cliente");
}

// 21.9.1 is cut off by a kill before it inserts its leave reasons 39 and 40, or after. Then the customer's reason 39 is
// written, or the application's reason 39 is changed, by hand before the run again or by another session during it,
// after the run's look at the codes. A row that a run of the release inserted keeps what it was given since, with a
// notice; one of the customer's that was there as the run began is told as it begins; one that another session wrote
// during it stops the step, as on a first run, and once it has another code the release writes its own. Every other
// row ends as the same release run without a stop leaves it.
TEST_P(CustomerCodes, ARowUnderAReleasesCodeAtARunAgainAfterAKillIsToldOrStopsTheStep) {
  constexpr const char* customersRow =
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) values "
      "(39, 'Motivo do cliente', date '2020-01-01')";
  constexpr const char* applicationsRow =
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) values "
      "(39, 'Suspensão de pagamento de servidor público por não recadastramento', date '2014-01-01')";
  constexpr const char* changedRow =
      "update ESOCIALMOTIVOAFASTAMENTO set DESCRICAOMOTIVOAFASTAMENTO = 'Motivo do cliente' where "
      "CODIGOMOTIVOAFASTAMENTO = 39";
  constexpr const char* before = "21.9.1: Criando Campo TETOREMUN na Tabela EVENTOHISTORICO";
  constexpr const char* after = "21.9.1: Alterando Tipo de Dado do Campo DATAHORA";
  constexpr const char* application = "Suspensão de pagamento de servidor público por não recadastramento";
  struct Rerun {
    std::string_view name;
    std::string_view killedAt;
    std::string_view byHand;     ///< Written after the kill.
    std::string_view meanwhile;  ///< Written by another session once the run again has looked at the codes.
    std::string_view told;       ///< What the run again says; a stop where it begins "another session".
    std::string_view kept;       ///< Reason 39 after it.
  };
  const std::vector<Rerun> cases{
      {"the customer's row, written during the run again",
       before,
       {},
       customersRow,
       "another session wrote rows under codes that this release gives rows of its own while the release ran, after "
       "its checks had found none there: ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO = 39) "
       "DESCRICAOMOTIVOAFASTAMENTO 'Motivo do cliente' there",
       application},
      {"the application's values, written during the run again", before, {}, applicationsRow, {}, application},
      {"the customer's row, written by hand before the run again",
       before,
       customersRow,
       {},
       "21.9.1: ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO = 39): esta versão inclui uma linha do aplicativo "
       "sob esse código, e lá está uma com outros valores (DESCRICAOMOTIVOAFASTAMENTO 'Motivo do cliente' nela",
       "Motivo do cliente"},
      {"the release's row, changed by hand before the run again",
       after,
       changedRow,
       {},
       "21.9.1: ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO = 39): esta versão inclui uma linha do aplicativo "
       "sob esse código, e lá está uma com outros valores (DESCRICAOMOTIVOAFASTAMENTO 'Motivo do cliente' nela, "
       "'Suspensão de pagamento de servidor p... na do aplicativo), que fica como está e a versão toma por sua: é a "
       "que esta versão incluiu, alterada depois",
       "Motivo do cliente"},
      {"the release's row, changed during the run again",
       after,
       {},
       changedRow,
       "é a que esta versão incluiu, alterada depois",
       "Motivo do cliente"},
  };
  // The rows of every table but those under the codes that the cases write.
  const auto rows = [&] {
    std::vector<std::string> all = contents();
    std::erase_if(all, [](const std::string& line) {
      return line.starts_with("ESOCIALMOTIVOAFASTAMENTO row 39|") ||
             line.starts_with("ESOCIALMOTIVOAFASTAMENTO row 939|");
    });
    return all;
  };
  const auto reason = [&](int code) {
    return query(
        Format("select coalesce(max(DESCRICAOMOTIVOAFASTAMENTO), '-') from ESOCIALMOTIVOAFASTAMENTO where "
               "CODIGOMOTIVOAFASTAMENTO = %d",
               code));
  };
  freshOverServerAt("21.9.0");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  const std::vector<std::string> calm = rows();

  for (const Rerun& one : cases) {
    SCOPED_TRACE(one.name);
    untilTheSessionComesInTime([&](bool& late) {
      // A kill lands a little after its line, and on a busy machine it can land past the inserts: then it is tried
      // again on a fresh database.
      const std::string landed =
          one.killedAt == after ? "Exercício em outro órgão de servidor ou empregado público cedido" : "-";
      for (int attempt = 1;; ++attempt) {
        freshOverServerAt("21.9.0");
        const int killed =
            upgradeAnd("--to 21.9.1 --without-tables", one.killedAt, [](pid_t runner) { kill(runner, SIGKILL); });
        ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
        ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.9.1"));
        if (reason(40) == landed) break;
        ASSERT_LT(attempt, 5) << "the kill never landed before the inserts";
      }
      if (!one.byHand.empty()) execute(std::string(one.byHand));

      std::unique_ptr<TnSQLConnection> other;
      std::string output;
      const int status = upgradeWatching("--to 21.9.1 --without-tables", [&](std::string_view text, pid_t runner) {
        output += text;
        if (one.meanwhile.empty() || other || late || !text.starts_with("21.9.1: ")) return;
        // The runner prints up to a page ahead of the line at hand: a session that comes once it has begun the
        // inserts comes after the release's row is given, and its change is the customer's own, later.
        late = heldStill(runner).find("21.9.1: Inserindo registro na tabela ESOCIALMOTIVOAFASTAMENTO") !=
               std::string::npos;
        if (!late) {
          other = session();
          other->ExecuteDirect(std::string(one.meanwhile));
        }
        kill(runner, SIGCONT);
      });
      other.reset();
      if (late) return;
      const bool stops = one.told.starts_with("another session");
      if (one.told.empty()) {
        EXPECT_THAT(output, Not(HasSubstr("ESOCIALMOTIVOAFASTAMENTO ("))) << ending(output);
      } else {
        EXPECT_THAT(output, HasSubstr(std::string(one.told))) << ending(output);
      }
      if (stops) {
        ASSERT_NE(status, 0) << ending(output);
        // Cut off before the update of ESOCIALEVENTODOMESTMEI, the run again makes it before its stop.
        EXPECT_THAT(output, HasSubstr("release 21.9.1 failed")) << ending(output);
        EXPECT_EQ(release(), "21.9.0");
        EXPECT_EQ(reason(40), "-");
        execute("update ESOCIALMOTIVOAFASTAMENTO set CODIGOMOTIVOAFASTAMENTO = 939 where CODIGOMOTIVOAFASTAMENTO = 39");
        output = succeeds("upgrade", "--to 21.9.1 --without-tables");
        EXPECT_EQ(reason(939), "Motivo do cliente");
      } else {
        ASSERT_EQ(status, 0) << ending(output);
        EXPECT_THAT(output, Not(HasSubstr("another session"))) << ending(output);
        // Told once as it is given, and once among the notices at the end.
        const std::string named = "ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO = 39): ";
        int told = 0;
        for (auto at = output.find(named); at != std::string::npos; at = output.find(named, at + 1)) ++told;
        EXPECT_EQ(told, one.told.empty() ? 0 : 2) << ending(output);
      }
      EXPECT_EQ(release(), "21.9.1");
      EXPECT_EQ(reason(39), std::string(one.kept));
      EXPECT_EQ(difference(calm, rows()), "");
    });
  }
}

}  // namespace
}  // namespace tests
