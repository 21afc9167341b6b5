// The settings page: a full-window overlay over the main view with a header (title, help and close
// buttons) and two tabs, "GRAPHICS" with the view size and the theme colour chooser and "ABOUT" with the
// product's name, its version and the way to the manual. The chosen tab is kept in kSettingsTab, so it
// travels with the host's saved state.
#pragma once

#include "controls/EditorAction.h"
#include "controls/TabView.h"

#include "vstgui/lib/controls/ccolorchooser.h"
#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/lib/controls/icontrollistener.h"
#include "vstgui/lib/cviewcontainer.h"

#include <functional>
#include <vector>

class PushButton;

// What the page asks of the editor that shows it.
struct SettingsActions {
   EditorAction close;
   EditorAction openManual;
   // The theme colour, from the chooser or back to the default.
   std::function<void(const VSTGUI::CColor&)> setColor;
   EditorAction resetColor;
   // The chosen tab's value goes to the instance.
   TabView::ParameterWriter writeParameter;
   // A view size chosen on the page, in percent.
   std::function<void(int percent)> setViewSize;
};

class SettingsView2 : public VSTGUI::CViewContainer,
                      public VSTGUI::IControlListener,
                      public VSTGUI::IColorChooserDelegate {
public:
   static constexpr const char* kVersion = "1.0.0.334";

   // Builds the whole page; rect is the frame's, the page's origin is the frame's origin. color is the
   // theme colour, viewSizePercent the view size, storedTab the value of kSettingsTab.
   SettingsView2(const VSTGUI::CRect& rect, const VSTGUI::CColor& color, int viewSizePercent,
                 double storedTab, SettingsActions actions);

   VSTGUI::CViewContainer* createGraphicSettings(const VSTGUI::CColor& color, int viewSizePercent);
   VSTGUI::CViewContainer* createAboutSettings();
   // The "VIEW SIZE:" selector with its entries, showing viewSizePercent.
   void addViewSizeSelector(VSTGUI::CViewContainer* page, const VSTGUI::CRect& rect, int viewSizePercent);

   // The theme colour of the tab highlight and of the flat buttons' rims.
   void setThemeColor(const VSTGUI::CColor& color);

   // The page takes every click it covers, so that none reaches the main view's controls below it.
   VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

   // The chooser's colour becomes the editor's theme colour at once.
   void colorChanged(VSTGUI::CColorChooser* chooser, const VSTGUI::CColor& color) override;
   void onBeginColorChange(VSTGUI::CColorChooser* chooser) override;
   void onEndColorChange(VSTGUI::CColorChooser* chooser) override;
   // A view size chosen in the selector goes to the editor.
   void valueChanged(VSTGUI::CControl* control) override;

   SettingsActions actions;
   int headerHeight = 32;
   PushButton* closeButton = nullptr;
   TabView* tabView = nullptr;
   VSTGUI::CColorChooser* colorChooser = nullptr;
   VSTGUI::COptionMenu* viewSizeMenu = nullptr;
   // "?", "RESET COLOR" and "OPEN MANUAL": drawn in the theme colour.
   std::vector<PushButton*> themedButtons;
};
