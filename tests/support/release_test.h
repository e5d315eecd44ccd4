#pragma once

#include <span>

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

  /// A description that the release writes over a fiscal operation's, and a text that the operation held as the
  /// application wrote it before (blanks where it wrote none).
  struct OperationWording {
    std::int64_t code;
    std::string_view wording;
    std::string_view shipped = "   ";
  };
  /// Runs the release twice. First each operation holds its shipped text, and gets its wording without a notice; then
  /// each holds a text of the customer's, and gets its wording all the same, with one notice that counts them and
  /// names each with the text it had.
  void expectOperationWordings(std::span<const OperationWording> operations);

  /// An operation of the customer's under a code that the release creates, in the group that the release files it
  /// under.
  struct CustomersOperation {
    std::int64_t code;
    int group;
  };
  /// Runs the release twice and expects each operation as the customer left it, without adjustment lines, and a
  /// notice that names it.
  void expectCustomersOperationsKeptWithoutLines(std::span<const CustomersOperation> operations);
};

}  // namespace tests
