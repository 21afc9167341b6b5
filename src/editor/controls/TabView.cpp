/*
 * Lays out tab buttons beside their pages, listens to the tabs and shows the chosen page. A tab's
 * tag is its index, which valueChanged uses to select it and, if bound, to write the normalised
 * index to a parameter.
 */
#include "controls/TabView.h"

using namespace VSTGUI;

TabView::TabView(const CRect& size, ParameterWriter writeParameter, int32_t paramIndex)
    : CViewContainer(size), writeParameter(std::move(writeParameter)), paramIndex(paramIndex) {}

void TabView::addTab(CViewContainer* page, const std::string& title, bool indicator) {
   const int n = getNbTab();
   // With the default 64-pixel width, tab 1 starts at 62 and tab 2 at 124.
   const double overlap = n == 0 ? 0. : -2.; // neighbouring tabs share their touching frame lines
   double x = static_cast<int>((tabWidth + overlap) * n);
   double y = 0.;
   if (layout == kBottom) {
      // In the bottom layout every tab sits on the last tabHeight rows; the top layout keeps y at
      // 0.
      y = static_cast<int>(getHeight() - tabHeight);
   } else if (layout == kRight) {
      // The right layout stacks tabs down the right edge without overlap.
      x = static_cast<int>(getWidth() - tabWidth);
      y = static_cast<int>(n * tabHeight);
   }
   auto* tab = new TabButton(CRect(x, y, x + tabWidth, y + tabHeight), this, n);
   tab->indicator = indicator;
   tab->font = tabFont;
   tab->fontColor = tabFontColor;
   tab->tabColor = tabColor;
   tab->highlightColor = highlightColor;
   tab->title = title;
   tab->setDirty(true);
   addView(tab);
   // The page is added after its tab, so it is drawn over the tab where they meet; it stays
   // visible until selectTab hides it.
   addView(page);
   tabs.push_back(tab);
   pages.push_back(page);
}

void TabView::selectTab(int32_t index) {
   // selectedTab stays −1 until the first valid call, so all pages show until then.
   if (index < 0 || index >= getNbTab() || index == selectedTab)
      return;
   for (int32_t k = 0; k < getNbTab(); ++k) {
      tabs[static_cast<size_t>(k)]->setValue(k == index ? 1.f : 0.f);
      pages[static_cast<size_t>(k)]->setVisible(k == index);
   }
   selectedTab = index;
}

void TabView::setTabHighLightColor(const CColor& color) {
   highlightColor = color;
   for (TabButton* tab : tabs) {
      tab->highlightColor = color;
      tab->invalid();
   }
}

void TabView::setTabFont(CFontDesc* font) {
   tabFont = font;
   for (TabButton* tab : tabs) {
      tab->font = font;
      tab->invalid();
   }
}

void TabView::valueChanged(CControl* control) {
   if (control->getValue() == 1.f) {
      selectTab(control->getTag());
      // With 3 tabs, tab 1 writes 0.5 and tab 2 writes 1.0; fewer than 2 tabs would divide by
      // zero.
      if (paramIndex != -1 && getNbTab() >= 2 && writeParameter)
         writeParameter(paramIndex, static_cast<double>(control->getTag()) / (getNbTab() - 1));
   }
   invalid();
}
