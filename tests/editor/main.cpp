// The editor tests run as one DAW process with a home folder of their own: nothing the plug-in writes
// for the user lands in the real home.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
   testing::InitGoogleTest(&argc, argv);
   const TemporaryHome home("editor-home");
   return RUN_ALL_TESTS();
}
