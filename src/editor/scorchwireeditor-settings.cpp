// The theme colour and the view size, the settings file that keeps them between editors, and the
// settings page.
#include "SettingsView2.h"
#include "controls/Knob.h"
#include "controls/Oscilloscope.h"
#include "controls/Vumeter.h"
#include "scorchwire-editor-size.h"
#include "scorchwireeditor-launch.h"
#include "scorchwireeditor-userfolder.h"
#include "scorchwireeditor.h"

#include "mini/ini.h"

#include <optional>
#include <string>

using namespace VSTGUI;

namespace {

constexpr const char* kSettingsFileName = "/Scorchwire.conf";
constexpr const char* kSection = "PluginUI";
constexpr const char* kColorKey = "CurrentColor";
constexpr const char* kViewSizeKey = "ViewSize";
constexpr const char* kBrowserOpener = "xdg-open";

// Without a home folder the editor runs on the default colour and writes nothing.
std::optional<std::string> settingsFilePath() {
   const std::optional<std::string> folder = getApplicationPath();
   if (!folder)
      return std::nullopt;
   return *folder + kSettingsFileName;
}

void recolorKnobs(CViewContainer* container, const CColor& color) {
   if (!container)
      return;
   container->forEachChild([&](CView* child) {
      if (auto* knob = dynamic_cast<Knob*>(child)) {
         knob->arcColor = color;
         knob->pointerColor = color;
      }
   });
}

} // namespace

// A missing file, a missing entry, an empty text or one that names no colour or no offered view size
// keep what the editor holds.
void ScorchwireEditor::readSettings() {
   const std::optional<std::string> path = settingsFilePath();
   if (!path)
      return;
   mINI::INIStructure ini;
   mINI::INIFile(*path).read(ini);
   if (const std::optional<int> percent = viewsize::fromText(ini.get(kSection).get(kViewSizeKey)))
      viewSizePercent = *percent;
   const std::string text = ini.get(kSection).get(kColorKey);
   if (text.empty())
      return;
   CColor stored = currentColor;
   if (stored.fromString(text.c_str()))
      currentColor = stored;
}

// Only an editor that built its view writes: one the host created and destroyed without showing it
// changed nothing the user chose.
void ScorchwireEditor::writeSettings() {
   if (!uiReady)
      return;
   const std::optional<std::string> path = settingsFilePath();
   if (!path)
      return;
   const mINI::INIFile file(*path);
   mINI::INIStructure ini;
   file.read(ini);
   ini[kSection][kColorKey] = currentColor.toString().getString();
   // A user who never chose a view size keeps a file without one.
   if (viewSizePercent != viewsize::kDefaultPercent || ini[kSection].has(kViewSizeKey))
      ini[kSection][kViewSizeKey] = viewsize::toText(viewSizePercent);
   file.write(ini, false);
}

// The knobs show the colour at their next redraw: the page covers them while it is being chosen, and
// hiding the page redraws them.
void ScorchwireEditor::setCurrentColor(const CColor& color) {
   currentColor = color;
   for (Vumeter* meter : {meterLeft, meterRight})
      if (meter)
         meter->color = color;
   if (oscilloscope)
      oscilloscope->color = color;
   recolorKnobs(mainContainer, color);
   recolorKnobs(quadrafuzzPanel, color);
   updateUndoBar();
   if (settingsView) {
      auto* page = static_cast<SettingsView2*>(settingsView);
      page->setThemeColor(color);
      // A colour that comes from the chooser is already shown there; setting it again mid-drag
      // would re-derive the hue of a grey.
      if (page->colorChooser->getColor() != color)
         page->colorChooser->setColor(color);
   }
}

void ScorchwireEditor::resetCurrentColor() {
   setCurrentColor(kDefaultColor);
}

// The window follows once the host grants the size and sets it; a host that refuses keeps the window,
// and the choice still holds for the next editor.
void ScorchwireEditor::setViewSize(int percent) {
   viewSizePercent = percent;
   const editorsize::Size size = editorsize::atScale(uiScale * getViewSize());
   if (wrapper)
      wrapper->requestResize(size.width, size.height);
}

// The page is laid out in the base space, which the frame's zoom maps onto the window: the frame's
// own rectangle is already scaled when the host opened the editor at a scale other than 1, and a page
// of that size would put its close button and its second tab out of the window.
void ScorchwireEditor::createSettingsView() {
   SettingsActions actions{
       [this] { hideSettings(); },
       [this] { openHelpUrl(); },
       [this](const CColor& color) { setCurrentColor(color); },
       [this] { resetCurrentColor(); },
       [this](int32_t index, double value) {
          if (wrapper)
             wrapper->setParameterAutomated(index, value);
       },
       [this](int percent) { setViewSize(percent); },
   };
   const double storedTab = wrapper ? wrapper->getParameter(kSettingsTab) : 0.;
   auto* page = new SettingsView2(CRect(0, 0, kBaseWidth, kBaseHeight), currentColor, viewSizePercent,
                                  storedTab, std::move(actions));
   settingsView = page;
   frame->addView(settingsView);
   settingsView->setVisible(false);
}

void ScorchwireEditor::showSettings() {
   if (uiReady && settingsView)
      settingsView->setVisible(true);
}

void ScorchwireEditor::hideSettings() {
   if (uiReady && settingsView)
      settingsView->setVisible(false);
}

// The manual ships inside the bundle, so it opens without a network and always matches this build.
// Desktops without the freedesktop opener get nothing: there is no other portable way to a browser;
// nor does an editor that never learnt where its bundle lies.
void ScorchwireEditor::openHelpUrl() {
   const std::string& resources = getPlatformFactory().asLinuxFactory()->getResourcePath();
   if (resources.empty())
      return;
   if (const std::optional<std::string> opener = findProgram(kBrowserOpener))
      launchDetached(*opener, manualAddress(resources));
}
