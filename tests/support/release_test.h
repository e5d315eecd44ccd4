#pragma once

#include "support/database_test.h"

namespace tests {

/// A test of the release that its suite is named after. It starts on a copy of the sample database as the release
/// before left it, adds what rows it needs, calls `upgrade()` and reads what became of them.
///
///     using Release_21_3_0 = ReleaseTest;
///     ON_BOTH_SERVERS(Release_21_3_0);
///     TEST_P(Release_21_3_0, KeepsSomething) { ... }
class ReleaseTest : public DatabaseTest {
 protected:
  void SetUp() override;

  /// Starts again from the baseline without the sample company, upgraded to the release before.
  void startWithoutSample();

  /// Runs the release's real plug-in. May be called again.
  void upgrade();

  /// Runs the plug-in, and cuts the connection just before the first statement that contains `fragment` (in any
  /// case). Fails the test when no statement does. The connection is open again afterwards.
  void upgradeUntil(std::string_view fragment);

  /// Runs the plug-in, and answers the statements that went to the server before it gave its first notice: all of
  /// them when it gave none.
  std::vector<std::string> upgradeUntilNotice();

  std::vector<std::string> notices;  ///< Every notice that the release gave the user so far.
};

}  // namespace tests
