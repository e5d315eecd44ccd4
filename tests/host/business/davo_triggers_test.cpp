/*
 * Runs the trigger conversion against a fake server and compares the SQL that it sends. The
 * connection made current for a call hands out the driver, which answers the converter's questions
 * about tables and delete triggers and puts each executed statement into a list that the tests
 * read afterwards. No database is involved, so a second conversion is tried by feeding the
 * converted text in as the source.
 */
#include "host/davo_triggers.h"

#include "data/current_connection.h"
#include "servers/server.h"
#include "support/database_test.h"

namespace tests {
namespace {

/// An SQL Server on which each of two tables has one trigger, on delete, with the given source.
class OneTriggerEach final : public host::Driver {
 public:
  OneTriggerEach(std::string source, Rows& sent) : source_(std::move(source)), sent_(sent) {}

  void execute(const std::string& sql, bool /*recoverable*/) override { sent_.push_back(sql); }

  TnClientDataSet query(const std::string& sql) override {
    TnClientDataSet rows({"NAME", "SOURCE"});
    if (sql == nDMConexao.Conexao().Dialect().objectsQuery(host::ObjectKind::Table, "")) {
      rows.Append({"DAVOLOG", Null});
      rows.Append({"EMPRESA", Null});
    } else if (sql.find("= 'delete'") != std::string::npos) {
      // This name stands in neither source, so the expected text shows that the catalogue's name
      // is used: OLDNAME comes out as [T].
      rows.Append({"[T]", source_});
    }
    return rows;
  }

  void begin(bool /*readOnly*/) override {}
  void commit() override {}
  void rollback() override {}
  bool alive() override { return true; }

 private:
  std::string source_;
  Rows& sent_;
};

Rows converting(const std::string& source, std::uint8_t kind) {
  // Declared before the connection, whose driver writes into it by reference, so that it outlives
  // the driver.
  Rows sent;
  const host::CurrentConnection connection(
      {host::serverOf(TTipoCon::SQLServer).dialect,
       [&](const TnConnectionParams&) { return std::make_unique<OneTriggerEach>(source, sent); }},
      {});
  TnDMConvBase dm;
  TnDavoConvTrigger(dm).ConverterTrigger(kind);
  return sent;
}

TEST(DavoTriggers, StopReportingRowCountsOnceAndKeepTheRestOfTheirText) {
  // In the second case "on" and "as" also stand in comments, in the bracketed name and in "execute
  // as owner"; the body begins only at the "as" after "delete".
  const struct {
    const char* source;
    const char* converted;
  } cases[]{
      {"CREATE TRIGGER OLDNAME ON DAVOLOG AFTER DELETE AS BEGIN select 1 as A END",
       "create or alter trigger [T] ON DAVOLOG AFTER DELETE as set nocount on; BEGIN select 1 as A END"},
      {"-- create on as\ncreate trigger [on as] on DAVOLOG with execute as owner /* as */ for delete as\nreturn",
       "-- create on as\ncreate or alter trigger [T] on DAVOLOG with execute as owner /* as */ for delete "
       "as set nocount on;\nreturn"},
  };
  for (const auto& [source, converted] : cases) {
    // Both tables have the trigger, yet kind 4 sends a single statement.
    EXPECT_EQ(converting(source, 4), Rows{converted});
    EXPECT_THAT(converting(converted, 4), IsEmpty());
    EXPECT_THAT(converting(source, 1), IsEmpty());
  }
  EXPECT_THROW(converting(cases[0].source, 3), Exception);
}

}  // namespace
}  // namespace tests
