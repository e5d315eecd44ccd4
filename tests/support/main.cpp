#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

/// A run in which no test is chosen fails: a filter that matches none, in a program built without the tests it names,
/// would otherwise pass with nothing tried.
class NoneChosenFails : public testing::EmptyTestEventListener {
  void OnTestIterationStart(const testing::UnitTest& unit, int /*iteration*/) override {
    if (unit.test_to_run_count() == 0)
      ADD_FAILURE() << "no test of the " << unit.total_test_count() << " in this program is chosen by the filter \""
                    << GTEST_FLAG_GET(filter) << "\"";
  }
};

}  // namespace

// The test programs' own: as Google Mock's, with the listener above.
int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new NoneChosenFails);
  return RUN_ALL_TESTS();
}
