/*
 * Stands in for a database server: a driver that logs statements into the test that owns it and
 * replies with what that test prepared. The log, the answers and the refusal are held by the test,
 * not by the driver, so they outlast a Recorder and are shared if more than one is made.
 */
#include "dbadmin/recording_test.h"

#include "servers/server.h"

namespace tests {

class RecordingTest::Recorder : public host::Driver {
 public:
  explicit Recorder(RecordingTest& test) : test_(test) {}

  void execute(const std::string& sql, bool /*recoverable*/) override {
    // Logged before the refusal is looked at, so a refused statement still shows in sent().
    test_.sent_.push_back(sql);
    // An empty string is found in any statement, so an empty refused_ has to be ruled out first or
    // everything would fail.
    if (!test_.refused_.empty() && sql.find(test_.refused_) != sql.npos) throw EDatabaseError("refused", sql);
  }

  TnClientDataSet query(const std::string& sql) override {
    execute(sql, false);
    // The first fragment that occurs wins, so a narrow one must be prepared before a wider one.
    for (const auto& [fragment, result] : test_.answers_) {
      if (sql.find(fragment) != sql.npos) return result;
    }
    throw EDatabaseError("no answer was prepared", sql);
  }

  void begin(bool /*readOnly*/) override {}
  void commit() override {}
  void rollback() override {}
  bool alive() override { return true; }

 private:
  RecordingTest& test_;
};

void RecordingTest::connectToRecorder(TTipoCon kind, const TnConnectionParams& params) {
  const auto record = [this](const TnConnectionParams&) { return std::make_unique<Recorder>(*this); };
  connect({host::serverOf(kind).dialect, record}, params);
}

void RecordingTest::answer(std::string fragment, const std::string& field, const std::vector<Variant>& values) {
  TnClientDataSet result({field});
  for (const Variant& value : values) result.Append({value});
  answers_.emplace_back(std::move(fragment), std::move(result));
}

}  // namespace tests
