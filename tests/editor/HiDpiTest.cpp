// The editor's window as a HiDPI host negotiates it with the built plug-in: set_scale, get_size, then
// adjust_size and set_size with the answer, and the window the editor is drawn into.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace editortest;

namespace {

// The host window's own colour (host::ParentWindow), seen wherever the editor does not draw.
constexpr uint32_t kHostWindow = 0x000000;

// At each screen scale the size the editor asks for survives the host's adjustment round trip, the
// host can set it, and the editor's picture reaches the window's last column and last row.
// EDITOR_TEST_SCREENSHOTS names a folder to keep the pictures in.
TEST(HiDpi, AtEachScaleTheEditorsSizeIsKeptAndTheEditorFillsIt) {
   const struct {
      double scale;
      uint32_t width, height;
   } cases[] = {
       {1, 800, 494}, {1.25, 1000, 617}, {1.5, 1200, 741}, {2, 1600, 988}, {3, 2400, 1482},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.scale);
      EditorHost daw;
      ASSERT_TRUE(daw.create());
      EXPECT_TRUE(daw.gui->set_scale(daw.plugin(), c.scale));
      ASSERT_EQ(daw.size(), std::make_pair(c.width, c.height));
      EXPECT_EQ(daw.adjust(c.width, c.height), std::make_pair(c.width, c.height));
      ASSERT_TRUE(daw.attach(c.scale));
      EXPECT_TRUE(daw.gui->set_size(daw.plugin(), c.width, c.height));
      pump({&daw}, 300);

      if (const char* keep = std::getenv("EDITOR_TEST_SCREENSHOTS")) {
         std::ostringstream name;
         name << keep << "/hidpi-" << c.scale << ".png";
         EXPECT_TRUE(daw.window->saveScreenshot(name.str()));
      }
      const Image image = daw.capture();
      ASSERT_EQ(image.width, c.width);
      ASSERT_EQ(image.height, c.height);
      for (const uint32_t notEditor : {kHostWindow, kBackground}) {
         EXPECT_EQ(image.count(c.width - 1, 0, c.width, c.height, notEditor), 0u)
             << "last column shows 0x" << std::hex << notEditor;
         EXPECT_EQ(image.count(0, c.height - 1, c.width, c.height, notEditor), 0u)
             << "last row shows 0x" << std::hex << notEditor;
      }
   }
}

// Whatever the scale, the size get_size answers and every answer of adjust_size are accepted by
// adjust_size unchanged, none is empty, and none is higher than the editor's picture at its width
// (800:494): a host that negotiates never walks the size away nor shows its own window's edge.
TEST(HiDpi, AtEveryScaleTheAnswersAreKeptByTheAdjustment) {
   const std::pair<uint32_t, uint32_t> requests[] = {
       {0, 0}, {1, 1}, {0, 500}, {500, 0}, {1000, 600}, {1234, 999}, {3000, 400}, {4000000000u, 4000000000u},
   };
   const auto covered = [](std::pair<uint32_t, uint32_t> size) {
      return uint64_t{size.second} * 800 <= uint64_t{size.first} * 494;
   };
   EditorHost daw;
   ASSERT_TRUE(daw.create());
   for (int hundredths = 25; hundredths <= 1600; ++hundredths) {
      const double scale = hundredths / 100.0;
      ASSERT_TRUE(daw.gui->set_scale(daw.plugin(), scale)) << scale;
      const auto size = daw.size();
      EXPECT_EQ(daw.adjust(size.first, size.second), size) << "get_size at scale " << scale;
      EXPECT_TRUE(covered(size)) << "get_size at scale " << scale;
      for (const auto& [width, height] : requests) {
         const auto answer = daw.adjust(width, height);
         EXPECT_GT(answer.first, 0u) << width << " x " << height << " at scale " << scale;
         EXPECT_GT(answer.second, 0u) << width << " x " << height << " at scale " << scale;
         EXPECT_TRUE(covered(answer)) << width << " x " << height << " at scale " << scale;
         EXPECT_EQ(daw.adjust(answer.first, answer.second), answer)
             << width << " x " << height << " at scale " << scale;
      }
   }
}

} // namespace
