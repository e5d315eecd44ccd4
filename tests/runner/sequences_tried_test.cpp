// The tries of a release's rows before its first change, rolled back, may draw from the application's sequences
// through a customer's trigger, and no rollback puts a sequence back. Where no other session is connected the runner
// sets them back; where one connected during the run, which may have drawn from them meanwhile, it leaves them where
// they are and names them.

#include <regex>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class SequencesTried : public CustomersTriggersFixture {
 protected:
  /// The last value drawn from the job schedule's sequence.
  std::string lastDrawn() const {
    return query(onFirebird() ? "select gen_id(GENJOBAGENDA, 0) from rdb$database"
                              : "select case when is_called then last_value else last_value - 1 end from genjobagenda");
  }
};
ON_BOTH_SERVERS(SequencesTried);

// 21.7.1 inserts its jobs into JOBCADASTRO, where a trigger of the customer's draws from GENJOBAGENDA, and a reason of
// the customer's under code 32765 leaves no room for its new reasons: it stops before its first change, after the
// tries. An upgrade from 21.6.2 meets a session that connects during 21.7.0 and stays: the sequence stays where
// 21.7.1's tries left it, which a warning names. Once that session is gone, the next run's tries draw again, and
// the sequence is set back to where they found it.
TEST_P(SequencesTried, WithAnotherSessionConnectedWhatTheTriesDrewIsLeftAndNamed) {
  at("21.6.2");
  make({"create function CLI_SORTEIO_F() returns trigger language plpgsql as $$ begin perform nextval('genjobagenda'); "
        "return new; end $$",
        "create trigger CLI_SORTEIO before insert on JOBCADASTRO for each row execute function CLI_SORTEIO_F()"},
       {"create trigger CLI_SORTEIO for JOBCADASTRO before insert as declare N bigint; begin N = gen_id(GENJOBAGENDA, "
        "1); end"});
  execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");

  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      auto met = upgradeMeetingASession("--to 21.7.1 --without-tables",
                                        "21.7.0: ", [&](TnSQLConnection&) { late = recorded("21.7.0"); });
      // Connected after 21.7.1's tries, the session is no trial of this.
      late = late && met.output.find("another session is connected") == std::string::npos;
      if (late) {
        met.other.reset();
        embeddedAgain();
        return;
      }
      EXPECT_NE(met.status, 0) << ending(met.output);
      EXPECT_THAT(met.output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(met.output);
      std::smatch moved;
      ASSERT_TRUE(
          std::regex_search(met.output, moved,
                            std::regex("drew from the sequences [^ ]*GENJOBAGENDA \\(([0-9]+), now ([0-9]+)\\), "
                                       "which are left where they are now: another session is connected",
                                       std::regex::icase)))
          << ending(met.output);
      EXPECT_NE(moved[1], moved[2]);
      const std::string left = moved[2];
      met.other.reset();
      EXPECT_EQ(release(), "21.7.0");
      EXPECT_EQ(lastDrawn(), left);

      const std::string alone = fails("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_THAT(alone, HasSubstr("each is back where it was")) << ending(alone);
      EXPECT_EQ(lastDrawn(), left);
      EXPECT_EQ(release(), "21.7.0");
      embeddedAgain();
    });
  });
}

}  // namespace
}  // namespace tests
