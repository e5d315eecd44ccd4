// A moment with a time zone is read as the moment that the session's clock shows, as a moment without one is: the
// same value, which the server takes back as the same moment.

#include <string>
#include <vector>

#include "host/query.h"
#include "support/database_test.h"

namespace tests {
namespace {

class ZonedMoments : public DatabaseTest {};

ON_BOTH_SERVERS(ZonedMoments);

TEST_P(ZonedMoments, AreReadOnTheSessionsClockAndWrittenBackAsTheSameMoment) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  // Brasília's clock was set to its own longitude's time before 1914, 3 hours 6 minutes and 28 seconds behind.
  execute("set timezone to 'America/Sao_Paulo'");
  execute("create table MOMENTOS (ID integer not null, QUANDO timestamp with time zone)");
  const std::vector<std::string> moments{
      "2019-03-01 22:00:00-03",       "2019-03-02 01:00:00+00",    "2021-03-01 08:30:05.25+05:30",
      "1900-01-01 00:00:00-03:06:28", "0044-03-15 00:00:00+00 BC", "infinity",
  };
  for (std::size_t i = 0; i < moments.size(); ++i) {
    SCOPED_TRACE(moments[i]);
    const std::string zoned = Format("timestamptz '%s'", moments[i]);
    const TnClientDataSet read =
        ExecutarSQL(Format("select %s as Z, cast(%s as timestamp) as L, cast(%s as text) as T", zoned, zoned, zoned));
    const Variant& value = read.First()["z"];
    // What the host holds no moment for stays the server's text, its zone's offset with it.
    if (moments[i] == "infinity" || moments[i].ends_with("BC")) {
      EXPECT_EQ(value.AsString(), read.First()["t"].AsString());
      continue;
    }
    EXPECT_EQ(value.AsString(), read.First()["l"].AsString());
    EXPECT_NO_THROW(value.AsDateTime());
    insert("MOMENTOS", "ID, QUANDO", {{static_cast<std::int64_t>(i), value}});
    EXPECT_EQ(count("MOMENTOS", Format("ID = %d and QUANDO = %s", static_cast<int>(i), zoned)), 1);
  }
}

}  // namespace
}  // namespace tests
