/*
 * Carries the editor's edits to the instance through fromUIQueue, and brings echoed values back
 * through two queues that the editor's tick drains.
 */
#include "scorchwire-messages.h"

#include "ParamIds.h"
#include "scorchwire-editor-interface.h"

namespace {

void applyEchoes(ToUIQueue& queue, EditorInterface& editor) {
   ToUI record;
   while (queue.try_dequeue(record))
      if (record.type == ToUI::ValueEcho)
         editor.setParameter(static_cast<int32_t>(record.id), record.value);
}
} // namespace

bool EditorLink::post(FromUI::Type type, int32_t tag, double value) const {
   if (!isParamId(tag))
      return false;
   const bool queued = fromUIQueue.try_enqueue(FromUI{type, static_cast<uint32_t>(tag), value});
   if (flushCallback)
      flushCallback();
   return queued;
}

void EditorLink::drainToUI(EditorInterface& editor) const {
   applyEchoes(toUIQueue, editor);
   // The main-thread queue is applied second, so for a parameter echoed on both queues in one
   // tick, its value is the one the control keeps.
   applyEchoes(mainThreadEchoQueue, editor);
}
