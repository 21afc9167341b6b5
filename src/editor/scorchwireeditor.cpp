#include "scorchwireeditor.h"

#include "controls/ArrowButton.h"
#include "linux-vstgui-adapter.h"
#include "scorchwire-editor-size.h"
#include "scorchwire-log.h"

#include <cstdint>

using namespace VSTGUI;

namespace {

const CColor kFrameBackground(48, 48, 128, 255);

} // namespace

ScorchwireEditor::ScorchwireEditor(EditorLink link, std::unique_ptr<PluginWrapper> wrapper,
                                   RunLoopRegistrar& runLoopHost)
    : link(std::move(link)), wrapper(std::move(wrapper)), runLoopHost(runLoopHost) {
   presetFiles.wrapper = this->wrapper.get();
   initCurrentPresetList();
   // Before the host's first size query, which the view size answers.
   readSettings();
   frame = new CFrame(CRect(0, 0, kBaseWidth, kBaseHeight), this);
   frame->setBackgroundColor(kFrameBackground);
   frame->setDropTarget(this);
   frame->remember();
}

// The frame is closed before the editor lets go of it, so that no view, pop-up or timer of the frame
// outlives the editor.
ScorchwireEditor::~ScorchwireEditor() {
   SCORCHWIRE_LOG();
   uiReady = false;
   if (idleTimer)
      haltIdleTimer();
   frame->close();
   frame->forget();
   frame = nullptr;
}

// ---- window ----

bool ScorchwireEditor::open(void* parentWindow) {
   if (!frame->open(parentWindow))
      return false;
   setupUI();
   // The preset arrows continue from the preset last chosen in an earlier editor of this instance.
   getCurrentPresetIndex();
   // A scale the host gave before the window existed takes effect now, not only at the host's next
   // size query.
   resize();
   return true;
}

void ScorchwireEditor::setSize(uint32_t width, uint32_t height) {
   if (frame->setSize(width, height))
      resize();
   frame->invalid();
   frame->setDirty(false);
}

void ScorchwireEditor::resize() {
   if (!uiReady)
      return;
   const double zoom = frame->getWidth() / kBaseWidth;
   if (!firstResize) {
      frame->setZoom(zoom);
      return;
   }
   frame->setAutosizingEnabled(false);
   CGraphicsTransform transform = frame->getTransform();
   transform.scale(zoom, zoom);
   frame->setTransform(transform);
   frame->setAutosizingEnabled(true);
   firstResize = false;
}

bool ScorchwireEditor::setUIScale(double scale) {
   if (!editorsize::isUsableScale(scale))
      return false;
   uiScale = scale;
   return true;
}

uint32_t ScorchwireEditor::scaledWidth() const {
   return editorsize::atScale(uiScale * getViewSize()).width;
}

uint32_t ScorchwireEditor::scaledHeight() const {
   return editorsize::atScale(uiScale * getViewSize()).height;
}

void ScorchwireEditor::idle() {
   link.drainToUI(*this);
   if (wrapper)
      wrapper->sendIntMessage("linuxtimer", 1);
}

void ScorchwireEditor::haltIdleTimer() {
   if (!idleTimer) {
      SCORCHWIRE_LOG("No Idle Timer present; haltIdleTimer doing nothing");
      return;
   }
   SCORCHWIRE_LOG("Stopping idle timer");
   idleTimer->stop();
   idleTimer->forget();
   idleTimer = nullptr;
}

// What outlives the editor is handed over before the instance deletes it; once the idle timer has
// stopped, the toolkit's host registrations move away from this editor's instance.
void ScorchwireEditor::close() {
   writeSettings();
   saveCurrentPresetIndex();
   frame->unregisterMouseObserver(this);
   frame->unregisterKeyboardHook(this);
   // The host hears the end of every gesture it heard begin.
   finishOpenGestures();
   haltIdleTimer();
   removeLinuxVSTGUIPlugin(&runLoopHost);
}

// ---- presets ----

void ScorchwireEditor::getCurrentPresetIndex() {
   if (wrapper)
      wrapper->sendIntMessage("getcurrentpresetindex", 1);
   if (presetIndex < 0 || static_cast<size_t>(presetIndex) >= presetPaths.size())
      presetIndex = -1;
}

void ScorchwireEditor::saveCurrentPresetIndex() {
   if (wrapper)
      wrapper->sendIntMessage("savecurrentpresetindex", presetIndex);
}

void ScorchwireEditor::copyComponentChunk(const void* data, int32_t size) {
   presetFiles.copyComponentChunk(data, size);
}

// ---- gestures ----

void ScorchwireEditor::beginEdit(int32_t index) {
   if (isParamId(index))
      link.post(FromUI::GestureBegin, index, 0.0);
   noteGestureBegin(index);
}

void ScorchwireEditor::endEdit(int32_t index) {
   if (isParamId(index))
      link.post(FromUI::GestureEnd, index, 0.0);
   noteGestureEnd(index);
}

void ScorchwireEditor::controlBeginEdit(CControl* control) {
   readout.editing(control, true);
   if (wrapper)
      wrapper->sendIntMessage("beginedit", control->getTag());
}

void ScorchwireEditor::controlEndEdit(CControl* control) {
   readout.editing(control, false);
   if (wrapper)
      wrapper->sendIntMessage("endedit", control->getTag());
}

// ---- mouse, drags and text fields ----

// The invisible preset menu lies over its arrow and takes the pointer: the arrow shows the hover for it.
void ScorchwireEditor::onMouseEntered(CView* view, CFrame*) {
   readout.hover(view, true);
   if (view == presetMenu && presetMenuArrow)
      presetMenuArrow->setHovered(true);
}

void ScorchwireEditor::onMouseExited(CView* view, CFrame*) {
   readout.hover(view, false);
   if (view == presetMenu && presetMenuArrow)
      presetMenuArrow->setHovered(false);
}

CMouseEventResult ScorchwireEditor::onMouseMoved(CFrame*, const CPoint&, const CButtonState&) {
   return kMouseEventNotHandled;
}

DragOperation ScorchwireEditor::onDragEnter(DragEventData) {
   return DragOperation::Copy;
}

DragOperation ScorchwireEditor::onDragMove(DragEventData) {
   return DragOperation::Copy;
}

void ScorchwireEditor::onDragLeave(DragEventData) {}

bool ScorchwireEditor::onDrop(DragEventData) {
   return false;
}

void ScorchwireEditor::onTextEditPlatformControlTookFocus(CTextEdit*) {}
