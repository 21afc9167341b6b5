/*
 * Builds the settings overlay and forwards every user choice through the SettingsActions callbacks
 * held in actions. The constructor lays out the header, with a title, a close button and a "?"
 * button, then a tab view whose two pages come from createGraphicSettings and createAboutSettings.
 * The colour chooser reports through colorChanged and the view size menu through valueChanged.
 * Each flat button is pushed onto themedButtons as it is created, so setThemeColor, called last in
 * the constructor, can recolour them all.
 */
#include "SettingsView2.h"

#include "ParamIds.h"
#include "ViewSize.h"
#include "controls/MyBitmap.h"
#include "controls/PushButton.h"
#include "controls/SelectorGlyph.h"
#include "controls/UnitContainer.h"
#include "scorchwireeditor-fonts.h"

#include "vstgui/lib/controls/ctextlabel.h"

#include <cmath>
#include <string>

using namespace VSTGUI;

namespace {

const CColor kPageBackground(0, 0, 0, 255);
const CColor kHeaderBackground(127, 127, 127, 255);
// (48, 48, 48) at 90 % over the page's black.
const CColor kTabViewBackground(48, 48, 48, 230);
const CColor kTabColor(255, 255, 255, 255);
const CColor kTabCaptionColor(164, 164, 164, 255);
const CColor kButtonText(200, 200, 200, 255);
const CColor kManualButtonTextOn(0, 0, 255, 255);
const CColor kSelectorPanel(25, 25, 25, 255);
const CColor kSelectorText(200, 200, 200, 255);
// Fully transparent, so the selector's rounded UnitContainer panel behind the menu shows through.
const CColor kSelectorBack(255, 255, 255, 0);

// The two bold faces of the page, shared by every editor of the process.
CFontDesc* headerFont() {
   // A function-local static is built once, on the first call, and its SharedPointer keeps the
   // font alive for the process, so the raw pointer returned stays valid.
   static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc>("TAHOMA", 23, kBoldFace);
   return font;
}

CFontDesc* aboutFont() {
   static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc>("TAHOMA", 20, kBoldFace);
   return font;
}

// The parent takes the label. It is returned so callers can change its inset, font or colour.
CTextLabel* addLabel(CViewContainer* parent, const CRect& rect, const char* text, CHoriTxtAlign align) {
   auto* label = new CTextLabel(rect, text);
   label->setTransparency(true);
   label->setFont(textFont());
   label->setHoriAlign(align);
   parent->addView(label);
   return label;
}

// A tab page: its content starts just below the tabs.
CViewContainer* makePage(double width, double height, double top) {
   // The rect runs from top down to height, so the page is height - top tall, filling the tab
   // view's area below the header.
   auto* page = new CViewContainer(CRect(0, top, width, height));
   page->setTransparency(true);
   return page;
}

} // namespace

