/*
 * Runs one release's plug-in on a database prepared for it and gathers the notices it gives. The
 * release comes from the name of the running suite, so one set of helpers serves each suite named
 * in that way. The helpers that run the plug-in go through upgrade(), which adds to `notices`;
 * these pile up over several runs until something clears them.
 */
#include "support/release_test.h"

#include "host/fiscal_operations.h"
#include "platform/notices.h"
#include "support/chain.h"

namespace tests {
namespace {

// Cuts the name through its first underscore and turns the others into dots: "Release_21_3_0"
// gives "21.3.0". In a name without an underscore, npos + 1 wraps to 0 and the whole name is kept.
const host::Plugin& pluginOfSuite() {
  const std::string suite = testing::UnitTest::GetInstance()->current_test_suite()->name();
  return pluginOf(StringReplace(suite.substr(suite.find('_') + 1), "_", "."));
}

}  // namespace

// What the releases before gave while the database was made is not the release's.
void ReleaseTest::SetUp() {
  use(databaseBefore(GetParam(), Sample::With, pluginOfSuite()));
  host::notices::take();
}

void ReleaseTest::startWithoutSample() {
  use(databaseBefore(GetParam(), Sample::Without, pluginOfSuite()));
  host::notices::take();
}

void ReleaseTest::upgrade() {
  // The destructor gathers the notices, so they reach the test also when convert() raises, as it
  // may when upgradeUntil() cuts the connection under it.
  struct Gather {
    std::vector<std::string>& notices;
    ~Gather() {
      const std::vector<std::string> given = host::notices::take();
      notices.insert(notices.end(), given.begin(), given.end());
    }
  } gather{notices};
  convert(pluginOfSuite(), dm);
}

void ReleaseTest::upgradeUntil(std::string_view fragment) {
  // The host's own notes of what it is about to do quote the statements, but are not them.
  const bool reached = cutOff([&] { upgrade(); },
                              [&](std::string_view sql) {
                                // The fragment matches in any case, but the prefix of the host's
                                // notes only as spelled here, at the very start of the statement.
                                return !sql.starts_with("insert into DBMIG_") &&
                                       UpperCase(sql).find(UpperCase(fragment)) != std::string::npos;
                              });
  if (!reached) ADD_FAILURE() << "no statement contains " << fragment;
}

std::vector<std::string> ReleaseTest::upgradeUntilNotice() {
  std::vector<std::string> statements;
  bool told = false;
  TnSQLConnection& connection = nDMConexao.Conexao();
  // Puts the earlier handler back and drops the notice handler on every way out, an exception
  // included: both lambdas below refer to locals of this method, which are gone once it returns.
  struct Watch {
    TnSQLConnection& connection;
    std::function<void(std::string_view)> previous;
    ~Watch() {
      connection.OnStatement = previous;
      host::notices::onNotice({});
    }
  } watch{connection, connection.OnStatement};
  connection.OnStatement = [&](std::string_view sql) {
    // The first notice ends the list, not the run: the plug-in goes on to its end, and later
    // statements reach only the handler that was there before.
    if (!told) statements.emplace_back(sql);
    if (watch.previous) watch.previous(sql);
  };
  host::notices::onNotice([&](std::string_view) { told = true; });
  upgrade();
  return statements;
}

void ReleaseTest::expectOperationWordings(std::span<const OperationWording> operations) {
  constexpr std::string_view own = "Descrição nossa, da empresa";
  const auto text = [](std::int64_t code) {
    return row(FormatSQL("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %s", code));
  };
  // Works whether or not the database already has the operation, so that a caller may name codes
  // from the sample and codes that it lacks.
  const auto give = [&](std::int64_t code, std::string_view description) {
    if (count("OPERACAOFIS", FormatSQL("CODIGOOPERACAOFIS = %s", code)) == 0) {
      CriarOperacaoFis(dm, code, description, 16);
    } else {
      execute(
          FormatSQL("update OPERACAOFIS set DESCROPERACAOFIS = %s where CODIGOOPERACAOFIS = %s", description, code));
    }
  };
  // Notices about OPERACAOFISAJUSTE begin with OPERACAOFIS too, and are left out by name: they say
  // nothing of a description.
  const auto namesOperation = [](std::int64_t code) {
    return Contains(AllOf(testing::StartsWith("OPERACAOFIS"), testing::Not(testing::StartsWith("OPERACAOFISAJUSTE")),
                          HasSubstr(std::to_string(code))));
  };

  for (const auto& [code, wording, shipped] : operations) give(code, shipped);
  // Without this, notices from an earlier run would count against the run that has to stay silent.
  notices.clear();
  upgrade();
  for (const auto& [code, wording, shipped] : operations) {
    EXPECT_EQ(text(code), wording) << code;
    EXPECT_THAT(notices, testing::Not(namesOperation(code))) << code;
  }

  for (const auto& [code, wording, shipped] : operations) give(code, own);
  notices.clear();
  upgrade();
  // The number must be exact: for three operations the notice has to begin with
  // "OPERACAOFIS.DESCROPERACAOFIS: 3 código(s)", so a text replaced in some further operation
  // would change the count and fail the test.
  const std::string replaced = Format(
      "OPERACAOFIS.DESCROPERACAOFIS: %d código(s) receberam o texto oficial em lugar "
      "do que tinham: ",
      static_cast<int>(operations.size()));
  for (const auto& [code, wording, shipped] : operations) {
    EXPECT_EQ(text(code), wording) << code;
    EXPECT_THAT(notices, Contains(AllOf(testing::StartsWith(replaced),
                                        HasSubstr(std::to_string(code) + " (era \"" + std::string(own) + "\")"))))
        << code;
  }
}

void ReleaseTest::expectCustomersOperationsKeptWithoutLines(std::span<const CustomersOperation> operations) {
  const auto ofOperation = [](std::int64_t code) { return FormatSQL("CODIGOOPERACAOFIS = %s", code); };
  for (const auto& [code, group] : operations) {
    insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
           {{code, "Minha operação", group}});
  }

  upgrade();
  // The second run meets the operations again after the first has passed over them, and must leave
  // them alone too. Notices of both runs are in the list by then, and one from either is enough.
  upgrade();

  for (const auto& [code, group] : operations) {
    EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where " + ofOperation(code)), "Minha operação") << code;
    EXPECT_EQ(count("OPERACAOFISAJUSTE", ofOperation(code)), 0) << code;
    EXPECT_THAT(notices, Contains(HasSubstr(Format("OPERACAOFIS: a operação fiscal %d já existia", code)))) << code;
  }
}

}  // namespace tests
