/*
 * Checks the small value helpers that other code builds on: text formatting, case folding and
 * cutting, release numbers, dates, escape functions and database addresses. The tests share no
 * state, and each pairs inputs with exact results or with an expected exception.
 */
#include "data/escapes.h"
#include "runner/address.h"
#include "servers/server.h"
#include "support/database_test.h"

namespace tests {
namespace {

TEST(Format, FillsInOrderOrByIndexAndNeverRescansAValue) {
  EXPECT_EQ(Format("%s %S %d %D 100%%", "%s", "b", 3, 74683.0), "%s b 3 74683 100%");
  // An index also moves the place from which plain markers go on: %0:s takes "a", so the %s after
  // it takes "b".
  EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
  for (const char* bad : {"%s %s", "%x", "50%", "%d"}) EXPECT_THROW(Format(bad, "a"), Exception) << bad;
}

TEST(Text, FoldsAccentsAndNothingElse) {
  // In Unicode ÷ and × lie 32 apart, just as é and É do, so folding by a plain offset would turn
  // one into the other.
  EXPECT_EQ(UpperCase("importação ÷ nº 1 [é]"), "IMPORTAÇÃO ÷ Nº 1 [É]");
  EXPECT_EQ(LowerCase("IMPORTAÇÃO × @"), "importação × @");
}

TEST(Text, IsCutAtWholeCharacters) {
  EXPECT_EQ(LeftChars("Operação", 6), "Operaç");
  EXPECT_EQ(LeftChars("Operação", 5), "Opera");
  EXPECT_EQ(LeftChars("ção", 9), "ção");
  EXPECT_EQ(LeftChars("ção", 0), "");
}

TEST(Text, ReleasesPackInOrder) {
  EXPECT_LT(VerStrToLongWord("21.9.1.0", 4), VerStrToLongWord("21.10.0.0", 4));
  // 256 does not fit in a byte, and a release with three parts is refused where four are asked
  // for.
  for (const char* bad : {"21.3.0", "21.256.0.0", "21.x.0.0"}) EXPECT_THROW(VerStrToLongWord(bad, 4), Exception) << bad;
}

TEST(Dates, AreWrittenDayFirstAndReadBackOrTheIsoWay) {
  for (const TDate date : {TDate(2021y / 2 / 1), TDate(1y / 1 / 1), TDate(9999y / 12 / 31)})
    EXPECT_EQ(ConvertStrToDate(DateToStr(date)), date) << DateToStr(date);
  EXPECT_EQ(DateToStr(1y / 1 / 1), "01/01/0001");
  EXPECT_EQ(ConvertStrToDate("01/02/2021"), 2021y / 2 / 1);
  EXPECT_EQ(ConvertStrToDate("2021-02-01"), 2021y / 2 / 1);
  // 257 cut to eight bits is 1, so a narrowed month would pass as January.
  for (const char* bad : {"", "30/02/2021", "01/02/21", "1/257/2021"})
    EXPECT_THROW(ConvertStrToDate(bad), Exception) << bad;
}

TEST(Escapes, AMalformedOrUnknownFunctionRaises) {
  for (const char* bad : {"{UCASE(A)", "{UCASE}", "{UCASE(A, B)}", "{SOUNDEX(A)}", "{EXTRACT(WEEK, A)}"}) {
    EXPECT_THROW(host::translateEscapes(bad, *host::serverOf(TTipoCon::Firebird).dialect), Exception) << bad;
  }
}

TEST(Address, IsTakenApart) {
  const auto parts = [](const char* text) {
    const auto [kind, params] = host::parseAddress(text);
    return Format("%d|%s|%s|%d|%s", static_cast<int>(kind), params.user, params.host, params.port, params.database);
  };
  EXPECT_EQ(parts("livros/a:b.fdb"), "0|||0|livros/a:b.fdb");
  // A path of several parts keeps its leading slash, while a lone name, as in the next case, loses
  // it.
  EXPECT_EQ(parts("firebird://ana@srv:3051/var/db/livros.fdb"), "0|ana|srv|3051|/var/db/livros.fdb");
  EXPECT_EQ(parts("firebird://ana@srv/livros"), "0|ana|srv|0|livros");
  EXPECT_EQ(parts("mssql://ana@Livros"), "2|ana||0|Livros");
  EXPECT_EQ(parts("postgresql://ana@srv/livros"), "3|ana|srv|0|livros");
}

}  // namespace
}  // namespace tests