SettingsView2::SettingsView2(const CRect& rect, const CColor& color, int viewSizePercent, double storedTab,
                             SettingsActions actions)
    : CViewContainer(rect), actions(std::move(actions)) {
   const double w = rect.getWidth(), h = rect.getHeight();
   // Opaque, itself and every view on it, so that nothing of the main view shows through. The tab
   // view's translucence lies in its background alone: its controls stay opaque.
   setBackgroundColor(kPageBackground);

   auto* title = new CTextLabel(CRect(0, 0, w, 34), "SETTINGS");
   title->setAlphaValue(0.4f);
   title->setBackColor(kHeaderBackground);
   title->setFont(headerFont());
   title->setHoriAlign(kCenterText);
   addView(title);

   // The base image plus its 1.5x and 2x variants, under the file names that the image generator
   // writes.
   auto quit =
       makeOwned<MyBitmap>("quit.png", std::initializer_list<const char*>{"quit_1.5x.png", "quit_2x.png"});
   auto quitPressed =
       makeOwned<MyBitmap>("quit_pressed.png", std::initializer_list<const char*>{"quit_pressed_1.5x.png",
                                                                                  "quit_pressed_2x.png"});
   const double bw = quit->getWidth(), bh = quit->getHeight();
   // When the bitmap reports no size, a 24 x 24 text button marked "X" takes the same place. A 24
   // x 24 image gives (w - 36, 6) to (w - 12, 30) either way.
   if (bw > 0. && bh > 0.) {
      closeButton = new PushButton(CRect(w - 36, 6, w - 36 + bw, 6 + bh), 0);
   } else {
      closeButton = new PushButton(CRect(w - 36, 6, w - 12, 30), 0);
      closeButton->title = "X";
      closeButton->textColor = kButtonText;
   }
   closeButton->setNormalPix(quit);
   closeButton->setPressedPix(quitPressed);
   // this-> is needed here because the parameter named actions has already been moved from. Only
   // the member still holds the callbacks.
   closeButton->pressedAction = this->actions.close;
   addView(closeButton);

   auto* help = new PushButton(CRect(12, 6, 36, 30), 0);
   help->title = "?";
   help->font = textFont();
   help->textColor = kButtonText;
   help->pressedAction = this->actions.openManual;
   addView(help);
   themedButtons.push_back(help);

   tabView = new TabView(CRect(0, headerHeight, w, h), this->actions.writeParameter, kSettingsTab);
   tabView->setBackgroundColor(kTabViewBackground);
   tabView->setTabColor(kTabColor);
   tabView->setTabHighLightColor(color);
   tabView->setTabFont(makeOwned<CFontDesc>("Tahoma", 12));
   tabView->setTabFontColor(kTabCaptionColor);
   tabView->layout = TabView::kTop;
   // Each of the two tabs takes half the width, plus 1.5 pixels.
   tabView->tabWidth = w * 0.5 + 1.5;
   tabView->tabHeight = headerHeight + 1;
   tabView->addTab(createGraphicSettings(color, viewSizePercent), "GRAPHICS", false);
   tabView->addTab(createAboutSettings(), "ABOUT", false);
   addView(tabView);

   // storedTab is scaled by the last tab's index and rounded. With two tabs, 0.4 gives index 0
   // (GRAPHICS) and 0.6 gives index 1 (ABOUT).
   tabView->selectTab(static_cast<int32_t>(std::lround((tabView->getNbTab() - 1) * storedTab)));
   // This must come after both pages are built, so themedButtons already holds "?", "RESET COLOR"
   // and "OPEN MANUAL".
   setThemeColor(color);
}

void SettingsView2::setThemeColor(const CColor& color) {
   tabView->setTabHighLightColor(color);
   for (PushButton* button : themedButtons) {
      button->boxColor = color;
      // Requests a redraw so the new box colour shows at once.
      button->invalid();
   }
}

CViewContainer* SettingsView2::createGraphicSettings(const CColor& color, int viewSizePercent) {
   auto* page = makePage(getWidth(), getHeight(), headerHeight);
   addLabel(page, CRect(200, 20, 330, 44), "VIEW SIZE:", kLeftText)->setTextInset(CPoint(2, 0));
   addViewSizeSelector(page, CRect(300, 22, 410, 42), viewSizePercent);
   addLabel(page, CRect(200, 180, 330, 204), "SET COLOR:", kLeftText)->setTextInset(CPoint(2, 0));

   CColorChooserUISettings look;
   look.font = textFont();
   look.fontColor = kWhiteCColor;
   look.checkerBoardColor1 = kWhiteCColor;
   look.checkerBoardColor2 = kBlackCColor;
   look.margin = CPoint(5, 5);
   look.editFieldsVisible = true;
   // This view is the chooser's delegate, so each colour change arrives in colorChanged.
   colorChooser = new CColorChooser(this, color, look);
   colorChooser->setViewSize(CRect(300, 180, 600, 360));
   page->addView(colorChooser);

   auto* reset = new PushButton(CRect(375, 380, 525, 412), 0);
   reset->title = "RESET COLOR";
   reset->font = textFont();
   reset->textColor = kButtonText;
   reset->pressedAction = actions.resetColor;
   page->addView(reset);
   themedButtons.push_back(reset);
   return page;
}

