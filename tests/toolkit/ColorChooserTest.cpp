// The colour chooser driven with the mouse and the keyboard.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ToolkitTest {
namespace {

// Records each colour the chooser reports and the order of its begin and end notices, so a test
// can check that one drag or one typed value makes exactly one "begin end " pair.
struct Delegate : IColorChooserDelegate {
   void colorChanged(CColorChooser*, const CColor& color) override { colors.push_back(color); }
   void onBeginColorChange(CColorChooser*) override { log += "begin "; }
   void onEndColorChange(CColorChooser*) override { log += "end "; }
   std::vector<CColor> colors;
   std::string log;
};

// The frame's editor must hear nothing of the chooser's inner controls: they are nobody's parameters.
struct Editor : VSTGUIEditorInterface {
   // Begin and end both push into the same list, and the tests only check that it stays empty, so
   // any gesture forwarded to the frame's editor fails them.
   void beginEdit(int32_t index) override { gestures.push_back(index); }
   void endEdit(int32_t index) override { gestures.push_back(index); }
   std::vector<int32_t> gestures;
};

struct ChooserFixture : testing::Test {
   void SetUp() override {
      // The chooser sits at (50, 30) inside a 400 by 240 frame, starting at (190, 150, 30, 255).
      // Every coordinate the tests compute adds that origin.
      frame = new CFrame(CRect(0, 0, 400, 240), &editor);
      frame->setBackgroundColor(kBlackCColor);
      CColorChooserUISettings settings;
      settings.font = kNormalFont;
      chooser = new CColorChooser(&delegate, CColor(190, 150, 30, 255), settings);
      chooser->setViewSize(CRect(50, 30, 350, 210));
      // The mouseable area is set to the whole view, so clicks anywhere on the chooser reach its
      // children.
      chooser->setMouseableArea(chooser->getViewSize());
      frame->addView(chooser);
      ASSERT_TRUE(frame->open(host.handle()));
      settle();
      // The window id is kept as text because xdotool's --window option takes it that way.
      window = std::to_string(frame->getX11Window());
   }
   void TearDown() override { frame->close(); }
   // The centre of a child of the chooser, in frame coordinates.
   CPoint centreOf(CView* view) const {
      // Child rects are relative to the chooser, so the frame position is shifted by its origin.
      // For example, a child centred at (20, 90) lies at (70, 120) in the frame.
      CPoint p = view->getViewSize().getCenter();
      return p.offset(50, 30);
   }

   HostWindow host{20, 20, 400, 240};
   Editor editor;
   Delegate delegate;
   CFrame* frame = nullptr;
   CColorChooser* chooser = nullptr;
   std::string window;
};

TEST_F(ChooserFixture, DraggingTheRedSliderChangesTheColourInOneEdit) {
   CView* red = chooser->getSlider(CColorChooser::kRed);
   const CRect r = red->getViewSize();
   const int y = static_cast<int>(centreOf(red).y);
   // The pointer is placed 10 pixels inside the slider's left end before pressing. Press, move and
   // release then go in one xdotool call, so the whole drag is one gesture.
   xdotool({"mousemove", "--window", window, std::to_string(static_cast<int>(50 + r.left + 10)),
            std::to_string(y)});
   xdotool({"mousedown", "1", "mousemove", "--window", window,
            std::to_string(static_cast<int>(50 + r.right + 30)), std::to_string(y), "mouseup", "1"});
   ASSERT_FALSE(delegate.colors.empty());
   // Red starts at 190, and a drag ending 30 pixels beyond the slider's right end clamps it to
   // 255. Green 150 and blue 30 stay unchanged.
   EXPECT_EQ(delegate.colors.back(), CColor(255, 150, 30, 255)) << "dragged past the end: full red";
   EXPECT_EQ(delegate.log, "begin end ");
   EXPECT_TRUE(editor.gestures.empty());
   EXPECT_EQ(chooser->getColor(), CColor(255, 150, 30, 255));
   EXPECT_EQ(chooser->getEditField(CColorChooser::kRed)->getText(), "255");

   const Image image = host.capture();
   keepScreenshot(image, "color-chooser");
   EXPECT_EQ(image.at(50 + 5 + 20, 30 + 90), CColor(255, 150, 30)) << "the preview shows the colour";
}

TEST_F(ChooserFixture, TypingIntoAFieldSetsThatChannel) {
   const CPoint field = centreOf(chooser->getEditField(CColorChooser::kGreen));
   clickAt(frame->getX11Window(), static_cast<int>(field.x), static_cast<int>(field.y));
   xdotool({"type", "--delay", "20", "64"});
   xdotool({"key", "Return"});
   ASSERT_FALSE(delegate.colors.empty());
   // Only green changes, from 150 to 64. Red 190, blue 30 and alpha 255 keep their starting
   // values.
   EXPECT_EQ(delegate.colors.back(), CColor(190, 64, 30, 255));
   EXPECT_EQ(delegate.log, "begin end ");
}

TEST_F(ChooserFixture, SettingTheColourShowsItWithoutTellingTheDelegate) {
   // Pure red at alpha 128: hue 0, saturation 1, lightness shown as 50, and the alpha field shows
   // 128 as text.
   chooser->setColor(CColor(255, 0, 0, 128));
   EXPECT_TRUE(delegate.colors.empty());
   EXPECT_FLOAT_EQ(chooser->getSlider(CColorChooser::kHue)->getValue(), 0.f);
   EXPECT_FLOAT_EQ(chooser->getSlider(CColorChooser::kSaturation)->getValue(), 1.f);
   EXPECT_EQ(chooser->getEditField(CColorChooser::kAlpha)->getText(), "128");
   EXPECT_EQ(chooser->getEditField(CColorChooser::kLightness)->getText(), "50");
}

} // namespace
} // namespace ToolkitTest
