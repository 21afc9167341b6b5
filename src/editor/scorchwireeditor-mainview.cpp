/*
 * Builds the main page and carries parameter values both ways between its controls and the
 * instance. setupUI creates every view in stacking order and registers each parameter control with
 * bindControl under its tag. setParameter later uses that tag to move the control, and user moves
 * leave through valueChanged as posted value changes. The distortion type's echo rearranges the
 * second-parameter knob, its caption and the band panel. The uiReady flag, set last, gates the
 * scope, the meters and preset-name display updates.
 */
#include "scorchwireeditor.h"

#include "controls/ArrowButton.h"
#include "controls/BurgerButton.h"
#include "controls/Knob.h"
#include "controls/MyBitmap.h"
#include "controls/Oscilloscope.h"
#include "controls/Selector.h"
#include "controls/SelectorGlyph.h"
#include "controls/TouchDisplay.h"
#include "controls/UnitContainer.h"
#include "controls/Vumeter.h"
#include "scorchwireeditor-fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <tuple>

using namespace VSTGUI;

namespace {

const CColor kCaptionColor(192, 196, 193, 255);
const CColor kPanelFill(25, 25, 25, 255);
const CColor kPresetNameColor(172, 174, 176, 255);
const CColor kSelectorText(200, 200, 200, 255);
// Fully transparent, so the selector draws no back and the panel added under it shows through.
const CColor kSelectorBack(255, 255, 255, 0);

// The same strings label the load/save entries and identify the chosen one in valueChanged, so
// both uses must stay in step.
constexpr const char* kLoadPresetEntry = "Load preset";
constexpr const char* kSavePresetEntry = "Save preset as";

// The distortion types in the order of their selector; kDistortionType holds type / kLastDistortionType.
constexpr int kLastDistortionType = 8;
// Quadrafuzz is entry 8, the last of the nine in the selector below; switchDistoParam compares the
// rounded type to it.
constexpr int kQuadrafuzzType = 8;
// Opacity of a control whose parameter the current distortion type does not use.
constexpr float kInactiveAlpha = 0.35f;

// The caption of kDistortionParam2 for each distortion type.
constexpr std::array<const char*, kLastDistortionType + 1> kMixCaptions{
    "DRY/WET", "SCREAM", "DRY/WET", "THRSHLD", "DRY/WET", "GAIN", "TUNE", "TUNE", "N/A"};

// Returned so that the caller can pair the label with a knob's readout or retitle it later.
CTextLabel* addCaption(CViewContainer* parent, const CRect& rect, const char* text, CFontDesc* font) {
   auto* label = new CTextLabel(rect, text);
   label->setTransparency(true);
   label->setFont(font);
   label->setFontColor(kCaptionColor);
   parent->addView(label);
   return label;
}

// A filled, rounded backing drawn under a selector or the preset display, which are added on top
// of it.
void addPanel(CViewContainer* parent, const CRect& rect) {
   auto* panel = new UnitContainer(rect);
   panel->fillColor = kPanelFill;
   panel->cornerRadius = 4.;
   parent->addView(panel);
}

// The glyph is the label's background bitmap with no text; it is added after its selector so it
// draws above it.
void addGlyph(CViewContainer* parent, const CRect& rect, CBitmap* glyph) {
   auto* label = new CTextLabel(rect, "", glyph);
   label->setTransparency(true);
   parent->addView(label);
}

} // namespace

