#pragma once

#include "dbadmin/manager_test.h"

namespace tests {

/// A test of a manager whose server cannot be installed. Its connection records what it is sent, and says what the
/// test tells it to.
class RecordingTest : public ManagerTest {
 protected:
  using ManagerTest::ManagerTest;

  void connectToRecorder(TTipoCon kind, const TnConnectionParams& params);

  /// The rows, of one field, for every query that contains `fragment`.
  void answer(std::string fragment, const std::string& field, const std::vector<Variant>& values);
  /// Fails every statement that contains `fragment`.
  void refuse(std::string fragment) { refused_ = std::move(fragment); }
  const TStringList& sent() const { return sent_; }

 private:
  class Recorder;

  TStringList sent_;
  std::string refused_;
  std::vector<std::pair<std::string, TnClientDataSet>> answers_;
};

}  // namespace tests
