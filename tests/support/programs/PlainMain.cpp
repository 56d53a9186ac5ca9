/*
 * Runs the chosen tests without creating a Qt application first.
 */
#include "support/programs/RunTests.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    return RunTestsInSandboxes();
}