// Builds the editor's content once the frame is open; views are added bottom to top.
void ScorchwireEditor::setupUI() {
   // Registered so that onMouseDown sees the frame's clicks; that method returns early until
   // uiReady is set at the end.
   frame->registerMouseObserver(this);
   frame->setSize(scaledWidth(), scaledHeight());
   frame->invalid();
   frame->setDirty(false);

   mainContainer = new CViewContainer(frame->getViewSize());
   mainContainer->setBackground(owned(new MyBitmap("background.png", {"backgroundx2.png"})));
   mainContainer->setDropTarget(this);
   frame->addView(mainContainer);

   auto titleFont = makeOwned<CFontDesc>("Cubano", 32);
   auto headingFont = makeOwned<CFontDesc>("Monologue DEMO", 18);
   auto bigCaptionFont = makeOwned<CFontDesc>("Monologue DEMO", 28);
   auto smallCaptionFont = makeOwned<CFontDesc>("Tahoma", 10);
   auto displayFont = makeOwned<CFontDesc>("Tahoma", 13);
   const SharedPointer<CBitmap> glyph = makeSelectorGlyph();
   CViewContainer* main = mainContainer;

   oscilloscope = new Oscilloscope(CRect(40, 415, 760, 480));
   oscilloscope->color = currentColor;
   main->addView(oscilloscope);

   addPanel(main, CRect(300, 38, 500, 73));
   // Asks the instance for the name; uiReady is still false, so only the request goes out and the
   // display below starts from the stored presetName.
   getPresetName();
   presetNameDisplay = new TouchDisplay(CRect(326, 38, 484, 73));
   presetNameDisplay->font = displayFont;
   presetNameDisplay->fontColor = kPresetNameColor;
   presetNameDisplay->setText(presetName);
   main->addView(presetNameDisplay);
   // The down arrow has no action of its own: the invisible preset menu created just after, over
   // the same rect, lies on top and takes its clicks.
   for (const auto& [rect, direction, action] :
        {std::tuple{CRect(300, 41, 312, 71), ArrowButton::kLeft, EditorAction([this] { stepPattern(-1); })},
         {CRect(312, 41, 324, 71), ArrowButton::kRight, EditorAction([this] { stepPattern(+1); })},
         {CRect(481, 42, 499, 68), ArrowButton::kDown, EditorAction()}}) {
      auto* arrow = new ArrowButton(rect);
      arrow->direction = direction;
      arrow->action = action;
      main->addView(arrow);
      if (direction == ArrowButton::kDown)
         presetMenuArrow = arrow;
   }
   createPresetMenu(CRect(481, 42, 499, 68));
   // Zero height and hidden: onMouseDown moves it to a right-click's point and pops it up, so only
   // its entries are ever seen.
   loadSaveMenu = new COptionMenu(CRect(0, 0, 200, 0), this, kLoadSaveMenuTag, nullptr, nullptr,
                                  kNoFrame | kNoTextStyle);
   loadSaveMenu->setTransparency(true);
   loadSaveMenu->setFont(textFont());
   loadSaveMenu->addEntry(kLoadPresetEntry);
   loadSaveMenu->addEntry(kSavePresetEntry);
   loadSaveMenu->setVisible(false);
   main->addView(loadSaveMenu);

   addPanel(main, CRect(345, 155, 455, 175));
   // kCheckStyle ticks the current type in the pop-up; its nine entries must match kMixCaptions
   // and kLastDistortionType.
   auto* distortion = new Selector(CRect(345, 155, 455, 175), this, kDistortionType, kCheckStyle | kNoFrame);
   distortion->setBackColor(kSelectorBack);
   distortion->setFontColor(kSelectorText);
   distortion->setHoriAlign(kCenterText);
   distortion->setFont(textFont());
   for (const char* entry : {"Overdrive", "Clip Inferno", "Hot Valve", "Ultracrunch", "Bit Reducer",
                             "TurboFuzz", "RageClip", "Brutal Bill", "Quadrafuzz"})
      distortion->addEntry(entry);
   main->addView(distortion);
   bindControl(distortion);
   addGlyph(main, CRect(440, 157, 456, 173), glyph);

   meterLeft = new Vumeter(CRect(41, 384, 757, 390));
   meterRight = new Vumeter(CRect(41, 392, 757, 398));
   // Both meters share the spacing and the current colour; processMasterVumeter feeds them left,
   // then right.
   for (Vumeter* meter : {meterLeft, meterRight}) {
      meter->segmentSpacing = 6;
      meter->color = currentColor;
      main->addView(meter);
   }
   createUndoBar(main);
   auto* burger = new BurgerButton(CRect(714, 40, 744, 70));
   burger->action = [this] { showSettings(); };
   main->addView(burger);

   // The title's box ends before the preset arrows, which it would otherwise cover and keep from the pointer.
   addCaption(main, CRect(46, 36, 298, 72), "SCORCHWIRE", titleFont);
   // Headings centre on the row of controls below them: the drive knob (400), the right-hand knobs (660).
   addCaption(main, CRect(360, 120, 440, 156), "DISTORTION", headingFont);
   // Captions go in before their knobs, so each knob draws over the caption it overlaps; the
   // returned labels are paired with the knobs below.
   CTextLabel* driveCaption = addCaption(main, CRect(365, 325, 435, 361), "DRIVE", bigCaptionFont);
   addCaption(main, CRect(107, 120, 177, 156), "PRE-FILTER", headingFont);
   CTextLabel* cutoffCaption = addCaption(main, CRect(68, 223, 138, 259), "CUTOFF", smallCaptionFont);
   CTextLabel* resCaption = addCaption(main, CRect(148, 223, 218, 259), "RES", smallCaptionFont);
   CTextLabel* envCaption = addCaption(main, CRect(106, 280, 176, 316), "ENV", smallCaptionFont);
   addCaption(main, CRect(585, 120, 735, 156), "DISTORTION PARAMETERS", headingFont);

   // readout.add pairs a knob with its caption; refresh and setCaption later reach the pair by the
   // knob's tag.
   readout.add(addKnob(main, CRect(320, 176, 480, 336), kDrive), driveCaption);
   Knob* mixKnob = addKnob(main, CRect(555, 180, 615, 240), kDistortionParam2);
   // Starts with the first type's caption; switchDistoParam retitles it through readout once a
   // type value arrives.
   mixLabel = addCaption(main, CRect(550, 223, 620, 259), kMixCaptions[0], smallCaptionFont);
   readout.add(mixKnob, mixLabel);
   Knob* punch = addKnob(main, CRect(630, 180, 690, 240), kPunch);
   readout.add(punch, addCaption(main, CRect(625, 223, 695, 259), "PUNCH", smallCaptionFont));
   Knob* filter = addKnob(main, CRect(705, 180, 765, 240), kAbsorption);
   readout.add(filter, addCaption(main, CRect(700, 223, 770, 259), "FILTER", smallCaptionFont));
   // Built after the right-hand knobs and so drawn above them; it stays hidden until the type is
   // Quadrafuzz.
   createQuadrafuzzView();
   readout.add(addKnob(main, CRect(72, 180, 132, 240), kPreFilterCutoff), cutoffCaption);
   readout.add(addKnob(main, CRect(152, 180, 212, 240), kPreFilterResonance), resCaption);
   readout.add(addKnob(main, CRect(118, 250, 166, 298), kPreFilterEnvelope), envCaption);

   addPanel(main, CRect(86, 155, 196, 175));
   auto* prefilter = new Selector(CRect(86, 155, 196, 175), this, kPreFilterType, kNoFrame);
   prefilter->setBackColor(kSelectorBack);
   for (const char* entry : {"No Filter", "Lowpass", "Hipass", "Bandpass", "Lowpass2"})
      prefilter->addEntry(entry);
   prefilter->setFontColor(kSelectorText);
   prefilter->setFont(textFont());
   main->addView(prefilter);
   bindControl(prefilter);
   addGlyph(main, CRect(181, 157, 197, 173), glyph);

   // Added last of all, so the settings page lies over every control.
   createSettingsView();

   // Set only after every view exists: the scope, the meters, the name display and the mouse hook
   // check it before touching views.
   uiReady = true;
   firstResize = true;
   idleTimer = new CVSTGUITimer([this](CVSTGUITimer*) { idle(); }, kIdleTimerInterval, true);
}

