// The main of the test programs that ctest runs whole, as one test: a run in
// which a case was skipped and none failed ends with status 77, the
// SKIP_RETURN_CODE of those tests, so the summary shows a skip and not a pass.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return 77;
    return status;
}
