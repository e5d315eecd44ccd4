// A customer's database met by a reader who did not build what it meets, holding rows that the sample does not: the
// customer's own reasons of the eSocial with days that a release moves, a text at the edge of what a release carries
// whole, rows of the customer's that a release looks for by their text. Each release leaves the customer's rows as
// they were, or tells each that it changed with its key and what it held, or stops before its first change naming
// the rows.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials21 : public CustomersTriggersFixture {
 protected:
  /// The lines of `output` that hold `words`.
  static std::vector<std::string> linesWith(const std::string& output, const std::string& words) {
    std::vector<std::string> found;
    for (const std::string& line : Split(output, '\n')) {
      if (line.find(words) != std::string::npos) found.push_back(line);
    }
    return found;
  }

  /// Whether one of the lines of `output` that hold `table` holds each of `words` too.
  static bool toldTogether(const std::string& output, const std::string& table, const std::vector<std::string>& words) {
    for (const std::string& line : linesWith(output, table)) {
      if (std::ranges::all_of(words, [&](const std::string& each) { return line.find(each) != std::string::npos; }))
        return true;
    }
    return false;
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials21);

// The simplified layout of the eSocial started on 2021-05-17 and not on the 10th, as announced: 21.5.0 moves every
// reason of dismissal or leave that starts on the 10th to the 17th, and every one that ends on the 9th to the 16th,
// whoever made it. The customer's own reasons 90 and 91, one ended on the 9th and one started on the 10th, and
// leave 90 ended on the 9th, get those days as the release's do.
// Each is told with the day that it had.
TEST_P(CustomerDatabaseTrials21, ACustomersReasonsDaysThatTheDelayedLayoutMovesAreTold) {
  startAt("21.4.1");
  execute(
      "insert into ESOCIALMOTIVODESLIG (CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG, DATAINICIO, DATATERMINO) values "
      "(90, 'Motivo do escritório encerrado', date '2020-01-01', date '2021-05-09')");
  execute(
      "insert into ESOCIALMOTIVODESLIG (CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG, DATAINICIO, DATATERMINO) values "
      "(91, 'Motivo do escritório novo', date '2021-05-10', date '2021-12-31')");
  execute(
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO, "
      "DATATERMINO) values (90, 'Afastamento do escritório', date '2019-01-01', date '2021-05-09')");
  const std::string output = succeeds("upgrade", "--to 21.5.0 --without-tables");
  const auto days = [&](const char* table, const char* key) {
    return rows(Format("select %s, DATAINICIO, DATATERMINO from %s where %0:s >= 90 order by 1", key, table));
  };
  const std::vector<std::string> dismissals = days("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG");
  const std::vector<std::string> leaves = days("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO");
  // Kept as the customer had them, or told with the days they had.
  if (dismissals != std::vector<std::string>{"90|2020-01-01|2021-05-09", "91|2021-05-10|2021-12-31"}) {
    EXPECT_TRUE(toldTogether(output, "ESOCIALMOTIVODESLIG", {"90", "2021-05-09"})) << ending(output);
    EXPECT_TRUE(toldTogether(output, "ESOCIALMOTIVODESLIG", {"91", "2021-05-10"})) << ending(output);
  }
  if (leaves != std::vector<std::string>{"90|2019-01-01|2021-05-09"}) {
    EXPECT_TRUE(toldTogether(output, "ESOCIALMOTIVOAFASTAMENTO", {"90", "2021-05-09"})) << ending(output);
  }
}

// 21.9.1 carries the customer's situations of CATSITGERADORADOENCA into CATSITGERADORA, whose DESCRICAO holds 200
// characters: a longer description is cut there, told, and kept whole in APLICACAO. Situation 9001's description is
// 200 characters and two blanks after them, as a form of fixed width writes it.
// (On Firebird it once went through telling "a descrição da(s) situação(ões) geradora(s) 9001 de
// CATSITGERADORADOENCA tem mais de 200 caracteres; DESCRICAO ficou com os primeiros 200 e a descrição inteira foi
// guardada em APLICACAO", where APLICACAO of 9001 was NULL: the copy kept the whole text only where it differed from
// its first 200 characters, and Firebird compares texts as if padded with blanks.)
TEST_P(CustomerDatabaseTrials21, ADescriptionToldAsKeptWholeIsKeptWhole) {
  startAt("21.9.0");
  const std::string words = "Exposição a ruído contínuo acima do limite de tolerância, medido no posto de trabalho ";
  std::string description = words + words;
  while (CharLength(description) < 200) description += '.';
  description += "  ";
  execute(Format(
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, '%s', date "
      "'2019-03-01', date '2020-12-31')",
      description));
  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  const std::vector<std::string> carried =
      rows("select char_length(DESCRICAO), APLICACAO from CATSITGERADORA where CODIGOSITUACAO = 9001");
  if (toldTogether(output, "CATSITGERADORA: a descrição", {"9001", "guardada em APLICACAO"})) {
    EXPECT_EQ(carried, std::vector<std::string>{"200|" + description}) << ending(output);
  }
}

// 22.2.0 gives the importing of the eSocial a job title and a work schedule described "IMPORTAÇÃO", unless the
// customer holds one of that text already, in any case, with or without its accents. The customer's own are described
// "Importação", as a user types it: the release finds them, under either setting of PostgreSQL's reading of
// characters too (upper() of a small "ç" under LC_CTYPE C), and adds none beside them.
TEST_P(CustomerDatabaseTrials21, AnImportsJobTitleAndScheduleOfTheCustomersAreFoundWrittenInSmallLetters) {
  startAt("22.1.1");
  execute("insert into CBO (CBO, DESCRCBO, BASECALCCOTAAPR) values ('411010', 'Assistente administrativo', 1)");
  execute(
      "insert into CARGO (CODIGOCARGO, DATAINICIAL, CBO, DESCRCARGO) values (7, date '2015-01-01', 411010, "
      "'Importação')");
  execute("update ESCALA set DESCRESCALA = 'Importação' where CODIGOESCALA = (select min(CODIGOESCALA) from ESCALA)");
  const std::string output = succeeds("upgrade", "--to 22.2.0 --without-tables");
  for (const auto& [table, column] : {std::pair{"CARGO", "DESCRCARGO"}, std::pair{"ESCALA", "DESCRESCALA"}}) {
    EXPECT_EQ(rows(Format("select %s from %s where %0:s in ('Importação', 'IMPORTAÇÃO') order by 1", column, table)),
              std::vector<std::string>{"Importação"})
        << table << "\n"
        << ending(output);
  }
}

}  // namespace
}  // namespace tests