void ScorchwireEditor::createQuadrafuzzView() {
   quadrafuzzPanel = new CViewContainer(CRect(550, 260, 770, 340));
   quadrafuzzPanel->setTransparency(true);
   // The band knobs sit in sockets with scales, as the others do in the background.
   quadrafuzzPanel->setBackground(owned(new MyBitmap("bandwells.png", {"bandwellsx2.png"})));
   mainContainer->addView(quadrafuzzPanel);
   auto font = makeOwned<CFontDesc>("Tahoma", 10);
   const char* const captions[] = {"LOW", "LO MID", "HI MID", "HI"};
   // Four knobs at 50-point steps: band 0 at left 10, band 3 at 160, each 48 wide, so the last
   // ends at 208 of the panel's 220.
   for (size_t band = 0; band < std::size(kQuadrafuzzBands); ++band) {
      const double left = 10. + 50. * static_cast<double>(band);
      Knob* knob = addKnob(quadrafuzzPanel, CRect(left, 10, left + 48, 58), kQuadrafuzzBands[band]);
      readout.add(
          knob, addCaption(quadrafuzzPanel, CRect(left, 10 + 42, left + 48, 10 + 60), captions[band], font));
   }
   // switchDistoParam shows the panel only for the Quadrafuzz type.
   quadrafuzzPanel->setVisible(false);
}

