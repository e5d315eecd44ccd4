/*
 * Gives each parameterized test a scratch database and keeps the current connection on it, with
 * shortcuts that run SQL and turn results into text. The connection refers to the database object,
 * so it is closed before that object is replaced. A statement that fails in `execute` or `insert`
 * is thrown again with its SQL in the message, its kind kept.
 */
#include "support/database_test.h"

#include "host/query.h"
#include "support/dump.h"

namespace tests {

void DatabaseTest::SetUp() { use(std::make_unique<ScratchDatabase>(GetParam())); }

void DatabaseTest::TearDown() { connection_.reset(); }

void DatabaseTest::use(std::unique_ptr<ScratchDatabase> database) {
  connection_.reset();
  database_ = std::move(database);
  connection_ = std::make_unique<CurrentConnection>(*database_);
  connection_->OnToleratedError = [this](const EDatabaseError& error) { tolerated.push_back(error); };
}

void DatabaseTest::execute(std::string_view sql) {
  try {
    ExecutarSQLDireto(sql);
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(Format("%s\n%s", error.what(), error.Sql()), error.Sql(), error.Kind());
  }
}

void DatabaseTest::insert(std::string_view table, std::string_view fields,
                          const std::vector<std::vector<Variant>>& values) {
  for (const auto& rowValues : values) execute(MontarInsert(table, fields, rowValues));
}

Rows DatabaseTest::rows(std::string_view sql) {
  Rows texts;
  for (const Registro& found : ExecutarSQL(sql)) texts.push_back(rowText(found));
  return texts;
}

std::string DatabaseTest::row(std::string_view sql) {
  const Rows found = rows(sql);
  // Any count but one comes back as text, such as "(0 rows)", so that a comparison fails and shows
  // how many there were.
  return found.size() == 1 ? found.front() : Format("(%d rows)", found.size());
}

std::int64_t DatabaseTest::count(std::string_view table, std::string_view condition) {
  return TnDMSQLDataSet::PegarQtdRegistro(table, "*", condition);
}

std::string failureOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const Exception& error) {
    return error.what();
  }
  ADD_FAILURE() << "nothing was raised";
  return {};
}

std::string serverName(const testing::TestParamInfo<TTipoCon>& info) {
  constexpr std::array names{"Firebird", "Oracle", "SQLServer", "PostgreSQL"};
  // The names have to stand in the order of the enumerators' values; a value past the fourth makes
  // `at` throw.
  return names.at(static_cast<std::size_t>(info.param));
}

}  // namespace tests
