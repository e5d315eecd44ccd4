/*
 * Runs the whole chain of release conversions on a recording connection, for Oracle and for SQL
 * Server, and checks the statements that come out. One run per server is made on first use and
 * kept for the later tests, filed by release. The tests then search it for steps that belong to
 * one server and for syntax that a server lacks.
 */
#include "support/chain.h"

#include <gmock/gmock.h>

#include <map>
#include <regex>

#include "dialects/recording_connection.h"
#include "host/text.h"

namespace tests {
namespace {

using enum TTipoCon;
using SentByRelease = std::map<std::string, host::Statements>;

// The answers are prepared before anything runs, because conversions query the connection as they
// go. One TnDMConvBase serves all the plugins, in the order plugins() gives them. The log is taken
// after the baseline and after each plugin, so that a statement is filed under the release that
// sent it.
SentByRelease upgrade(TTipoCon kind) {
  RecordingConnection connection(kind);
  connection.answer("tabfld.DATA_TYPE = 'CHAR'", {"TAB_KEY", "FLD_KEY", "TAM"}, {{"ESTADO", "SIGLAESTADO", 2}});
  connection.answer(
      "object_id('DAVOCONFIGURACAO') and lower(e.type_desc) = 'delete'", {"NAME", "SOURCE"},
      {{"DAVOCONFIGURACAOBD", "CREATE TRIGGER DAVOCONFIGURACAOBD ON DAVOCONFIGURACAO AFTER DELETE AS RETURN"}});
  // The model holds no rows; the state taxes are written in the sample's currency.
  connection.answer("FROM MOEDA WHERE trim(upper(NOMEMOEDA)) in ('REAL')", {"CODIGOMOEDA", "NOMEMOEDA"}, {{1, "REAL"}});
  // The fragment stops inside the list of names, so it matches whatever follows 'REAL'.
  connection.answer("FROM MOEDA WHERE CODIGOMOEDA = 0 OR trim(upper(NOMEMOEDA)) in ('REAL'", {"CODIGOMOEDA"}, {{1}});

  host::baseline::install(Sample::With);
  SentByRelease sent{{host::baseline::release, connection.takeSent()}};
  TnDMConvBase dm;
  for (const host::Plugin& plugin : plugins()) {
    convert(plugin, dm);
    sent[host::releaseText(plugin.release())] = connection.takeSent();
  }
  return sent;
}

/// Raises when a release does not come to its end.
const SentByRelease& sentTo(TTipoCon kind) {
  static std::map<TTipoCon, SentByRelease> all;
  // The entry is made after upgrade returns, so a run that raises leaves nothing behind and the
  // next test tries again.
  if (!all.contains(kind)) all.emplace(kind, upgrade(kind));
  return all.at(kind);
}

bool sends(TTipoCon kind, const std::string& release, std::string_view fragment) {
  // at() throws for a release that is not in the chain, so a mistyped one fails the test instead
  // of passing as "not sent".
  return std::ranges::any_of(sentTo(kind).at(release),
                             [&](const std::string& sql) { return sql.find(fragment) != std::string::npos; });
}

void expectNever(TTipoCon kind, const char* start, const std::vector<const char*>& fragments) {
  const std::regex badStart(start);
  for (const auto& [release, statements] : sentTo(kind)) {
    for (const std::string& sql : statements) {
      const std::string skeleton = skeletonOf(sql);
      // match_continuous ties the pattern to the first character, so it describes how a statement
      // begins; the fragments below are plain text, sought anywhere in the skeleton.
      EXPECT_FALSE(std::regex_search(skeleton, badStart, std::regex_constants::match_continuous))
          << release << ": " << sql;
      for (const char* fragment : fragments) EXPECT_THAT(skeleton, Not(testing::HasSubstr(fragment))) << release;
    }
  }
}

TEST(RecordedChain, StepsOfOneServerReachThatServerAlone) {
  const struct {
    TTipoCon kind;
    const char* release;
    const char* fragment;
  } cases[]{
      {SQLServer, "21.3.2", "CREATE TRIGGER JOBCONFIGURACAOBI ON JOBCONFIGURACAO INSTEAD OF INSERT"},
      {SQLServer, "21.4.0", "alter table INSSCOMP alter column CODIGOINSSCOMP bigint not null"},
      {SQLServer, "21.7.0", "N'Importação de Cotações');"},
      {SQLServer, "22.5.1", "ON DAVOCONFIGURACAO AFTER DELETE as set nocount on;"},
      {SQLServer, "22.6.0", "DATEADD(MONTH, 1, t_t.COMPET)"},
      {SQLServer, "22.11.0", "DROP TABLE [dbo].[country]"},
      {Oracle, "21.3.2", "NEXTVAL INTO :NEW.CODIGOJOBCFG FROM DUAL"},
      {Oracle, "21.10.0", "create unique index UNQCODIGOMUNICIPIO on MUNICIPIO"},
      {Oracle, "22.6.0", "LAST_DAY(t_t.COMPET)"},
      {Oracle, "22.6.0", "drop constraint FKPRODUTOMVAUFORIGEM"},
      {Oracle, "22.6.0", "ALTER TABLE ESTADO MODIFY SIGLAESTADO VARCHAR2(2)"},
      {Oracle, "22.6.0", "add constraint FKPRODUTOMVAUFORIGEM"},
  };
  for (const auto& [kind, release, fragment] : cases) {
    EXPECT_TRUE(sends(kind, release, fragment)) << release << ": " << fragment;
    EXPECT_FALSE(sends(kind == Oracle ? SQLServer : Oracle, release, fragment)) << release << ": " << fragment;
  }
}

TEST(RecordedChain, SQLServerGetsNoSyntaxThatItLacks) {
  // The pattern catches an UPDATE or DELETE with something other than SET or WHERE after the
  // table, such as an alias, and a MERGE without its closing semicolon. "UPDATE T X SET" is
  // caught, "UPDATE T SET" is not.
  expectNever(SQLServer, R"(UPDATE \w+ (?!SET\b)|DELETE FROM \w+ (?!WHERE\b)|MERGE (?!.*;$))",
              {"||", "CURRENT_DATE", "EXTRACT(", "POSITION(", "FETCH FIRST", " DATE ''", "(DATE ''", "{"});
}

TEST(RecordedChain, OracleGetsNoSyntaxThatItLacks) {
  // Here the semicolon is what must not be there, at the end of a query or a data change. A SELECT
  // also needs a FROM: "SELECT 1" is caught, "SELECT 1 FROM DUAL" is not.
  expectNever(Oracle, R"((SELECT|INSERT|UPDATE|DELETE|MERGE) (?=.*;$)|SELECT (?!.* FROM ))",
              {"AS BIGINT", "SUBSTRING(", "DATEADD(", "POSITION(", "NEXT VALUE FOR", " NEW.", "(NEW.", "{"});
}

}  // namespace
}  // namespace tests