// Every knob takes the current colour for arc and pointer, opens a value entry through entryAction
// and is bound to its parameter.
Knob* ScorchwireEditor::addKnob(CViewContainer* parent, const CRect& rect, int32_t tag) {
   auto* knob = new Knob(rect, this, tag);
   knob->arcColor = currentColor;
   knob->pointerColor = currentColor;
   knob->entryAction = [this, knob] { openValueEntry(knob); };
   parent->addView(knob);
   bindControl(knob);
   return knob;
}

void ScorchwireEditor::bindControl(CControl* control) {
   const int32_t tag = control->getTag();
   // Keyed by tag, so setParameter finds the control; a later control with the same tag would take
   // this one's place.
   controlsByParam[static_cast<size_t>(tag)] = control;
   // Without a wrapper the control keeps its own default until a value arrives.
   if (wrapper)
      control->setValueNormalized(static_cast<float>(wrapper->getParameter(tag)));
}

// A user change of a parameter's control goes to the instance (a selector's value is its entry
// index over the last index); the preset menus act in the editor.
void ScorchwireEditor::valueChanged(CControl* control) {
   const int32_t tag = control->getTag();
   if (isParamId(tag)) {
      // The normalized value goes out as is; setParameter sets the control again when the
      // instance's echo comes back.
      link.post(FromUI::ValueChange, tag, control->getValueNormalized());
      readout.refresh(tag);
   }
   if (tag == kPresetMenuTag)
      setPatternFromMenu();
   if (tag == kLoadSaveMenuTag) {
      const CMenuItem* chosen = loadSaveMenu->getCurrent();
      if (chosen && chosen->getTitle() == kLoadPresetEntry)
         showLoadPreset();
      else if (chosen && chosen->getTitle() == kSavePresetEntry)
         showSaveasPreset();
   }
}

// A value from the instance moves the parameter's control; the distortion type also rearranges
// the view. The editor waits for this echo instead of rearranging on the user's own choice.
void ScorchwireEditor::setParameter(int32_t index, double value) {
   // Non-parameter indices are ignored; a parameter with no bound control still reaches
   // switchDistoParam.
   if (!isParamId(index))
      return;
   if (CControl* control = controlsByParam[static_cast<size_t>(index)]) {
      control->setValueNormalized(static_cast<float>(value));
      control->invalid();
      readout.refresh(index);
   }
   if (index == kDistortionType)
      switchDistoParam(value);
}

void ScorchwireEditor::switchDistoParam(double value) {
   // Values can arrive before setupUI has built the label and the band panel; then nothing is
   // rearranged.
   if (!mixLabel || !quadrafuzzPanel)
      return;
   // Rounds value times 8 and clamps the result to 0..8: 0.5 gives 4, 1.0 gives 8 (Quadrafuzz),
   // and 0.06 gives 0.48, which rounds to 0.
   const int type = std::clamp(
       static_cast<int>(std::lround(static_cast<float>(value) * static_cast<float>(kLastDistortionType))), 0,
       kLastDistortionType);
   // Quadrafuzz has no use for the second distortion parameter: its knob dims and takes no input.
   if (CControl* knob = controlsByParam[kDistortionParam2]) {
      knob->setMouseEnabled(type != kQuadrafuzzType);
      knob->setAlphaValue(type == kQuadrafuzzType ? kInactiveAlpha : 1.f);
      knob->invalid();
   }
   // After the knob's input state: an inactive knob never shows its value.
   readout.setCaption(kDistortionParam2, kMixCaptions[static_cast<size_t>(type)]);
   if (type == kQuadrafuzzType)
      quadrafuzzPanel->setVisible(true);
   else if (quadrafuzzPanel->isVisible())
      quadrafuzzPanel->setVisible(false);
}

// The scope and the meters are fed once the view is built.
void ScorchwireEditor::processOscilloscope(char* data, int count, int flag) {
   // Only data with flag 0 reaches the scope; data with any other flag is dropped.
   if (flag == 0 && uiReady && oscilloscope)
      oscilloscope->process(data, count);
}

// peaks must hold two values, left then right.
void ScorchwireEditor::processMasterVumeter(float* peaks) {
   if (uiReady && meterLeft && meterRight) {
      meterLeft->process(peaks[0]);
      meterRight->process(peaks[1]);
   }
}