// A selector like those of the main view: a rounded panel, the entry centred on it, the glyph beside.
void SettingsView2::addViewSizeSelector(CViewContainer* page, const CRect& rect, int viewSizePercent) {
   auto* panel = new UnitContainer(rect);
   panel->fillColor = kSelectorPanel;
   panel->cornerRadius = 4.;
   page->addView(panel);
   // The menu lies over the panel's rect with tag -1. Its changes reach valueChanged, which
   // recognises it by pointer, not by tag.
   viewSizeMenu = new COptionMenu(rect, this, -1, nullptr, nullptr, kCheckStyle | kNoFrame);
   viewSizeMenu->setBackColor(kSelectorBack);
   viewSizeMenu->setFontColor(kSelectorText);
   viewSizeMenu->setHoriAlign(kCenterText);
   viewSizeMenu->setFont(textFont());
   for (const int percent : viewsize::kPercents)
      viewSizeMenu->addEntry(viewsize::entryText(percent).c_str());
   viewSizeMenu->setCurrent(viewsize::indexOf(viewSizePercent));
   page->addView(viewSizeMenu);
   // A 16 x 16 glyph at the selector's right end, reaching one pixel beyond the rect.
   auto* glyph = new CTextLabel(CRect(rect.right - 15, rect.top + 2, rect.right + 1, rect.top + 18), "",
                                makeSelectorGlyph());
   glyph->setTransparency(true);
   page->addView(glyph);
}

CViewContainer* SettingsView2::createAboutSettings() {
   auto* page = makePage(getWidth(), getHeight(), headerHeight);
   // Both labels get the larger bold face in white.
   for (auto [rect, text] : {std::pair{CRect(20, 40, 260, 72), "Scorchwire"},
                             std::pair{CRect(20, 220, 240, 260), "Online Manual:"}}) {
      CTextLabel* label = addLabel(page, rect, text, kLeftText);
      label->setFont(aboutFont());
      label->setFontColor(kWhiteCColor);
   }

   // "nobitmap" names no file: the button is drawn flat.
   auto* manual = new PushButton(CRect(20, 270, 160, 310), 0);
   auto noBitmap = makeOwned<CBitmap>(CResourceDescription("nobitmap"));
   manual->setNormalPix(noBitmap);
   manual->setPressedPix(noBitmap);
   manual->title = "OPEN MANUAL";
   manual->font = textFont();
   manual->textColor = kWhiteCColor;
   manual->textColorOn = kManualButtonTextOn;
   manual->pressedAction = actions.openManual;
   page->addView(manual);
   themedButtons.push_back(manual);

   // The version label reads "Scorchwire v" followed by kVersion.
   const std::string version = std::string("Scorchwire v") + kVersion;
   addLabel(page, CRect(620, 394, 800, 434), version.c_str(), kCenterText)->setFontColor(kWhiteCColor);
   return page;
}

CMouseEventResult SettingsView2::onMouseDown(CPoint& where, const CButtonState& buttons) {
   const CMouseEventResult result = CViewContainer::onMouseDown(where, buttons);
   // Not handled and not implemented both become handled, so the click stops here. Any other
   // result, such as a drag being tracked, passes through unchanged.
   return result == kMouseEventNotHandled || result == kMouseEventNotImplemented ? kMouseEventHandled
                                                                                 : result;
}

// Each change is forwarded at once, not only at the end of a drag.
void SettingsView2::colorChanged(CColorChooser*, const CColor& color) {
   actions.setColor(color);
}

// Only colorChanged acts, so the start and end of a change need no work.
void SettingsView2::onBeginColorChange(CColorChooser*) {}

void SettingsView2::onEndColorChange(CColorChooser*) {}

void SettingsView2::valueChanged(CControl* control) {
   // Other controls are ignored, and so is the case where the editor gave no setViewSize.
   if (control != viewSizeMenu || !actions.setViewSize)
      return;
   const int32_t index = viewSizeMenu->getCurrentIndex();
   // The index is checked against kPercents, so -1 (no entry chosen) or an out-of-range index
   // sends nothing. Index 2, for example, sends kPercents[2].
   if (index >= 0 && index < static_cast<int32_t>(viewsize::kPercents.size()))
      actions.setViewSize(viewsize::kPercents[static_cast<size_t>(index)]);
}
