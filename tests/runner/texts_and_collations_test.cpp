// A collation of the customer's that takes texts that differ for equal, or a character set short of some characters,
// stops a release only on a column that the release reads in a way that such a collation changes, or writes a text
// into that the set cannot hold. Elsewhere the release runs as it does on a database without them.

#include <algorithm>

#include "runner/runner_fixture.h"
#include "support/dump.h"

namespace tests {
namespace {

using testing::HasSubstr;

class TextsAndCollations : public Runner {
 protected:
  /// The rows of `table` on `where`, sorted.
  std::vector<std::string> rowsOf(const ScratchDatabase& where, const std::string& table) const {
    CurrentConnection connection(host::serverOf(GetParam()), where.params());
    std::vector<std::string> rows;
    for (const Registro& row : connection.Query(Format("select * from %s", table))) rows.push_back(rowText(row));
    std::ranges::sort(rows);
    return rows;
  }
};
INSTANTIATE_TEST_SUITE_P(, TextsAndCollations, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

struct TextCase {
  const char* name;
  TTipoCon server;
  const char* from;
  const char* to;
  /// What both the customer's database and the one without the fixture get first: texts that Latin-1 holds.
  std::vector<std::string> alike;
  std::vector<std::string> fixture;
  /// What the stop says; none where the release runs, and then `table` holds the rows of a run without the fixture.
  std::vector<std::string> says;
  const char* table = "";
};

const std::vector<TextCase>& textCases() {
  static const std::string caseBlind =
      "create collation SEMCAIXA (provider = icu, locale = 'und-u-ks-level1', deterministic = false)";
  static const std::vector<TextCase> cases{
      // 21.10.0 reads the pay items by the beginning of their structure code, and never by their description.
      {.name = "a case-blind description that no release reads with a pattern",
       .server = TTipoCon::PostgreSQL,
       .from = "21.9.1",
       .to = "21.10.0",
       .fixture = {caseBlind, "alter table EVENTO alter DESCREVENTO type varchar(100) collate SEMCAIXA"},
       .table = "EVENTOHISTORICO"},
      // 22.4.0 gives the internal agreement its new description by the agreement's code.
      {.name = "a case-blind description that the release only writes",
       .server = TTipoCon::PostgreSQL,
       .from = "22.3.1",
       .to = "22.4.0",
       .fixture = {caseBlind, "alter table SINDDISSIDIO alter DESCRICAO type varchar(100) collate SEMCAIXA"},
       .table = "SINDDISSIDIO"},
      // 22.8.1 tells the eSocial's own capacity codes by where a word is in them, also in a table that 21.4.1 made.
      {.name = "a case-blind code of a table that a release made, which the release searches within",
       .server = TTipoCon::PostgreSQL,
       .from = "22.8.0",
       .to = "22.8.1",
       .fixture = {caseBlind,
                   "alter table ESOCIALRET5013IDEESTABLOT alter CODLOTACAO type varchar(30) collate SEMCAIXA"},
       .says = {"the column ESOCIALRET5013IDEESTABLOT.CODLOTACAO has the customer's collation semcaixa",
                "this release reads it with a search within its texts (POSITION)"}},
      // 22.2.0 looks for its job title of imports by the title's text with the blanks taken out.
      {.name = "a case-blind text that the release searches within",
       .server = TTipoCon::PostgreSQL,
       .from = "22.1.1",
       .to = "22.2.0",
       .fixture = {caseBlind, "alter table CARGO alter DESCRCARGO type varchar(100) collate SEMCAIXA"},
       .says = {"the column CARGO.DESCRCARGO has the customer's collation semcaixa",
                "this release reads it with a search within its texts (REPLACE)",
                "(alter table CARGO alter DESCRCARGO type character varying(100) collate \"default\")"}},
      // 21.5.1 fills the kind of a new column from the council's acronym, and 21.8.3 deletes the settings of a panel,
      // each with a pattern over the column; the server refuses either midway.
      {.name = "a case-blind acronym that a column's fill reads with a pattern",
       .server = TTipoCon::PostgreSQL,
       .from = "21.5.0",
       .to = "21.5.1",
       .fixture = {caseBlind, "alter table CONSELHOPROFIS alter SIGLACONSELHO type varchar(20) collate SEMCAIXA"},
       .says = {"the column CONSELHOPROFIS.SIGLACONSELHO has the customer's collation semcaixa",
                "this release reads it with a pattern (LIKE)",
                "could not all be checked until those are mended: the server refused a question of the release's"}},
      {.name = "a case-blind name that a delete's condition reads with a pattern",
       .server = TTipoCon::PostgreSQL,
       .from = "21.8.2",
       .to = "21.8.3",
       .fixture = {caseBlind, "alter table CFGUSUARIO alter NOMEOBJETO type varchar(100) collate SEMCAIXA"},
       .says = {"the column CFGUSUARIO.NOMEOBJETO has the customer's collation semcaixa",
                "this release reads it with a pattern (LIKE)"}},
      // 21.7.0 gives job 8 its name and its object their description, by comparing the texts that they hold, on
      // Firebird alone: on PostgreSQL the job is none of the application's.
      {.name = "a case-blind job name that the release compares on another server alone",
       .server = TTipoCon::PostgreSQL,
       .from = "21.6.2",
       .to = "21.7.0",
       .fixture = {caseBlind, "alter table JOBCADASTRO alter NOMEJOB type varchar(100) collate SEMCAIXA",
                   "alter table JOBOBJETO alter DESCRICAOOBJETO type varchar(255) collate SEMCAIXA"},
       .table = "JOBCADASTRO"},
      // On Firebird it writes that name, whose letters a Cyrillic set lacks.
      {.name = "a Cyrillic job name that the release writes a name of its own into",
       .server = TTipoCon::Firebird,
       .from = "21.6.2",
       .to = "21.7.0",
       .alike = {"update JOBCADASTRO set NOMEJOB = 'Job ' || CODIGOJOB"},
       .fixture = {"create domain DTEXTOCIRILICO varchar(100) character set WIN1251",
                   "alter table JOBCADASTRO alter NOMEJOB type DTEXTOCIRILICO"},
       .says = {"the column JOBCADASTRO.NOMEJOB is in WIN1251, the customer's domain DTEXTOCIRILICO, which cannot hold",
                "'Importação de Cotações'"}},
      // 21.9.1 writes the reasons of leave, whose accents Latin-1 holds.
      {.name = "a Latin-1 column whose release texts fit",
       .server = TTipoCon::Firebird,
       .from = "21.9.0",
       .to = "21.9.1",
       .alike = {"update ESOCIALMOTIVOAFASTAMENTO set DESCRICAOMOTIVOAFASTAMENTO = replace(replace(replace("
                 "DESCRICAOMOTIVOAFASTAMENTO, '–', '-'), '“', '\"'), '”', '\"')"},
       .fixture = {"create domain DTEXTOLATIN varchar(1000) character set ISO8859_1",
                   "alter table ESOCIALMOTIVOAFASTAMENTO alter DESCRICAOMOTIVOAFASTAMENTO type DTEXTOLATIN"},
       .table = "ESOCIALMOTIVOAFASTAMENTO"},
      // 22.4.2 writes operations of Minas Gerais whose texts hold an en dash.
      {.name = "a Latin-1 column that the release writes a dash into",
       .server = TTipoCon::Firebird,
       .from = "22.4.1",
       .to = "22.4.2",
       .alike = {"update OPERACAOFIS set DESCROPERACAOFIS = replace(replace(replace(DESCROPERACAOFIS, '–', '-'), "
                 "'“', '\"'), '”', '\"')"},
       .fixture = {"create domain DTEXTOLATIN varchar(1000) character set ISO8859_1",
                   "alter table OPERACAOFIS alter DESCROPERACAOFIS type DTEXTOLATIN"},
       .says = {"the column OPERACAOFIS.DESCROPERACAOFIS is in ISO8859_1, the customer's domain DTEXTOLATIN, which "
                "cannot hold –, and this release writes it there ('Estorno de débito, Apuração 4",
                "in the row it inserts under CODIGOOPERACAOFIS = 28456",
                "alter table OPERACAOFIS alter DESCROPERACAOFIS type DESCROPERACAOFIS_UTF8"}},
  };
  return cases;
}

TEST_P(TextsAndCollations, StopOnlyWhereTheReleaseReadsOrWritesTheColumn) {
  for (const TextCase& text : textCases()) {
    if (text.server != GetParam()) continue;
    SCOPED_TRACE(text.name);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", Format("--to %s --without-tables", text.from));
    for (const std::string& sql : text.alike) execute(sql);
    try {
      for (const std::string& sql : text.fixture) execute(sql);
    } catch (const EDatabaseError& error) {
      // A Firebird server without its international modules has no character set but those built in.
      if (std::string_view(error.what()).find("is not installed") == std::string_view::npos) throw;
      std::cout << "[  SKIPPED ] " << text.name << ": " << error.what() << '\n';
      continue;
    }
    if (!text.says.empty()) {
      const auto before = contents();
      const std::string refusal = fails("upgrade", Format("--to %s --without-tables", text.to));
      EXPECT_THAT(refusal, HasSubstr(Format("release %s stopped before its first change", text.to)));
      for (const std::string& said : text.says) EXPECT_THAT(refusal, HasSubstr(said));
      EXPECT_EQ(difference(before, contents()), "");
      EXPECT_EQ(release(), text.from);
      continue;
    }
    succeeds("upgrade", Format("--to %s --without-tables", text.to));
    EXPECT_EQ(release(), text.to);
    // The same upgrade on a database without the customer's collation or character set.
    const auto customers = std::move(database);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", Format("--to %s --without-tables", text.from));
    for (const std::string& sql : text.alike) execute(sql);
    succeeds("upgrade", Format("--to %s --without-tables", text.to));
    const std::vector<std::string> calm = rowsOf(*database, text.table);
    EXPECT_FALSE(calm.empty());
    EXPECT_EQ(difference(calm, rowsOf(*customers, text.table)), "");
  }
}

}  // namespace
}  // namespace tests
