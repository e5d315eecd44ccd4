// The server's words for a refused statement, where they run long (a refusal of the customer's that gives a text of
// thousands of characters), are cut in the stop to their first lines, each of a readable length, at a step and before
// the release's first change alike; the log keeps them whole.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class LongServersText : public CustomerObjectsFixture {};
ON_BOTH_SERVERS(LongServersText);

// A trigger of the customer's that refuses Acre's taxes, which 22.8.0 inserts, with a long text. The stop quotes the
// beginning of the text and says where the whole is, both where the release's own statement meets the trigger at its
// step (a second currency named as the real leaves the taxes there) and where the tries before the release's first
// change meet it.
TEST_P(LongServersText, ALongRefusalIsCutInTheStopAndWholeInTheLog) {
  at("22.7.1");
  if (onFirebird()) {
    execute("create exception CLI_RECUSA 'imposto recusado'");
    execute(
        "create trigger CLI_RECUSA for IMPOSTO before insert as begin if (new.CODIGOGRUPOIMPOSTO = '2.24') then "
        "exception CLI_RECUSA 'imposto recusado: ' || lpad('', 960, 'nota do cliente '); end");
  } else {
    execute(
        "create function CLI_RECUSA_F() returns trigger language plpgsql as $$ begin if new.CODIGOGRUPOIMPOSTO = "
        "'2.24' then raise exception 'imposto recusado: %', repeat('nota do cliente ', 300); end if; return new; end "
        "$$");
    execute("create trigger CLI_RECUSA before insert on IMPOSTO for each row execute function CLI_RECUSA_F()");
  }
  std::string note;
  for (int i = 0; i < 40; ++i) note += "nota do cliente ";
  for (const bool beforeTheFirstChange : {true, false}) {
    if (!beforeTheFirstChange) execute("insert into MOEDA (CODIGOMOEDA, NOMEMOEDA) values (99, 'BRL')");
    const fs::path log = scratchFolder() / Format("long_servers_text%s%d.log", serverName({GetParam(), 0}),
                                                  static_cast<int>(beforeTheFirstChange));
    fs::remove(log);
    for (const bool logged : {false, true}) {
      SCOPED_TRACE(Format("%s, %s", beforeTheFirstChange ? "before the first change" : "at the step",
                          logged ? "with a log" : "without a log"));
      const std::string output =
          fails("upgrade", "--to 22.8.0 --without-tables" + (logged ? " --log " + shellQuoted(log.string()) : ""));
      EXPECT_EQ(output.find("stopped before its first change") != std::string::npos, beforeTheFirstChange)
          << ending(output);
      EXPECT_EQ(release(), "22.7.1");
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_RECUSA")) << ending(output);
      EXPECT_THAT(output, HasSubstr("imposto recusado: nota do cliente")) << ending(output);
      EXPECT_THAT(output, HasSubstr(logged ? "the whole is in the log" : "upgrade with --log FILE to keep the whole"))
          << ending(output);
      EXPECT_THAT(output, testing::Not(HasSubstr(note))) << ending(output);
    }
    EXPECT_THAT(readFile(log), HasSubstr(note)) << "the whole refusal is logged";
  }
}

}  // namespace
}  // namespace tests
