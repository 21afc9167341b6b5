// Real input through the X server (xdotool): mouse buttons, modifiers, double-clicks, enter and leave,
// mouse observers, keyboard into a text field, and modal views.
#include "Probes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ToolkitTest {
namespace {

constexpr CColor grey(90, 90, 90);

// The probe lies 20, 20 into a panel at 100, 100 of the frame, and every test's pointer positions
// are frame window pixels.
struct InputFixture : testing::Test {
   void SetUp() override {
      frame = new CFrame(CRect(0, 0, 400, 300), &editor);
      auto* panel = new CViewContainer(CRect(100, 100, 300, 250));
      panel->setBackgroundColor(grey);
      probe = new ProbeView(CRect(20, 20, 120, 80), CColor(200, 0, 0));
      panel->addView(probe);
      frame->addView(panel);
      ASSERT_TRUE(frame->open(host.handle()));
      // The frame's X11 window id, as text, is the target of xdotool's --window option.
      window = std::to_string(frame->getX11Window());
      settle();
   }
   void TearDown() override {
      // The pointer is parked at the host's far corner, away from the panel, before the frame
      // closes.
      xdotool({"mousemove", "--window", std::to_string(host.id()), "399", "299"});
      frame->close();
   }
   // A point of the frame window (the probe is at 120 ... 220 × 120 ... 180).
   void moveTo(int x, int y) {
      // The point is relative to the frame window, not the screen.
      xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
   }

