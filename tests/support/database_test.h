#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/connection.h"
#include "host/conversion.h"
#include "host/sql.h"
#include "host/text.h"
#include "support/scratch_database.h"

namespace tests {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

/// Rows as `rows()` writes them.
using Rows = std::vector<std::string>;

/// The text of the exception that `work` raises. Fails the test when it raises none.
std::string failureOf(const std::function<void()>& work);

/// A test on an empty database of its own, on the server that is the test's parameter. `nDMConexao` is connected to it.
class DatabaseTest : public testing::TestWithParam<TTipoCon> {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Goes on with another database.
  void use(std::unique_ptr<ScratchDatabase> database);
  ScratchDatabase& database() { return *database_; }

  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }
  bool onPostgreSQL() const { return GetParam() == TTipoCon::PostgreSQL; }

  static void execute(std::string_view sql);
  static void insert(std::string_view table, std::string_view fields, const std::vector<std::vector<Variant>>& values);

  /// Each row as its values between bars, alike on every server: "1|Ana|2021-04-01|3450.75|NULL". Decimals lose
  /// their trailing zeros.
  static Rows rows(std::string_view sql);
  /// The only row of a query.
  static std::string row(std::string_view sql);
  static std::int64_t count(std::string_view table, std::string_view condition = {});

  std::vector<std::string> messages;      ///< Every progress message so far.
  std::vector<EDatabaseError> tolerated;  ///< Every tolerated error so far.
  TnDMConvBase dm{[this](std::string_view message, int, int) { messages.emplace_back(message); }};

 private:
  std::unique_ptr<ScratchDatabase> database_;
  std::unique_ptr<CurrentConnection> connection_;
};

std::string serverName(const testing::TestParamInfo<TTipoCon>& info);

}  // namespace tests

/// Runs every `TEST_P` of a suite on real Firebird and on real PostgreSQL.
#define ON_BOTH_SERVERS(suite) \
  INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), tests::serverName)
