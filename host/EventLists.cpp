/*
 * Builds the host-side event lists that a CLAP plug-in reads from and writes to. InputEvents
 * copies each pushed event into one shared byte buffer at an 8-byte-aligned offset and records
 * that offset. The C callbacks in its clap_input_events_t find the object again through ctx and
 * serve events by index. OutputEvents keeps its own byte copy of each event the plug-in pushes.
 * The static builders fill in an event's header and set -1 for each id the event leaves open.
 */
#include "EventLists.h"

namespace host {

InputEvents::InputEvents() {
   // The callbacks are capture-free lambdas that become plain function pointers, so ctx is their
   // only way back to this object; the list is therefore tied to this object's address.
   list_.ctx = this;
   list_.size = [](const clap_input_events_t* l) { return static_cast<const InputEvents*>(l->ctx)->size(); };
   list_.get = [](const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t* {
      auto* self = static_cast<const InputEvents*>(l->ctx);
      // An index past the end, or an entry added by pushNull (offset SIZE_MAX), is served as null.
      if (index >= self->offsets_.size() || self->offsets_[index] == SIZE_MAX)
         return nullptr;
      return reinterpret_cast<const clap_event_header_t*>(self->storage_.data() + self->offsets_[index]);
   };
   // Pushes that stay within 65536 bytes never reallocate, so pointers that get has already
   // returned stay valid.
   storage_.reserve(1 << 16);
}

void InputEvents::pushRaw(const clap_event_header_t* h) {
   // Each event starts on an 8-byte boundary so its doubles are aligned.
   const size_t offset = (storage_.size() + 7) & ~size_t(7);
   // The length is padded up to a multiple of 8. Example: storage at 20 bytes puts the event at
   // offset 24, and a 44-byte event then takes 48 bytes, ending at 72.
   storage_.resize(offset + ((h->size + 7) & ~uint32_t(7)));
   std::memcpy(storage_.data() + offset, h, h->size);
   offsets_.push_back(offset);
}

void InputEvents::clear() {
   // Capacity is kept, so refilling the list after clear does not allocate again.
   storage_.clear();
   offsets_.clear();
}

clap_event_param_value_t InputEvents::paramValue(clap_id id, double value, uint32_t time) {
   clap_event_param_value_t e{};
   e.header = {sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
   e.param_id = id;
   e.note_id = -1;
   e.port_index = -1;
   e.channel = -1;
   e.key = -1;
   e.value = value;
   return e;
}

clap_event_param_mod_t InputEvents::paramMod(clap_id id, double amount, uint32_t time) {
   clap_event_param_mod_t e{};
   e.header = {sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
   e.param_id = id;
   e.note_id = -1;
   e.port_index = -1;
   e.channel = -1;
   e.key = -1;
   e.amount = amount;
   return e;
}

clap_event_note_t InputEvents::note(uint16_t type, int16_t key, double velocity, uint32_t time) {
   clap_event_note_t e{};
   e.header = {sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
   e.note_id = -1;
   e.port_index = 0;
   e.channel = 0;
   e.key = key;
   e.velocity = velocity;
   return e;
}

clap_event_midi_t InputEvents::midi(uint8_t b0, uint8_t b1, uint8_t b2, uint32_t time) {
   clap_event_midi_t e{};
   e.header = {sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
   e.port_index = 0;
   e.data[0] = b0;
   e.data[1] = b1;
   e.data[2] = b2;
   return e;
}

OutputEvents::OutputEvents() {
   list_.ctx = this;
   list_.try_push = [](const clap_output_events_t* l, const clap_event_header_t* e) {
      // A null event, or one whose size is smaller than a header, is refused; returning false
      // tells the plug-in that the push failed.
      if (!e || e->size < sizeof(clap_event_header_t))
         return false;
      auto* self = static_cast<OutputEvents*>(l->ctx);
      const auto* bytes = reinterpret_cast<const uint8_t*>(e);
      // Each event gets its own vector, so at and as read from that copy and never from the
      // plug-in's memory.
      self->events_.emplace_back(bytes, bytes + e->size);
      return true;
   };
}

} // namespace host
