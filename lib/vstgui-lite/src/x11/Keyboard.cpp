/*
 * Keeps an xkbcommon keymap and state for the core keyboard in step with the X server, and turns
 * key events into VstKeyCode values. setup must run first: it enables XKB, loads the keymap and
 * state, and asks for new-keyboard, map and state notifications. handleXkbEvent uses those
 * notifications to reload the keymap or to update modifiers and groups. translate reads the
 * resulting state.
 */
#include "Keyboard.h"

// xcb/xkb.h uses explicit as an identifier, which is a keyword in C++. The define renames it for
// this one include only.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace VSTGUI::X11 {

Keyboard::~Keyboard() {
   xkb_state_unref(state);
   xkb_keymap_unref(keymap);
   xkb_context_unref(context);
}

// Any failing step returns false. Whatever was already created stays for the destructor to
// release. xkbFirstEvent receives the extension's base event code.
bool Keyboard::setup(xcb_connection_t* c) {
   connection = c;
   if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbFirstEvent,
                                    nullptr))
      return false;
   deviceId = xkb_x11_get_core_keyboard_device_id(connection);
   context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
   // A negative id means the server reported no core keyboard.
   if (deviceId < 0 || !context || !loadKeymap())
      return false;

   const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                           XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
   const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                             XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                             XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                             XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
   // The event types are passed both as the ones to change and as select-all, and the map parts as
   // both their affect and their select masks, so every detail of the three notifications is
   // delivered.
   xcb_xkb_select_events(connection, static_cast<xcb_xkb_device_spec_t>(deviceId), events, 0, events,
                         mapParts, mapParts, nullptr);
   return true;
}

// The new keymap and state are both built before either old one is released. A failure at any
// point leaves the previous pair in use and frees only what it made.
bool Keyboard::loadKeymap() {
   auto* newKeymap =
       xkb_x11_keymap_new_from_device(context, connection, deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
   if (!newKeymap)
      return false;
   auto* newState = xkb_x11_state_new_from_device(newKeymap, connection, deviceId);
   if (!newState) {
      xkb_keymap_unref(newKeymap);
      return false;
   }
   xkb_state_unref(state);
   xkb_keymap_unref(keymap);
   keymap = newKeymap;
   state = newState;
   return true;
}

void Keyboard::handleXkbEvent(const xcb_generic_event_t* event) {
   // Every XKB event starts with the same header: response type, XKB type, sequence, time, device.
   struct Header {
      uint8_t responseType;
      uint8_t xkbType;
      uint16_t sequence;
      xcb_timestamp_t time;
      uint8_t deviceID;
   };
   const auto* header = reinterpret_cast<const Header*>(event);
   // Notifications for any other device are ignored.
   if (header->deviceID != deviceId)
      return;
   switch (header->xkbType) {
   case XCB_XKB_NEW_KEYBOARD_NOTIFY:
   case XCB_XKB_MAP_NOTIFY:
      // A new keyboard or a changed map rebuilds both keymap and state. If that fails, the old
      // ones stay.
      loadKeymap();
      break;
   case XCB_XKB_STATE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
      // The server's own modifier and group values are copied in, so symbol lookup in translate
      // follows what the server sees.
      if (state)
         xkb_state_update_mask(state, e->baseMods, e->latchedMods, e->lockedMods, e->baseGroup,
                               e->latchedGroup, e->lockedGroup);
      break;
   }
   default:
      break;
   }
}

namespace {

// Keys with no VSTGUI counterpart give 0. Function keys map in order, so F5 gives VKEY_F1 + 4.
unsigned char virtualKeyFor(xkb_keysym_t sym) {
   switch (sym) {
   case XKB_KEY_BackSpace:
      return VKEY_BACK;
   case XKB_KEY_Tab:
   case XKB_KEY_ISO_Left_Tab:
      return VKEY_TAB;
   case XKB_KEY_Return:
      return VKEY_RETURN;
   case XKB_KEY_KP_Enter:
      return VKEY_ENTER;
   case XKB_KEY_Escape:
      return VKEY_ESCAPE;
   case XKB_KEY_space:
      return VKEY_SPACE;
   case XKB_KEY_Prior:
      return VKEY_PAGEUP;
   case XKB_KEY_Next:
      return VKEY_PAGEDOWN;
   case XKB_KEY_End:
   case XKB_KEY_KP_End:
      return VKEY_END;
   case XKB_KEY_Home:
   case XKB_KEY_KP_Home:
      return VKEY_HOME;
   case XKB_KEY_Left:
   case XKB_KEY_KP_Left:
      return VKEY_LEFT;
   case XKB_KEY_Up:
   case XKB_KEY_KP_Up:
      return VKEY_UP;
   case XKB_KEY_Right:
   case XKB_KEY_KP_Right:
      return VKEY_RIGHT;
   case XKB_KEY_Down:
   case XKB_KEY_KP_Down:
      return VKEY_DOWN;
   case XKB_KEY_Insert:
      return VKEY_INSERT;
   case XKB_KEY_Delete:
   case XKB_KEY_KP_Delete:
      return VKEY_DELETE;
   default:
      break;
   }
   if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12)
      return static_cast<unsigned char>(VKEY_F1 + (sym - XKB_KEY_F1));
   return 0;
}

} // namespace

// The modifiers come from the event's state bits, not from the xkb state. Without a state only the
// modifiers are filled in. The symbol comes from the tracked state, so Shift+a yields 'A'. Keysyms
// that map to no character, to a control code below 0x20 or to DEL leave character at its default.
VstKeyCode Keyboard::translate(xcb_keycode_t keycode, uint16_t modifierState) const {
   VstKeyCode key;
   if (modifierState & XCB_MOD_MASK_SHIFT)
      key.modifier |= MODIFIER_SHIFT;
   if (modifierState & XCB_MOD_MASK_CONTROL)
      key.modifier |= MODIFIER_CONTROL;
   if (modifierState & XCB_MOD_MASK_1)
      key.modifier |= MODIFIER_ALTERNATE;
   if (!state)
      return key;
   const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, keycode);
   key.virt = virtualKeyFor(sym);
   // The keysym's own character: with Control held it stays the letter (Control+Z is 'z' with the
   // Control modifier), where the state's text would be a control code.
   const uint32_t character = xkb_keysym_to_utf32(sym);
   if (character >= 0x20 && character != 0x7f)
      key.character = static_cast<int32_t>(character);
   return key;
}

} // namespace VSTGUI::X11