   HostWindow host{20, 20, 400, 300};
   RecordingEditor editor;
   CFrame* frame = nullptr;
   ProbeView* probe = nullptr;
   std::string window;
};

TEST_F(InputFixture, PressDragReleaseCarryButtonsModifiersAndLocalPoints) {
   moveTo(130, 130);
   // One xdotool call keeps shift held across the press, the drag to (150, 140) and the release.
   xdotool({"keydown", "shift", "mousedown", "1", "mousemove", "--window", window, "150", "140", "mouseup",
            "1", "keyup", "shift"});
   const auto downs = probe->of("down");
   const auto moves = probe->of("moved");
   const auto ups = probe->of("up");
   ASSERT_EQ(downs.size(), 1u);
   ASSERT_FALSE(moves.empty());
   ASSERT_EQ(ups.size(), 1u);
   // Points are in the probe's parent space: the panel's origin is at (100, 100) of the frame.
   EXPECT_EQ(downs[0].where, CPoint(30, 30));
   EXPECT_EQ(downs[0].buttons, kLButton | kShift);
   EXPECT_EQ(moves.back().where, CPoint(50, 40));
   EXPECT_EQ(moves.back().buttons, kLButton | kShift);
   EXPECT_EQ(ups[0].where, CPoint(50, 40));
   // Only the left-button bit of the release is checked.
   EXPECT_TRUE(ups[0].buttons & kLButton);
}

TEST_F(InputFixture, RightAndMiddleButtonsAndControlAreReported) {
   moveTo(130, 130);
   // Control is held for the right click and released before the middle click, so only the first
   // press carries it.
   xdotool({"keydown", "ctrl", "click", "3", "keyup", "ctrl", "click", "2"});
   const auto downs = probe->of("down");
   ASSERT_EQ(downs.size(), 2u);
   EXPECT_EQ(downs[0].buttons, kRButton | kControl);
   EXPECT_EQ(downs[1].buttons, kMButton);
}

TEST_F(InputFixture, SecondQuickClickIsADoubleClickAndAThirdIsNot) {
   moveTo(130, 130);
   // Three clicks 60 ms apart: the second pairs with the first, and the third starts a new count
   // instead of joining.
   xdotool({"click", "--repeat", "3", "--delay", "60", "1"});
   const auto downs = probe->of("down");
   ASSERT_EQ(downs.size(), 3u);
   EXPECT_FALSE(downs[0].buttons & kDoubleClick);
   EXPECT_TRUE(downs[1].buttons & kDoubleClick);
   EXPECT_FALSE(downs[2].buttons & kDoubleClick);
   // Waits past the double-click interval, so the next click cannot pair with the earlier ones.
   letDoubleClickTimePass();
   xdotool({"click", "1"});
   EXPECT_FALSE(probe->of("down").back().buttons & kDoubleClick) << "too late for a double-click";
}

// Wheel buttons 4 to 7 reach the view under the pointer as one click each, with the modifiers held,
// and take no part in clicks: no press, no release, no double-click.
TEST_F(InputFixture, WheelClicksReachTheViewUnderThePointer) {
   moveTo(130, 130);
   // In X, buttons 4 and 5 are the vertical wheel and 6 and 7 the horizontal; the final left click
   // checks that wheel clicks did not count towards a double-click.
   xdotool({"click", "4", "click", "5", "keydown", "shift", "click", "4", "keyup", "shift", "click", "6",
            "click", "7", "click", "1"});
   std::vector<std::string> types;
   // Entered and moved events come from the pointer's arrival, not from the clicks, so they are
   // left out.
   for (const auto& e : probe->events)
      if (e.type != "entered" && e.type != "moved")
         types.push_back(e.type);
   EXPECT_EQ(types, (std::vector<std::string>{"wheel y+", "wheel y-", "wheel y+", "wheel x+", "wheel x-",
                                              "down", "up"}));
   const auto wheel = probe->of("wheel y+");
   ASSERT_EQ(wheel.size(), 2u);
   EXPECT_EQ(wheel[0].where, CPoint(30, 30)) << "in the probe's parent space";
   EXPECT_EQ(wheel[0].buttons, 0);
   EXPECT_EQ(wheel[1].buttons, kShift);
   EXPECT_FALSE(probe->of("down")[0].buttons & kDoubleClick) << "wheel clicks joined a double-click";

   // Outside the probe nobody takes the click; a view that declines it passes it to the one below.
   probe->events.clear();
   moveTo(50, 50);
   xdotool({"click", "4"});
   EXPECT_TRUE(probe->of("wheel y+").empty()) << "a click outside reached the probe";
   // Frame 110 … 160 overlaps the probe at 120 … 220, and (125, 125) lies in both; top is added
   // last and so is above the probe.
   auto* top = new ProbeView(CRect(110, 110, 160, 160), CColor(0, 200, 0));
   // With usesWheel false, top is expected to decline wheel clicks.
   top->usesWheel = false;
   frame->addView(top);
   moveTo(125, 125);
   xdotool({"click", "5"});
   EXPECT_TRUE(top->of("wheel y-").empty());
   EXPECT_EQ(probe->of("wheel y-").size(), 1u) << "the declined click did not reach the view below";
}

TEST_F(InputFixture, EnterAndExitFollowThePointer) {
   // (10, 10) is outside the panel, so the moves into the probe give one enter and the move back
   // out one exit.
   moveTo(10, 10);
   moveTo(130, 130);
   moveTo(135, 135);
   moveTo(10, 10);
   EXPECT_EQ(probe->of("entered").size(), 1u);
   EXPECT_EQ(probe->of("exited").size(), 1u);
   moveTo(130, 130);
   // Leaving the window altogether also counts as an exit.
   xdotool({"mousemove", "--window", std::to_string(host.id()), "600", "600"}); // out of the window
   EXPECT_EQ(probe->of("exited").size(), 2u);
}

TEST_F(InputFixture, MouseObserversSeeFrameCoordinatesFirstAndMaySwallow) {
   struct Observer : IMouseObserver {
      void onMouseEntered(CView* view, CFrame*) override { entered.push_back(view); }
      void onMouseExited(CView*, CFrame*) override {}
      CMouseEventResult onMouseDown(CFrame*, const CPoint& where, const CButtonState& buttons) override {
         points.push_back(where);
         // Only right clicks are swallowed; left clicks go on to the views.
         return (buttons & kRButton) ? kMouseEventHandled : kMouseEventNotHandled;
      }
      std::vector<CPoint> points;
      std::vector<CView*> entered;
   } observer;
   frame->registerMouseObserver(&observer);
   // At zoom 2, window pixel (260, 260) is frame point (130, 130), over the probe.
   ASSERT_TRUE(frame->setZoom(2.0)); // observers see the unzoomed space
   settle();
   moveTo(260, 260);
   xdotool({"click", "3", "click", "1"});
   ASSERT_EQ(observer.points.size(), 2u);
   EXPECT_EQ(observer.points[0], CPoint(130, 130));
   // The observer saw both clicks, but only the left one reached the probe.
   ASSERT_EQ(probe->of("down").size(), 1u) << "the right click was swallowed";
   EXPECT_TRUE(probe->of("down")[0].buttons & kLButton);
   EXPECT_EQ(observer.entered.back(), probe);
   frame->unregisterMouseObserver(&observer);
}

// Counts focus changes and keeps the text at the moment focus is lost; onLost lets a test act from
// inside that callback.
struct FocusListener : ITextEditListener {
   void onTextEditPlatformControlTookFocus(CTextEdit*) override { ++took; }
   void onTextEditPlatformControlLostFocus(CTextEdit* edit) override {
      ++lost;
      textAtLoss = edit->getText().getString();
      if (onLost)
         onLost();
   }
   int took = 0;
   int lost = 0;
   std::string textAtLoss;
   std::function<void()> onLost;
};

TEST_F(InputFixture, TextFieldEditsWithTheKeyboardAndCommitsOnReturn) {
   auto* edit = new CTextEdit(CRect(10, 10, 200, 40), &editor, 7, "old name");
   FocusListener listener;
   edit->registerTextEditListener(&listener);
   frame->addView(edit);
   settle();
   // (50, 25) lies inside the field's rectangle 10 … 200 by 10 … 40.
   clickAt(frame->getX11Window(), 50, 25);
   ASSERT_TRUE(edit->isEditingText());
   EXPECT_EQ(listener.took, 1);
   // The whole text is selected: typing replaces it.
   xdotool({"type", "--delay", "20", "Grüße a"});
   // BackSpace deletes the typed "a", leaving "Grüße " with its trailing space.
   xdotool({"key", "BackSpace", "Return"});
   EXPECT_FALSE(edit->isEditingText());
   EXPECT_EQ(edit->getText(), "Grüße ");
   EXPECT_EQ(listener.lost, 1);
   EXPECT_EQ(listener.textAtLoss, "Grüße ");
   // The commit reports tag 7 once to the editor, with the value 0.
   EXPECT_EQ(editor.log, (std::vector<std::string>{"value 7 0.000000"}));

   // Escape gives the text back; nothing is reported as changed.
   clickAt(frame->getX11Window(), 50, 25);
   xdotool({"type", "--delay", "20", "xyz"});
   xdotool({"key", "Escape"});
   EXPECT_EQ(edit->getText(), "Grüße ");
   EXPECT_EQ(listener.lost, 2);
   // The log still has only the entry from the earlier commit.
   EXPECT_EQ(editor.log.size(), 1u);
   edit->unregisterTextEditListener(&listener);
}

// Keyboard hooks see every key before the field that has the focus, with its modifiers: a hook that
// answers 1 keeps the key from the field, one that answers -1 lets it through.
TEST_F(InputFixture, KeyboardHooksSeeKeysBeforeTheFocusViewAndMayConsumeThem) {
   struct Hook : IKeyboardHook {
      int32_t onKeyDown(const VstKeyCode& code, CFrame*) override {
         downs.push_back(code);
         // Answering 1 for x keeps it from the field; -1 for every other key lets it through.
         return code.character == 'x' ? 1 : -1;
      }
      int32_t onKeyUp(const VstKeyCode&, CFrame*) override {
         ++ups;
         return -1;
      }
      std::vector<VstKeyCode> downs;
      int ups = 0;
   } hook;
   auto* edit = new CTextEdit(CRect(10, 10, 200, 40), &editor, 7, "");
   frame->addView(edit);
   frame->registerKeyboardHook(&hook);
   settle();
   clickAt(frame->getX11Window(), 50, 25);
   ASSERT_TRUE(edit->isEditingText());
   xdotool({"key", "a", "x", "ctrl+shift+z", "b"});
   // ctrl+shift+z presses three keys, so four xdotool keys give six key downs.
   ASSERT_EQ(hook.downs.size(), 6u) << "a, x, ctrl, shift, z and b";
   // Index 4 is the z, reported as 'Z' with both modifiers held.
   EXPECT_EQ(hook.downs[4].character, 'Z');
   EXPECT_EQ(hook.downs[4].modifier, MODIFIER_CONTROL | MODIFIER_SHIFT);
   EXPECT_EQ(hook.ups, 6);

   frame->unregisterKeyboardHook(&hook);
   xdotool({"key", "y", "Return"});
   // "aby": the consumed x is missing, and the y typed after unregistering arrives.
   EXPECT_EQ(edit->getText(), "aby") << "the consumed x reached the field, or the y did not";
   EXPECT_EQ(hook.downs.size(), 6u) << "an unregistered hook still takes keys";
}

TEST_F(InputFixture, ModalFieldTakesAllInputAndEndsOnAClickOutside) {
   auto* edit = new CTextEdit(CRect(10, 10, 200, 40), nullptr, 0, "name");
   FocusListener listener;
   edit->registerTextEditListener(&listener);
   std::optional<ModalViewSessionID> session = frame->beginModalViewSession(edit);
   ASSERT_TRUE(session.has_value());
   auto* other = new CView(CRect());
   // While a session is active a second one is refused.
   EXPECT_FALSE(frame->beginModalViewSession(other).has_value()) << "one session at a time";
   // other was never added to a view, so the test drops its reference itself.
   other->forget();
   EXPECT_EQ(frame->getFocusView(), edit) << "the modal field takes the keyboard at once";
   // The session is ended from inside the focus-loss callback, which the click outside triggers.
   listener.onLost = [&] { EXPECT_TRUE(frame->endModalViewSession(*session)); };
   settle();
   xdotool({"type", "--delay", "20", "new"});
   clickAt(frame->getX11Window(), 130, 130); // on the probe, outside the field
   EXPECT_TRUE(probe->of("down").empty()) << "the click that ends a modal session reaches nobody";
   EXPECT_EQ(listener.lost, 1);
   EXPECT_EQ(listener.textAtLoss, "new");
   EXPECT_EQ(frame->getModalView(), nullptr);
   EXPECT_FALSE(frame->isChild(edit)) << "ending the session removed the field";
   // With the session ended, the same click now reaches the probe.
   clickAt(frame->getX11Window(), 130, 130);
   EXPECT_EQ(probe->of("down").size(), 1u);
}

} // namespace
} // namespace ToolkitTest
