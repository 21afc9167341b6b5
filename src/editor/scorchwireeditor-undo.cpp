// Undo, redo and A/B: the history of the user's gestures and preset loads, the two settings to compare,
// their buttons in the top bar and the keyboard shortcuts. Everything taken back, made again or
// switched reaches the host as one gesture per changed parameter, as a drag would.
#include "controls/BarButton.h"
#include "controls/UnitContainer.h"
#include "scorchwireeditor.h"

#include <cctype>
#include <utility>

using namespace VSTGUI;

namespace {

const CColor kPanelFill(25, 25, 25, 255);

// Each change goes out as a gesture begin, a value and a gesture end.
constexpr size_t kRecordsPerChange = 3;

std::string copyCaption(ABCompare::Slot active) {
   // U+203A, the single right-pointing angle quotation mark: the shipped faces have no arrows.
   return active == ABCompare::kA ? "A \u203a B" : "B \u203a A";
}

} // namespace

// A panel like the preset bar's, between it and the settings button: undo, redo, the two slots and the
// copy from the active slot to the other.
void ScorchwireEditor::createUndoBar(CViewContainer* parent) {
   auto* panel = new UnitContainer(CRect(508, 38, 704, 73));
   panel->fillColor = kPanelFill;
   panel->cornerRadius = 4.;
   parent->addView(panel);

   auto font = makeOwned<CFontDesc>("Tahoma", 12, kBoldFace);
   const auto add = [&](const CRect& rect, BarButton::Glyph glyph, const char* caption, EditorAction action) {
      auto* button = new BarButton(rect, glyph, caption);
      button->font = font;
      button->action = std::move(action);
      parent->addView(button);
      return button;
   };
   undoButton = add(CRect(512, 41, 540, 71), BarButton::kUndoArrow, "", [this] { undo(); });
   redoButton = add(CRect(542, 41, 570, 71), BarButton::kRedoArrow, "", [this] { redo(); });
   slotAButton = add(CRect(584, 41, 604, 71), BarButton::kCaption, "A", [this] {
      if (abCompare.active() != ABCompare::kA)
         switchABSlot();
   });
   slotBButton = add(CRect(604, 41, 624, 71), BarButton::kCaption, "B", [this] {
      if (abCompare.active() != ABCompare::kB)
         switchABSlot();
   });
   copyButton = add(CRect(636, 41, 700, 71), BarButton::kCaption, "", [this] { copyABSlot(); });
   frame->registerKeyboardHook(this);
   updateUndoBar();
}

void ScorchwireEditor::updateUndoBar() {
   if (!undoButton)
      return;
   undoButton->setEnabled(editHistory.canUndo());
   redoButton->setEnabled(editHistory.canRedo());
   for (BarButton* slot : {slotAButton, slotBButton}) {
      slot->colorLit = currentColor;
      slot->invalid();
   }
   slotAButton->setLit(abCompare.active() == ABCompare::kA);
   slotBButton->setLit(abCompare.active() == ABCompare::kB);
   copyButton->setCaption(copyCaption(abCompare.active()));
}

// ---- the history ----

void ScorchwireEditor::noteGestureBegin(int32_t index) {
   if (index >= 0 && index < kSettingParamCount)
      gestureStartValues[static_cast<size_t>(index)] = shownValue(index);
}

void ScorchwireEditor::noteGestureEnd(int32_t index) {
   if (index < 0 || index >= kSettingParamCount)
      return;
   std::optional<double>& start = gestureStartValues[static_cast<size_t>(index)];
   if (!start)
      return;
   const double before = *start;
   start.reset();
   if (shownValue(index) == before)
      return;
   editHistory.record(EditStep{{{index, before, shownValue(index)}}});
   updateUndoBar();
}

void ScorchwireEditor::recordPresetLoad(const std::function<void()>& load) {
   const Setting before = currentSetting();
   load();
   editHistory.record(stepBetween(before, currentSetting()));
   updateUndoBar();
}

void ScorchwireEditor::undo() {
   if (!editHistory.canUndo() || !canApplyStep())
      return;
   const EditStep& step = *editHistory.undo();
   if (step.switchesSlot)
      abCompare.switchSlot(currentSetting()); // the slot's own values are the step's before values
   for (const ParamChange& change : step.changes)
      sendAsGesture(change.id, change.before);
   updateUndoBar();
}

void ScorchwireEditor::redo() {
   if (!editHistory.canRedo() || !canApplyStep())
      return;
   const EditStep& step = *editHistory.redo();
   if (step.switchesSlot)
      abCompare.switchSlot(currentSetting());
   for (const ParamChange& change : step.changes)
      sendAsGesture(change.id, change.after);
   updateUndoBar();
}

// ---- A/B ----

void ScorchwireEditor::switchABSlot() {
   if (!canApplyStep())
      return;
   const Setting current = currentSetting();
   EditStep step = stepBetween(current, abCompare.switchSlot(current));
   step.switchesSlot = true;
   for (const ParamChange& change : step.changes)
      sendAsGesture(change.id, change.after);
   editHistory.record(std::move(step));
   updateUndoBar();
}

void ScorchwireEditor::copyABSlot() {
   abCompare.copyToOther(currentSetting());
}

// ---- values ----

double ScorchwireEditor::shownValue(int32_t index) const {
   const CControl* control = controlsByParam[static_cast<size_t>(index)];
   return control ? static_cast<double>(control->getValueNormalized()) : 0.;
}

Setting ScorchwireEditor::currentSetting() const {
   Setting setting{};
   for (int32_t id = 0; id < kSettingParamCount; ++id)
      setting[static_cast<size_t>(id)] = shownValue(id);
   return setting;
}

void ScorchwireEditor::sendAsGesture(int32_t index, double value) {
   link.post(FromUI::GestureBegin, index, 0.);
   link.post(FromUI::ValueChange, index, value);
   link.post(FromUI::GestureEnd, index, 0.);
   setParameter(index, value);
}

// Not while the user's own gesture runs, which would end up inside the step's. And a whole setting's
// gestures must fit into the queue at once: a record dropped there would leave the instance with a value
// the controls do not show. The instance drains the queue at every block.
bool ScorchwireEditor::canApplyStep() const {
   for (const std::optional<double>& start : gestureStartValues)
      if (start)
         return false;
   return link.fromUIQueue.size_approx() + kRecordsPerChange * static_cast<size_t>(kSettingParamCount) <=
          kQueueCapacity;
}

// ---- keyboard ----

// Control+Z undoes, Control+Shift+Z and Control+Y redo; a text field with the keyboard keeps its keys.
int32_t ScorchwireEditor::onKeyDown(const VstKeyCode& code, CFrame*) {
   if (!uiReady || frame->getFocusView() || frame->getModalView())
      return -1;
   if (!(code.modifier & MODIFIER_CONTROL) || (code.modifier & MODIFIER_ALTERNATE))
      return -1;
   const bool shift = code.modifier & MODIFIER_SHIFT;
   switch (std::tolower(code.character)) {
   case 'z':
      shift ? redo() : undo();
      return 1;
   case 'y':
      redo();
      return 1;
   default:
      return -1;
   }
}

int32_t ScorchwireEditor::onKeyUp(const VstKeyCode&, CFrame*) {
   return -1;
}
