// Tabs: where addTab places them, what selecting shows and hides, and what a real click on a tab stores in
// the bound parameter.
#include "controls/TabView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ControlsTest {
namespace {

// Pages are transparent containers, so captures of a tab view show only the tabs' own drawing over
// the frame.
CViewContainer* page(const CRect& size) {
   auto* p = new CViewContainer(size);
   p->setTransparency(true);
   return p;
}

TEST(TabView, TabsArePlacedByLayoutAndOverlapByTwoPixels) {
   struct Case {
      int layout;
      std::vector<CRect> expected;
   };
   // A 300 x 200 view with tabs of 100 x 30.
   for (const Case& c :
        {Case{TabView::kTop, {CRect(0, 0, 100, 30), CRect(98, 0, 198, 30), CRect(196, 0, 296, 30)}},
         Case{TabView::kBottom,
              {CRect(0, 170, 100, 200), CRect(98, 170, 198, 200), CRect(196, 170, 296, 200)}},
         Case{TabView::kRight, {CRect(200, 0, 300, 30), CRect(200, 30, 300, 60), CRect(200, 60, 300, 90)}}}) {
      // For kTop each tab starts two pixels before the previous one ends (0, 98, 196); kBottom
      // keeps those x positions at y 200 - 30 = 170; kRight stacks them down the right edge at x
      // 300 - 100 = 200 with no overlap.
      SCOPED_TRACE(c.layout);
      auto tabs = makeOwned<TabView>(CRect(0, 0, 300, 200), nullptr, -1);
      tabs->layout = c.layout;
      tabs->tabWidth = 100.;
      tabs->tabHeight = 30.;
      for (int i = 0; i < 3; ++i)
         tabs->addTab(page(CRect(0, 30, 300, 200)), "T", false);
      ASSERT_EQ(tabs->getNbTab(), 3);
      for (int i = 0; i < 3; ++i)
         EXPECT_EQ(tabs->getTab(i)->getViewSize(), c.expected[static_cast<size_t>(i)]) << i;
   }
   // Fractions are cut: tab width 401.5 puts the second tab at 399.
   auto wide = makeOwned<TabView>(CRect(0, 0, 800, 400), nullptr, -1);
   wide->layout = TabView::kTop;
   wide->tabWidth = 401.5;
   wide->addTab(page(CRect()), "A", false);
   wide->addTab(page(CRect()), "B", false);
   // 401.5 - 2 = 399.5, cut to 399.
   EXPECT_EQ(wide->getTab(1)->getViewSize().left, 399.);
}

// Sets up three 100 x 30 tabs across the top of a 300 x 150 view, the first selected before the
// view goes on the frame; writes collects what the callback stores, and pages keeps each tab's
// content for visibility checks.
struct TabClicks : testing::Test {
   void SetUp() override {
      // Each write is recorded as the pair the callback receives; the tag given here, 16, arrives
      // as its index.
      tabs = new TabView(
          CRect(0, 0, 300, 150), [this](int32_t index, double value) { writes.emplace_back(index, value); },
          16);
      tabs->setTransparency(true);
      tabs->layout = TabView::kTop;
      tabs->tabWidth = 100.;
      tabs->tabHeight = 30.;
      tabs->setTabHighLightColor(CColor(190, 150, 30, 255));
      for (const char* title : {"GRAPHICS", "ABOUT", "MORE"}) {
         pages.push_back(page(CRect(0, 30, 300, 150)));
         tabs->addTab(pages.back(), title, false);
      }
      tabs->selectTab(0);
      test.add(tabs);
   }
   // The middle of tab i's frame, left of its caption.
   CColor tabColour(int i) { return test.capture().at(100 * i + 6, 15); }

   TestFrame test{300, 150};
   TabView* tabs = nullptr;
   std::vector<CViewContainer*> pages;
   std::vector<std::pair<int32_t, double>> writes;
};

TEST_F(TabClicks, ClickShowsThePageAndStoresTabOverCountMinusOne) {
   const CColor selected(190, 150, 30, 255);
   const CColor faint = over(CColor(190, 150, 30), 32. / 255.); // not selected: the frame at alpha 32
   EXPECT_EQ(tabColour(0), selected);
   EXPECT_TRUE(near(tabColour(1), faint));

   // x 250 lies only in the third tab, which spans 196 to 296.
   test.click(250, 15); // "MORE"
   // Tab 2 of 3 stores 2 / (3 - 1) = 1.0.
   EXPECT_EQ(writes, (std::vector<std::pair<int32_t, double>>{{16, 1.0}}));
   EXPECT_EQ(tabs->getSelectedTab(), 2);
   EXPECT_FALSE(pages[0]->isVisible());
   EXPECT_TRUE(pages[2]->isVisible());
   EXPECT_TRUE(near(tabColour(0), faint));
   EXPECT_EQ(tabColour(2), selected);

   // Lets the next click count as a single click rather than the second half of a double click.
   letDoubleClickTimePass();
   test.click(150, 15); // "ABOUT"
   // Tab 1 of 3 stores 1 / 2 = 0.5.
   EXPECT_EQ(writes.back(), (std::pair<int32_t, double>{16, 0.5}));
   EXPECT_TRUE(pages[1]->isVisible());
   EXPECT_FALSE(pages[2]->isVisible());
}

TEST_F(TabClicks, ClickingTheSelectedTabChangesAndStoresNothing) {
   test.click(50, 15);
   letDoubleClickTimePass();
   test.click(50, 15);
   EXPECT_TRUE(writes.empty());
   EXPECT_EQ(tabs->getSelectedTab(), 0);
   EXPECT_TRUE(tabs->getTab(0)->isSelected());
   EXPECT_EQ(tabColour(0), CColor(190, 150, 30, 255)) << "still drawn selected";
   tabs->selectTab(0);
   // Indices past either end leave the selection at 0.
   tabs->selectTab(7);
   tabs->selectTab(-1);
   EXPECT_EQ(tabs->getSelectedTab(), 0);
   EXPECT_TRUE(writes.empty()) << "selecting in code stores nothing";
}

TEST_F(TabClicks, NewHighlightColourReachesExistingTabs) {
   tabs->setTabHighLightColor(CColor(0, 200, 120, 255));
   EXPECT_EQ(tabColour(0), CColor(0, 200, 120, 255));
   EXPECT_TRUE(near(tabColour(1), over(CColor(0, 200, 120), 32. / 255.)));
}

TEST(TabView, UnboundOrSingleTabViewStoresNothing) {
   TestFrame test(200, 60);
   std::vector<double> writes;
   auto* single = test.add(new TabView(
       CRect(0, 0, 200, 60), [&](int32_t, double v) { writes.push_back(v); }, 16));
   single->layout = TabView::kTop;
   single->addTab(page(CRect(0, 20, 200, 60)), "ONLY", false);
   // With one tab the count minus one is zero, so the click selects but stores no value.
   test.click(30, 10);
   EXPECT_EQ(single->getSelectedTab(), 0) << "the click selects";
   EXPECT_TRUE(writes.empty()) << "one tab has nothing to store";
}

} // namespace
} // namespace ControlsTest
