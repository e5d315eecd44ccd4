// A log of the schema's changes whose check refuses what 21.9.1 changes, written by the customer's trigger on the
// database by roads that name no table of the log: through a view over it, or through a table of the customer's whose
// own trigger writes it. The release stops before its first change naming the check, with every row as it was.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class SchemaLogRoads : public Runner {
 protected:
  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }
};
INSTANTIATE_TEST_SUITE_P(, SchemaLogRoads, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

// (It once failed midway, at 21.9.1's first new column, the check refusing the log's row: only a table that the
// trigger's statements name was asked for a check.)
TEST_P(SchemaLogRoads, ALogsCheckReachedThroughAViewOrAnotherTablesTriggerStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* name;
    std::vector<std::string> objects;
  };
  const std::string log = onFirebird() ? "create table DDLLOG (COMANDO varchar(60) check (COMANDO <> 'ALTER TABLE'))"
                                       : "create table DDLLOG (COMANDO text check (COMANDO <> 'ALTER TABLE'))";
  // The trigger on the database, writing `into` the statement's kind.
  const auto logging = [&](const std::string& into) -> std::vector<std::string> {
    if (onFirebird())
      return {"create trigger TANOTA after any ddl statement as begin insert into " + into +
              " values (rdb$get_context('DDL_TRIGGER', 'EVENT_TYPE') || ' ' || rdb$get_context('DDL_TRIGGER', "
              "'OBJECT_TYPE')); end"};
    return {"create function anota_ddl() returns event_trigger language plpgsql as $$ begin insert into " + into +
                " values (tg_tag); end $$",
            "create event trigger ANOTADDL on ddl_command_end execute function anota_ddl()"};
  };
  const auto with = [](std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  };
  const std::vector<std::string> passing =
      onFirebird() ? std::vector<std::string>{"create table NOTADDL (COMANDO varchar(60))",
                                              "create trigger TREPASSA for NOTADDL after insert as begin insert into "
                                              "DDLLOG values (new.COMANDO); end"}
                   : std::vector<std::string>{
                         "create table NOTADDL (COMANDO text)",
                         "create function repassa() returns trigger language plpgsql as $$ begin insert into DDLLOG "
                         "values (new.COMANDO); return null; end $$",
                         "create trigger TREPASSA after insert on NOTADDL for each row execute function repassa()"};
  const std::vector<Case> cases{
      {"through a view over the log",
       with({log, "create view DIARIODDL as select COMANDO from DDLLOG"}, logging("DIARIODDL"))},
      {"through another table's trigger", with(with({log}, passing), logging("NOTADDL"))},
  };
  const std::string off = onFirebird() ? "alter trigger TANOTA inactive" : "alter event trigger anotaddl disable";
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    for (const std::string& sql : one.objects) execute(sql);
    const auto before = contents();

    const std::string refusal = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(refusal, HasSubstr("release 21.9.1 stopped before its first change, and changed nothing"));
    EXPECT_THAT(refusal, HasSubstr("writes rows to DDLLOG, through what it writes or calls, whose constraint"));
    EXPECT_THAT(refusal, HasSubstr(off));
    EXPECT_EQ(difference(before, contents()), "");

    execute(off);
    succeeds("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_EQ(release(), "21.9.1");
  }
}

}  // namespace
}  // namespace tests
