// Option menus: pop-up windows with the pointer grabbed, sub-menus, the check style, the choice reported
// through the listener inside one gesture, and pop-ups that outlive nothing.
#include "Probes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ToolkitTest {
namespace {

// Menu rows are 20 units high below a 2-unit border.
int itemCenterY(const CRect& popup, int index, double scale = 1.) {
   // For index 2 at scale 1 this is top + 2 + 40 + 10, the top plus 52; at scale 2 every offset
   // doubles.
   return static_cast<int>(popup.top + (2. + 20. * index + 10.) * scale);
}

void moveRoot(int x, int y) {
   // No --window, so these are screen coordinates, needed because pop-ups are windows of their
   // own.
   xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

struct MenuFixture : testing::Test {
   void SetUp() override {
      frame = new CFrame(CRect(0, 0, 400, 300), &editor);
      frame->setBackgroundColor(CColor(48, 48, 128));
      // Tag 4 appears in the editor's log lines for this menu.
      menu = new COptionMenu(CRect(50, 40, 170, 60), &editor, 4, nullptr, nullptr, kCheckStyle);
      for (const char* title : {"Overdrive", "Clip", "Valve"})
         menu->addEntry(title);
      auto* sub = new COptionMenu();
      sub->setStyle(kCheckStyle);
      sub->addEntry("Deep A");
      sub->addEntry("Deep B");
      // The sub-menu is the fourth entry, at index 3.
      menu->addEntry(sub, "More");
      sub->forget();
      frame->addView(menu);
      ASSERT_TRUE(frame->open(host.handle()));
      settle();
   }
   void TearDown() override {
      // frame is null when a test has already closed it.
      if (frame)
         frame->close();
      moveRoot(1000, 1000);
   }
   // Clicks the menu open and answers the pop-up's rectangle on the screen.
   CRect openMenu() {
      // (60, 50) lies inside the menu's rectangle 50 … 170 by 40 … 60.
      clickAt(frame->getX11Window(), 60, 50);
      const auto popups = host.mappedPopups();
      EXPECT_EQ(popups.size(), 1u);
      // Without a pop-up an empty rectangle is returned, and the expectation above has already
      // failed.
      return popups.empty() ? CRect() : host.geometry(popups[0]);
   }

   HostWindow host{20, 20, 400, 300};
   RecordingEditor editor;
   CFrame* frame = nullptr;
   COptionMenu* menu = nullptr;
};

TEST_F(MenuFixture, ClickOpensAPopupBelowTheMenuAndChoosingReportsInOneGesture) {
   const CRect popup = openMenu();
   // Host origin 20 plus the menu's left edge 50, and host origin plus its bottom 60: the pop-up
   // opens directly below the menu.
   EXPECT_EQ(popup.left, 20 + 50);
   EXPECT_EQ(popup.top, 20 + 60);
   EXPECT_GE(popup.getWidth(), 120.);
   // Four rows of 20 plus the 2-unit border at top and bottom.
   EXPECT_EQ(popup.getHeight(), 4 * 20 + 4);
   EXPECT_TRUE(menu->isPopupOpen());
   EXPECT_TRUE(editor.log.empty()) << "opening reports nothing";

   moveRoot(static_cast<int>(popup.left) + 40, itemCenterY(popup, 2));
   Image shown = host.captureRoot(popup);
   keepScreenshot(shown, "menu-open");
   // The hovered row is highlighted; the current entry (the first) carries the tick.
   EXPECT_EQ(shown.at(5, 2 + 40 + 10), CColor(64, 110, 180));
   EXPECT_GT(shown.count(CRect(2, 2, 22, 22), CColor(235, 235, 235)), 5) << "tick on the current entry";
   EXPECT_EQ(shown.count(CRect(2, 22, 22, 42), CColor(235, 235, 235)), 0) << "no tick elsewhere";

   xdotool({"click", "1"});
   EXPECT_TRUE(host.mappedPopups().empty());
   EXPECT_FALSE(menu->isPopupOpen());
   EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 4", "value 4 2.000000", "end 4"}));
   EXPECT_EQ(menu->getCurrentIndex(), 2);
   // Index 2 of four entries normalises to 2 / (4 − 1).
   EXPECT_FLOAT_EQ(menu->getValueNormalized(), 2.f / 3.f);
   int32_t index = -1;
   EXPECT_EQ(menu->getLastItemMenu(index), menu);
   EXPECT_EQ(index, 2);
}

// The gesture begins before the choice moves the menu: its listener sees the old entry at the begin and
// the chosen one at the end.
TEST_F(MenuFixture, TheChoicesGestureBeginsOnTheOldEntry) {
   struct Listener : IControlListener {
      void valueChanged(CControl*) override {}
      void controlBeginEdit(CControl* control) override { atBegin = control->getValue(); }
      void controlEndEdit(CControl* control) override { atEnd = control->getValue(); }
      float atBegin = -1.f, atEnd = -1.f;
   } listener;
   menu->setListener(&listener);
   const CRect popup = openMenu();
   moveRoot(static_cast<int>(popup.left) + 40, itemCenterY(popup, 2));
   xdotool({"click", "1"});
   EXPECT_EQ(listener.atBegin, 0.f);
   EXPECT_EQ(listener.atEnd, 2.f);
   // The local listener goes out of scope at the end of this test, so the editor is restored as
   // the menu's listener.
   menu->setListener(&editor);
}

TEST_F(MenuFixture, HoveringASubmenuOpensItAndItsEntryIsReportedWithItsMenu) {
   const CRect popup = openMenu();
   moveRoot(static_cast<int>(popup.left) + 40, itemCenterY(popup, 3));
   auto popups = host.mappedPopups();
   ASSERT_EQ(popups.size(), 2u);
   // The order of mapped pop-ups is not assumed; the one that is not the main pop-up is the
   // sub-menu.
   const CRect sub = host.geometry(popups[0]) == popup ? host.geometry(popups[1]) : host.geometry(popups[0]);
   EXPECT_EQ(sub.left, popup.right);
   moveRoot(static_cast<int>(sub.left) + 20, itemCenterY(sub, 1));
   xdotool({"click", "1"});
   EXPECT_TRUE(host.mappedPopups().empty());
   int32_t index = -1;
   COptionMenu* chosenIn = menu->getLastItemMenu(index);
   EXPECT_EQ(chosenIn, menu->getSubMenu(3));
   EXPECT_EQ(index, 1);
   EXPECT_EQ(chosenIn->getCurrent()->getTitle(), "Deep B");
   EXPECT_EQ(menu->getCurrentIndex(), 0) << "the top menu's own entry is unchanged";
   // The sub-menu's choice is reported once, as begin, value and end.
   EXPECT_EQ(editor.log.size(), 3u);
}

TEST_F(MenuFixture, ClickOutsideOrEscapeClosesWithoutAChoice) {
   openMenu();
   // (350, 280) of the host window is far from the pop-up.
   clickAt(host.id(), 350, 280);
   EXPECT_TRUE(host.mappedPopups().empty());
   EXPECT_FALSE(menu->isPopupOpen());
   openMenu();
   xdotool({"key", "Escape"});
   EXPECT_TRUE(host.mappedPopups().empty());
   // Keys move through the entries; Return chooses.
   openMenu();
   xdotool({"key", "Down", "Down", "Return"});
   EXPECT_TRUE(host.mappedPopups().empty());
   // Two Downs end on entry 1, as the logged value shows.
   EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 4", "value 4 1.000000", "end 4"}));
}

TEST_F(MenuFixture, ClosingTheFrameWithThePopupOpenDestroysItQuietly) {
   openMenu();
   const auto popups = host.mappedPopups();
   ASSERT_EQ(popups.size(), 1u);
   frame->close();
   frame = nullptr;
   settle();
   EXPECT_FALSE(host.windowExists(popups[0]));
   EXPECT_TRUE(editor.log.empty());
   // The pointer grab is gone: another frame gets clicks.
   auto* other = new CFrame(CRect(0, 0, 400, 300), nullptr);
   auto* probe = new ProbeView(CRect(0, 0, 400, 300), CColor(1, 2, 3));
   other->addView(probe);
   ASSERT_TRUE(other->open(host.handle()));
   settle();
   clickAt(other->getX11Window(), 200, 150);
   EXPECT_EQ(probe->of("down").size(), 1u);
   other->close();
}

// The pop-up measures and draws its entries in the menu's own font: a larger face widens the window to
// its titles and makes their letters taller.
TEST_F(MenuFixture, ThePopupShowsItsEntriesInTheMenusFont) {
   // A fifth entry, whose long title sets the pop-up's width.
   menu->addEntry("A rather long entry title");
   const auto openedInkRows = [&](CRect& popup) {
      popup = openMenu();
      const Image shown = host.captureRoot(popup);
      // Rows of the longest title's entry (the fifth) that carry text.
      int rows = 0;
      // Pixel rows of entry 4, from 82 to 101; the 22-unit margins keep out the tick column and
      // the right edge.
      for (int y = 2 + 4 * 20; y < 2 + 5 * 20; ++y)
         rows += shown.count(CRect(22, y, popup.getWidth() - 22, y + 1), CColor(235, 235, 235)) > 0;
      xdotool({"key", "Escape"});
      return rows;
   };
   CRect standard, larger;
   const int standardRows = openedInkRows(standard);
   menu->setFont(owned(new CFontDesc("sans-serif", 16)));
   const int largerRows = openedInkRows(larger);
   EXPECT_GT(larger.getWidth(), standard.getWidth() + 30.) << "measured in the menu's font";
   EXPECT_GT(largerRows, standardRows + 2) << "drawn in the menu's font";
}

TEST_F(MenuFixture, AHiddenMenuPopsUpWhereItIsMovedAndZoomScalesThePopup) {
   auto* hidden =
       new COptionMenu(CRect(0, 0, 200, 0), &editor, 16385, nullptr, nullptr, kNoTextStyle | kNoFrame);
   hidden->addEntry("Load preset");
   hidden->addEntry("Save preset as");
   hidden->setVisible(false);
   frame->addView(hidden);
   ASSERT_TRUE(frame->setZoom(2.0));
   // At zoom 2, point (30, 25) becomes window (60, 50), giving the pop-up at host origin 20 plus
   // those values.
   hidden->setViewSize(CRect(CPoint(30, 25), CPoint(200, 0)));
   ASSERT_TRUE(hidden->popup());
   ASSERT_TRUE(waitFor([&] { return !host.mappedPopups().empty(); })) << "the menu did not map";
   const auto popups = host.mappedPopups();
   ASSERT_EQ(popups.size(), 1u);
   const CRect popup = host.geometry(popups[0]);
   EXPECT_EQ(popup.left, 20 + 60);
   EXPECT_EQ(popup.top, 20 + 50);
   // Two rows of 20 and a 4-unit border, doubled by the zoom to 88.
   EXPECT_EQ(popup.getHeight(), 2 * (2 * 20 + 4));
   // Row 1's centre at zoom 2 is top + (2 + 20 + 10) × 2, the top plus 64.
   moveRoot(static_cast<int>(popup.left) + 40, itemCenterY(popup, 1, 2.));
   xdotool({"click", "1"});
   EXPECT_EQ(editor.log, (std::vector<std::string>{"begin 16385", "value 16385 1.000000", "end 16385"}));
   EXPECT_EQ(hidden->getCurrent()->getTitle(), "Save preset as");
}

TEST(Menu, EntriesAndCheckMarksWithoutAScreen) {
   auto menu = owned(new COptionMenu(CRect(0, 0, 100, 20), nullptr, 3));
   // With no entries there is no current entry.
   EXPECT_EQ(menu->getCurrent(), nullptr);
   for (const char* title : {"No Filter", "Lowpass", "-", "Hipass", "Bandpass"})
      menu->addEntry(title);
   EXPECT_EQ(menu->getNbEntries(), 5);
   EXPECT_TRUE(menu->getEntry(2)->isSeparator());
   // 0.75 of the range 0 … 4 over five entries selects index 3.
   menu->setValueNormalized(0.75f);
   EXPECT_EQ(menu->getCurrentIndex(), 3);
   // Index 9 is past the last entry and is refused.
   EXPECT_FALSE(menu->setCurrent(9));
   EXPECT_TRUE(menu->checkEntryAlone(1));
   EXPECT_TRUE(menu->isCheckEntry(1));
   // Checking entry 1 alone leaves entry 3, the one chosen above, unchecked.
   EXPECT_FALSE(menu->isCheckEntry(3));
   EXPECT_FALSE(menu->popup()) << "a menu outside an open frame cannot pop up";
   EXPECT_TRUE(menu->removeEntry(0));
   // Removing entry 0 moves each later entry up by one.
   EXPECT_EQ(menu->getEntry(0)->getTitle(), "Lowpass");
}

} // namespace
} // namespace ToolkitTest
