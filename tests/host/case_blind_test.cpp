#include "servers/server.h"
#include "support/chain.h"
#include "support/database_test.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

// A PostgreSQL database folds case by its LC_CTYPE unless told otherwise, and C, a common default, folds only ASCII.
// Firebird folds every letter of a UTF-8 text, and ignores trailing blanks when it compares. The same rows must give
// the same answers on every server and in every locale.
class CaseBlind : public DatabaseTest {
 protected:
  /// The default is C.UTF-8.
  std::vector<std::string> locales() const {
    if (onFirebird()) return {""};
    return {"", "C"};
  }
};
ON_BOTH_SERVERS(CaseBlind);

TEST_P(CaseBlind, EscapesFoldEveryLetterAndIgnoreTrailingBlanks) {
  for (const std::string& locale : locales()) {
    SCOPED_TRACE("locale " + locale);
    use(std::make_unique<ScratchDatabase>(GetParam(), nullptr, locale));
    execute("create table TEXTO (ID integer not null primary key, V varchar(40), C char(12), L " +
            nDMConexao.Conexao().Dialect().typeName(Clob) + ")");
    insert("TEXTO", "ID, V, C, L",
           {{1, "Contribuição Sindical", "Ñandu Ü", "ação"},
            {2, "GPS ", "gps", "Ação  "},
            {3, " importação  ", Null, Null},
            {4, "   ", " ", Null}});

    EXPECT_EQ(
        rows("select ID, {UCASE(V)}, {UCASE(C)}, {LCASE(L)} from TEXTO order by ID"),
        (Rows{"1|CONTRIBUIÇÃO SINDICAL|ÑANDU Ü|ação", "2|GPS|GPS|ação", "3| IMPORTAÇÃO|NULL|NULL", "4| | |NULL"}));
    const std::vector<std::pair<const char*, Rows>> conditions{
        {"{UCASE(V)} = 'CONTRIBUIÇÃO SINDICAL'", {"1"}},
        {"{UCASE(V)} = 'GPS'", {"2"}},
        {"{UCASE(V)} = {UCASE(C)}", {"2", "4"}},
        {"{LCASE(V)} like '%ção'", {"3"}},
        {"{LOCATE('IMPORTAÇÃO', {UCASE(V)})} = 2", {"3"}},
        {"{REPLACE(REPLACE({UCASE(V)},'Ç','C'),'Ã','A')} = ' IMPORTACAO'", {"3"}},
        {"{UCASE(L)} = 'AÇÃO'", {"1", "2"}},
        {"{UCASE(C)} = 'ÑANDU Ü'", {"1"}},
    };
    for (const auto& [condition, ids] : conditions) {
      EXPECT_EQ(rows(Format("select ID from TEXTO where %s order by ID", condition)), ids) << condition;
    }

    // Stored, a text of blanks stays one: the empty text stands for null.
    execute("update TEXTO set V = {UCASE(V)}, L = {LCASE(L)}");
    EXPECT_EQ(
        rows("select ID, V, char_length(V), L, char_length({UCASE(C)}) from TEXTO order by ID"),
        (Rows{"1|CONTRIBUIÇÃO SINDICAL|21|ação|7", "2|GPS|3|ação|3", "3| IMPORTAÇÃO|11|NULL|NULL", "4| |1|NULL|1"}));
  }
}

TEST_P(CaseBlind, TheAutomaticCalculationKnowsEachGuideBySpellingAndNotByServer) {
  for (const std::string& locale : locales()) {
    SCOPED_TRACE("locale " + locale);
    use(databaseBefore(GetParam(), Sample::Without, pluginOf("21.10.0"), locale));
    int stage = 0;
    for (const char* guide : {"Contribuição Sindical", "CONTRIBUIÇÃO SINDICAL ", "GPS ", "fgts", "Dae  "}) {
      insert("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, NOMERELATORIO, GUIA",
             {{901, 1, 1, 2021y / 5 / 1, ++stage, "Relatório", guide}});
    }

    convert(pluginOf("21.10.0"), dm);

    EXPECT_EQ(rows("select TIPOGUIA from CALCAUTOARQEDOC where CODIGOCONFIG = 901 order by ETAPA"),
              (Rows{"4", "4", "1", "3", "5"}));
  }
}

TEST_P(CaseBlind, TheImportJobAndScheduleAreNotAddedBesideTheCustomersOwn) {
  for (const std::string& locale : locales()) {
    SCOPED_TRACE("locale " + locale);
    use(databaseBefore(GetParam(), Sample::Without, pluginOf("22.2.0"), locale));
    insert("CARGO", "CODIGOCARGO, DESCRCARGO", {{901, "importação"}});
    insert("ESCALA", "CODIGOESCALA, DESCRESCALA", {{901, "Importação "}});

    convert(pluginOf("22.2.0"), dm);

    EXPECT_EQ(rows("select DESCRCARGO from CARGO where CODIGOCARGO >= 901"), Rows{"importação"});
    EXPECT_EQ(rows("select DESCRESCALA from ESCALA where CODIGOESCALA >= 901"), Rows{"Importação "});
  }
}

TEST_P(CaseBlind, ADatabaseThatCannotFoldAccentsIsRefusedBeforeAnyChange) {
  if (!onPostgreSQL()) return;
  // A database in SQL_ASCII takes the bytes as they come and has no letters beyond ASCII to fold; one in LATIN2 has
  // no 'ã' at all. The refusal names the encoding, and the one that serves.
  const PostgreSQLServer& server = PostgreSQLServer::instance();
  for (const char* encoding : {"SQL_ASCII", "LATIN2"}) {
    SCOPED_TRACE(encoding);
    server.administer(Format("create database BYTES template template0 encoding '%s' locale 'C'", encoding));
    const std::string refusal =
        failureOf([&] { host::serverOf(TTipoCon::PostgreSQL).connect(server.params("bytes")); });
    server.administer("drop database BYTES");

    EXPECT_THAT(refusal, AllOf(HasSubstr(Format("in %s, cannot turn accented letters into capitals", encoding)),
                               HasSubstr("a database in UTF8")));
  }
}

}  // namespace
}  // namespace tests
