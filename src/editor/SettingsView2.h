// The settings page: a full-window overlay over the main view with a header (title, help and close
// buttons) and two tabs, "GRAPHICS" with the theme colour chooser and "ABOUT" with the product's name,
// its version and the way to the online manual. The chosen tab is kept in kSettingsTab, so it travels
// with the host's saved state.
#pragma once

#include "controls/EditorAction.h"
#include "controls/TabView.h"

#include "vstgui/lib/controls/ccolorchooser.h"
#include "vstgui/lib/controls/icontrollistener.h"
#include "vstgui/lib/cviewcontainer.h"

#include <functional>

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
};

class SettingsView2 : public VSTGUI::CViewContainer,
                      public VSTGUI::IControlListener,
                      public VSTGUI::IColorChooserDelegate {
public:
   static constexpr const char* kVersion = "1.0.0.334";

   // Builds the whole page; rect is the frame's, the page's origin is the frame's origin. color is the
   // theme colour, storedTab the value of kSettingsTab.
   SettingsView2(const VSTGUI::CRect& rect, const VSTGUI::CColor& color, double storedTab,
                 SettingsActions actions);

   VSTGUI::CViewContainer* createGraphicSettings(const VSTGUI::CColor& color);
   VSTGUI::CViewContainer* createAboutSettings();

   // The page takes every click it covers, so that none reaches the main view's controls below it.
   VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;

   // The chooser's colour becomes the editor's theme colour at once.
   void colorChanged(VSTGUI::CColorChooser* chooser, const VSTGUI::CColor& color) override;
   void onBeginColorChange(VSTGUI::CColorChooser* chooser) override;
   void onEndColorChange(VSTGUI::CColorChooser* chooser) override;
   void valueChanged(VSTGUI::CControl* control) override;

   SettingsActions actions;
   int headerHeight = 32;
   PushButton* closeButton = nullptr;
   TabView* tabView = nullptr;
   VSTGUI::CColorChooser* colorChooser = nullptr;
};
