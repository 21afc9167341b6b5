// The small views of the main view and the settings page: arrow, three-bar and push buttons, the preset
// display and the rounded panels. Drawing is read back from the X server; presses come from xdotool.
#include "TestSupport.h"
#include "controls/ArrowButton.h"
#include "controls/BurgerButton.h"
#include "controls/MyBitmap.h"
#include "controls/PushButton.h"
#include "controls/TouchDisplay.h"
#include "controls/UnitContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ControlsTest {
namespace {

// Opaque black: what the captures show wherever no control paints, as the frame's background is
// black.
constexpr CColor black(0, 0, 0, 255);

TEST(ArrowButton, TrianglePointsWhereItsDirectionSays) {
   TestFrame test(100, 120);
   // The triangle fills (22, 30) ... (78, 90): 2 pixels in from the sides, 10 from top and bottom.
   auto* arrow = test.add(new ArrowButton(CRect(20, 20, 80, 100)));
   // Each case pairs a direction with one point inside that direction's triangle and one point
   // outside it, both inside the fill box of (22, 30) to (78, 90).
   struct Case {
      int direction;
      CPoint inside, outside;
   };
   // For kDown the base lies along the top at y 30 and the tip at (50, 90), so (50, 40) near the
   // base is filled while (30, 80), low and far from the tip's column, is not.
   for (const Case& c : {Case{ArrowButton::kLeft, CPoint(70, 60), CPoint(30, 35)},
                         Case{ArrowButton::kRight, CPoint(30, 60), CPoint(70, 35)},
                         Case{ArrowButton::kDown, CPoint(50, 40), CPoint(30, 80)}}) {
      SCOPED_TRACE(c.direction);
      arrow->direction = c.direction;
      // Setting direction alone does not repaint; invalid() asks for the repaint so the capture
      // shows the new shape.
      arrow->invalid();
      const Image image = test.capture();
      EXPECT_EQ(image.at(c.inside.x, c.inside.y), CColor(100, 100, 100, 255));
      EXPECT_EQ(image.at(c.outside.x, c.outside.y), black);
      // (50, 25) lies in the 10-pixel margin between the view's top at 20 and the triangle's top
      // at 30.
      EXPECT_EQ(image.at(50, 25), black) << "nothing in the top margin";
   }
}

TEST(ArrowButton, PressRunsTheActionAndHoverWinsOverTheHeldColour) {
   TestFrame test(100, 120);
   auto* arrow = test.add(new ArrowButton(CRect(20, 20, 80, 100)));
   int calls = 0;
   arrow->action = [&] { ++calls; };
   // Samples (70, 60), a point the default triangle covers, since the first check expects the
   // 100-grey fill there.
   const auto colour = [&] { return test.capture().at(70, 60); };
   EXPECT_EQ(colour(), CColor(100, 100, 100, 255));
   xdotool(test.moveTo(60, 60));
   EXPECT_EQ(colour(), CColor(150, 150, 150, 255)) << "hovered";
   // The action count is checked right after mousedown, before any release, so the action must run
   // on the press itself.
   xdotool({"mousedown", "1"});
   EXPECT_EQ(calls, 1) << "the action runs on the press";
   EXPECT_EQ(colour(), CColor(150, 150, 150, 255)) << "held under the pointer: still the hover colour";
   xdotool({"mouseup", "1"});
   // (95, 110) is outside the 20..80 by 20..100 rect, so the hover ends and the fill returns to
   // 100 grey.
   xdotool(test.moveTo(95, 110));
   EXPECT_EQ(colour(), CColor(100, 100, 100, 255));
   // In X, button 3 is the right button and button 2 the middle one.
   test.click(60, 60, 3);
   test.click(60, 60, 2);
   EXPECT_EQ(calls, 1) << "other buttons do nothing";
}

TEST(BurgerButton, ThreeBarsAndAClickRunsTheAction) {
   TestFrame test(60, 60);
   // 30 high: bars of 30/7 pixels at 1/7, 3/7 and 5/7 of the height, 2 pixels in from the sides.
   auto* burger = test.add(new BurgerButton(CRect(10, 10, 40, 40)));
   int calls = 0;
   burger->action = [&] { ++calls; };
   const Image image = test.capture();
   // At height 30 the bars are 30/7, about 4.29, high and start at 10 + 30/7, 10 + 90/7 and 10 +
   // 150/7, about 14.3, 22.9 and 31.4, so their middles fall near 16.5, 25 and 33.5.
   for (const double y : {16.5, 25., 33.5})
      EXPECT_EQ(image.at(25, static_cast<int>(y)), CColor(105, 105, 105, 255)) << y;
   // These rows fall in the gaps: 12 above the first bar, 21 between 18.6 and 22.9, 29 between
   // 27.1 and 31.4, and 38 below the last bar's end at 35.7.
   for (const double y : {12., 21., 29., 38.})
      EXPECT_EQ(image.at(25, static_cast<int>(y)), black) << y;
   // Column 11 is only 1 pixel in from the view's left edge at 10, inside the 2-pixel inset, so it
   // stays black.
   EXPECT_EQ(image.at(11, 25), black) << "2 pixels in from the left";
   test.click(25, 25, 3);
   EXPECT_EQ(calls, 0);
   test.click(25, 25, 1);
   EXPECT_EQ(calls, 1);
}

// Every hook of the button with tag 7 appends a line to log, so a test can check which hooks ran
// and in what order.
struct PushButtonTest : testing::Test {
   void SetUp() override {
      button = test.add(new PushButton(CRect(10, 10, 110, 40), 7));
      button->pressedAction = [&] { log.push_back("pressed"); };
      button->shiftAction = [&] { log.push_back("shift"); };
      button->controlAction = [&] { log.push_back("control"); };
      button->altAction = [&] { log.push_back("alt"); };
      button->valueChangedAction = [&](int32_t tag, float value) {
         // std::to_string prints a float with six decimals, hence entries such as "value 7
         // 1.000000".
         log.push_back("value " + std::to_string(tag) + " " + std::to_string(value));
      };
   }
   TestFrame test{200, 60};
   PushButton* button = nullptr;
   std::vector<std::string> log;
};

TEST_F(PushButtonTest, ModifierKeysRunTheirOwnHookInsteadOfTheAction) {
   struct Case {
      const char* modifier;
      const char* action;
   };
   for (const Case& c :
        {Case{"", "pressed"}, Case{"shift", "shift"}, Case{"ctrl", "control"}, Case{"alt", "alt"}}) {
      SCOPED_TRACE(c.modifier);
      log.clear();
      // Spaces the clicks so that two presses in a row are not taken as a double-click.
      letDoubleClickTimePass();
      test.click(60, 25, 1, c.modifier);
      // Each press first reports the value change to 1 under tag 7, then exactly one hook: a held
      // modifier's hook replaces pressedAction.
      EXPECT_EQ(log, (std::vector<std::string>{"value 7 1.000000", c.action}));
      // A button that is not a toggle is off again after the release, with value 0.
      EXPECT_FALSE(button->isPressed());
      EXPECT_EQ(button->getValue(), 0.f);
   }
   log.clear();
   test.click(60, 25, 3);
   EXPECT_TRUE(log.empty()) << "a right press is no press";
}

// The colour c drawn at alpha over the colour below.
CColor mix(const CColor& below, const CColor& c, double alpha) {
   // Rounds the linear blend per channel; for example panel red 25 under theme red 190 at alpha
   // 150/255 gives 25 × 0.412 + 190 × 0.588 ≈ 122.
   const auto channel = [&](uint8_t b, uint8_t v) {
      return static_cast<uint8_t>(std::lround(b * (1. - alpha) + v * alpha));
   };
   // Only three channels are passed, so the alpha of c and of below plays no part in the result.
   return CColor(channel(below.red, c.red), channel(below.green, c.green), channel(below.blue, c.blue));
}

// Without an image the button is a rounded dark panel rimmed in boxColor (the theme colour), tinted by
// it while held; the frame's background is black.
TEST_F(PushButtonTest, FlatButtonIsARoundedPanelRimmedInTheThemeAndTintedWhileHeld) {
   const CColor panel(25, 25, 25), theme(190, 150, 30), blue(30, 60, 200);
   button->title = "RESET";
   button->textColor = CColor(200, 200, 200, 255);
   button->invalid();
   Image image = test.capture();
   EXPECT_EQ(image.at(15, 25), panel);
   EXPECT_TRUE(near(image.at(10, 25), mix(panel, theme, 150. / 255.))) << "the rim, 1 pixel wide";
   EXPECT_EQ(image.at(11, 25), panel) << "the rim, 1 pixel wide";
   // The tolerance of 12 allows for antialiasing where the rounded corner lets the black
   // background through.
   EXPECT_TRUE(near(image.at(10, 10), CColor(0, 0, 0), 12)) << "a rounded corner";
   EXPECT_GT(image.countNear(CRect(40, 15, 80, 35), CColor(200, 200, 200)), 5) << "the caption, centred";
   // The caption is centred, so its pixels fall between x 40 and 80 and none of them reach the
   // left part from 12 to 35.
   EXPECT_EQ(image.countNear(CRect(12, 15, 35, 35), CColor(200, 200, 200)), 0);

   button->boxColor = blue;
   button->invalid();
   EXPECT_TRUE(near(test.capture().at(10, 25), mix(panel, blue, 150. / 255.))) << "a new theme";
   button->boxColor = theme;
   button->invalid();

   xdotool(test.moveTo(60, 25));
   xdotool({"mousedown", "1"});
   EXPECT_TRUE(button->isPressed());
   EXPECT_EQ(button->getValue(), 1.f);
   image = test.capture();
   // Held, the theme is laid over the panel at alpha 90: red 25 × 0.647 + 190 × 0.353 ≈ 83.
   EXPECT_TRUE(near(image.at(15, 25), mix(panel, theme, 90. / 255.)));
   EXPECT_EQ(image.at(10, 25), theme) << "the rim at full strength";
   xdotool({"mouseup", "1"});
   EXPECT_EQ(test.capture().at(15, 25), panel);
}

TEST_F(PushButtonTest, ImagesShowNormalAndHeldAndAMissingImageLeavesTheFlatBox) {
   // The bundle's close button: a grey cross on a dark disc, white while held.
   button->setViewSize(CRect(10, 10, 34, 34));
   button->setNormalPix(owned(new MyBitmap("quit.png", {"quit_1.5x.png", "quit_2x.png"})));
   button->setPressedPix(
       owned(new MyBitmap("quit_pressed.png", {"quit_pressed_1.5x.png", "quit_pressed_2x.png"})));
   const CPoint cross(22, 22);
   EXPECT_TRUE(near(test.capture().at(cross.x, cross.y), CColor(200, 200, 200), 12));
   xdotool(test.moveTo(22, 22));
   xdotool({"mousedown", "1"});
   EXPECT_TRUE(near(test.capture().at(cross.x, cross.y), CColor(255, 255, 255), 12));
   xdotool({"mouseup", "1"});
   EXPECT_TRUE(near(test.capture().at(cross.x, cross.y), CColor(200, 200, 200), 12));
   // The image button logs the same value change and hook as the flat one.
   EXPECT_EQ(log, (std::vector<std::string>{"value 7 1.000000", "pressed"}));

   auto* flat = test.add(new PushButton(CRect(120, 10, 190, 40), 8));
   // Per the test's name this bitmap counts as missing, so the button keeps its flat 25-grey panel
   // and its caption.
   flat->setNormalPix(owned(new MyBitmap("nobitmap", {})));
   flat->title = "X";
   flat->textColor = CColor(200, 200, 200, 255);
   flat->invalid();
   const Image image = test.capture();
   EXPECT_EQ(image.at(125, 25), CColor(25, 25, 25)) << "the flat panel";
   EXPECT_GT(image.countNear(CRect(145, 15, 165, 35), CColor(200, 200, 200)), 3);
}

TEST_F(PushButtonTest, ToggleStaysOnBetweenPressesWithItsOnCaption) {
   button->toggle = true;
   button->title = "OFF";
   button->titleOn = "ON";
   button->textColor = CColor(200, 200, 200, 255);
   button->textColorOn = CColor(0, 0, 255, 255);
   test.click(60, 25);
   // The first click turns a toggle on and leaves it on after the release, with value 1.
   EXPECT_TRUE(button->isOn());
   EXPECT_EQ(button->getValue(), 1.f);
   Image image = test.capture();
   // While on, the rim is drawn in the full theme colour, as for a held button, and the caption
   // changes to titleOn in textColorOn.
   EXPECT_EQ(image.at(10, 25), CColor(190, 150, 30, 255)) << "on looks held";
   EXPECT_GT(image.countNear(CRect(40, 15, 80, 35), CColor(0, 0, 255)), 3);
   letDoubleClickTimePass();
   // The second click turns it off again and brings back title in textColor.
   test.click(60, 25);
   EXPECT_FALSE(button->isOn());
   EXPECT_EQ(button->getValue(), 0.f);
   image = test.capture();
   EXPECT_EQ(image.countNear(CRect(40, 15, 80, 35), CColor(0, 0, 255)), 0);
   EXPECT_GT(image.countNear(CRect(40, 15, 80, 35), CColor(200, 200, 200)), 3);
}

TEST(TouchDisplay, TextSitsLeftAndClearedDrawsNothing) {
   TestFrame test(240, 40);
   auto* display = test.add(new TouchDisplay(CRect(10, 5, 230, 35)));
   display->fontColor = CColor(172, 174, 176, 255);
   display->setText("Init");
   const CColor text(172, 174, 176);
   Image image = test.capture();
   // "Init" is short, so its pixels lie within the first 30 columns and none reach x 60 or beyond.
   EXPECT_GT(image.countNear(CRect(10, 5, 40, 35), text), 3);
   EXPECT_EQ(image.countNear(CRect(60, 5, 230, 35), text), 0);
   display->setText("A much longer preset name");
   EXPECT_GT(test.capture().countNear(CRect(120, 5, 230, 35), text), 3);
   // cleared hides the text without clearing it, and invalid() makes the change show.
   display->cleared = true;
   display->invalid();
   EXPECT_EQ(test.capture().countNear(CRect(10, 5, 230, 35), text), 0);
}

TEST(UnitContainer, RoundedDarkRimAroundItsFillThenItsChildren) {
   // The light 200-grey background lets the rounded corner show as background colour.
   TestFrame test(140, 60, CColor(200, 200, 200, 255));
   auto* panel = new UnitContainer(CRect(10, 10, 130, 50));
   panel->fillColor = CColor(60, 60, 90, 255);
   panel->cornerRadius = 4.;
   auto* child = new UnitContainer(CRect(80, 10, 110, 30)); // drawn over the panel's fill
   child->fillColor = CColor(0, 120, 0, 255);
   panel->addView(child);
   test.add(panel);
   const Image image = test.capture();
   EXPECT_EQ(image.at(40, 30), CColor(60, 60, 90, 255));
   EXPECT_EQ(image.at(10, 30), CColor(25, 25, 25, 255)) << "the outer shape shows 1.5 pixels wide";
   EXPECT_EQ(image.at(10, 10), CColor(200, 200, 200, 255)) << "rounded corner";
   // Child coordinates are relative to the panel, so the child covers 90..120 by 20..40 in the
   // frame, and (105, 30) lies inside it.
   EXPECT_EQ(image.at(105, 30), CColor(0, 120, 0, 255));
}

} // namespace
} // namespace ControlsTest
