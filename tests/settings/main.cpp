// The settings tests run as one DAW process; each test gives the plug-in a home folder of its own, and
// this one catches whatever a test leaves to the process's default.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
   testing::InitGoogleTest(&argc, argv);
   const TemporaryHome home("settings-home");
   return RUN_ALL_TESTS();
}
