/*
 * Implements a popup option menu control: an ordered list of owned menu items whose selected index
 * is the control's value, and the item type with a title, flag bits and an optional
 * reference-counted submenu. Entries are added, removed and checked by index, and each change
 * recomputes the value range so that its maximum is the last index. A left click opens an X11
 * popup chain on the platform window, just below the control. The chain reports back through
 * popupChose, which records the chosen menu and index, sets that menu's current entry and runs a
 * begin, change and end edit sequence for listeners. popupClosed clears the open state so the
 * control draws its normal look again.
 */
#include "vstgui/lib/controls/coptionmenu.h"

#include "x11/FrameWindow.h"
#include "x11/PopupChain.h"

#include "vstgui/lib/cframe.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CMenuItem::CMenuItem(const UTF8String& title, int32_t flags) : title(title), flags(flags) {}

// The submenu reference is taken through setSubmenu; the item starts with no flags.
CMenuItem::CMenuItem(const UTF8String& title, COptionMenu* menu) : title(title), flags(kNoFlags) {
   setSubmenu(menu);
}

// Gives back the reference taken in setSubmenu.
CMenuItem::~CMenuItem() noexcept {
   if (submenu)
      submenu->forget();
}

void CMenuItem::setTitle(const UTF8String& newTitle) {
   title = newTitle;
}

void CMenuItem::setSubmenu(COptionMenu* menu) {
   // Setting the same menu again returns early, so its count is untouched; otherwise the new menu
   // gains a reference and the old one loses the one it was given, and nullptr just clears the
   // submenu.
   if (menu == submenu)
      return;
   if (menu)
      menu->remember();
   if (submenu)
      submenu->forget();
   submenu = menu;
}

void CMenuItem::setFlag(int32_t flag, bool state) {
   // Sets or clears only the given bits: flags 0b0101 with flag 0b0100 and state false gives
   // 0b0001.
   flags = state ? (flags | flag) : (flags & ~flag);
}

void CMenuItem::setEnabled(bool state) {
   // Enabled is stored inverted, as the kDisabled bit.
   setFlag(kDisabled, !state);
}

void CMenuItem::setChecked(bool state) {
   setFlag(kChecked, state);
}

void CMenuItem::setIsTitle(bool state) {
   setFlag(kTitle, state);
}

void CMenuItem::setIsSeparator(bool state) {
   setFlag(kSeparator, state);
}

// An empty rect, no listener and tag -1.
COptionMenu::COptionMenu() : COptionMenu(CRect(), nullptr, -1) {}

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* bgWhenClicked, const int32_t style)
    : CParamDisplay(size, background, style) {
   this->listener = listener;
   this->tag = tag;
   // The control keeps its own reference on the click-time bitmap and releases it in the
   // destructor.
   if (bgWhenClicked) {
      bgWhenClicked->remember();
      backgroundWhenClicked = bgWhenClicked;
   }
   currentIndex = 0;
   updateRange();
}

COptionMenu::~COptionMenu() noexcept {
   if (backgroundWhenClicked)
      backgroundWhenClicked->forget();
}

// The range spans the item indices, and bounceValue pulls the current value back inside it: 3
// entries give 0..2, and an empty menu gives 0..0.
void COptionMenu::updateRange() {
   vmin = 0.f;
   vmax = static_cast<float>(std::max<int32_t>(0, getNbEntries() - 1));
   bounceValue();
}

// The menu takes ownership of item. An out-of-range index, such as the default -1, appends; any
// other index inserts before the entry now at that index. A null item returns nullptr and changes
// nothing.
CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index) {
   if (!item)
      return nullptr;
   if (index < 0 || index >= getNbEntries())
      items.push_back(owned(item));
   else
      items.insert(items.begin() + index, owned(item));
   updateRange();
   return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const UTF8String& title) {
   return addEntry(new CMenuItem(title, submenu));
}

CMenuItem* COptionMenu::addEntry(const UTF8String& title, int32_t index, int32_t itemFlags) {
   // A "-" title makes a separator, and itemFlags are then dropped.
   if (title == "-")
      return addSeparator(index);
   return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32_t index) {
   return addEntry(new CMenuItem("", CMenuItem::kSeparator), index);
}

bool COptionMenu::removeEntry(int32_t index) {
   if (index < 0 || index >= getNbEntries())
      return false;
   items.erase(items.begin() + index);
   // The remembered last choice is dropped, since its index may no longer match an entry.
   lastMenu = nullptr;
   lastResult = -1;
   // The current index is clamped to the new last entry: with 3 entries, current 2 and entry 0
   // removed, the count is 2 and current becomes 1.
   if (currentIndex >= getNbEntries())
      currentIndex = std::max<int32_t>(0, getNbEntries() - 1);
   updateRange();
   invalid();
   return true;
}

bool COptionMenu::removeAllEntry() {
   items.clear();
   lastMenu = nullptr;
   lastResult = -1;
   currentIndex = 0;
   updateRange();
   invalid();
   return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const {
   // An out-of-range index gives nullptr; the menu keeps ownership of the returned item.
   return (index >= 0 && index < getNbEntries()) ? items[static_cast<size_t>(index)].get() : nullptr;
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const {
   CMenuItem* item = getEntry(index);
   return item ? item->getSubmenu() : nullptr;
}

// Unlike setValue, this reports an out-of-range index with false and repaints the control. It
// calls the base setValue directly.
bool COptionMenu::setCurrent(int32_t index) {
   if (index < 0 || index >= getNbEntries())
      return false;
   currentIndex = index;
   CControl::setValue(static_cast<float>(index));
   invalid();
   return true;
}

COptionMenu* COptionMenu::getLastItemMenu(int32_t& idxInMenu) const {
   // The index is -1 while no choice is recorded.
   idxInMenu = lastMenu ? lastResult : -1;
   return lastMenu;
}

bool COptionMenu::checkEntry(int32_t index, bool state) {
   CMenuItem* item = getEntry(index);
   // Separators cannot be checked.
   if (!item || item->isSeparator())
      return false;
   item->setChecked(state);
   return true;
}

// Checks index and unchecks every other entry; unlike checkEntry, it does not skip separators.
bool COptionMenu::checkEntryAlone(int32_t index) {
   if (index < 0 || index >= getNbEntries())
      return false;
   for (int32_t i = 0; i < getNbEntries(); ++i)
      items[static_cast<size_t>(i)]->setChecked(i == index);
   return true;
}

bool COptionMenu::isCheckEntry(int32_t index) const {
   CMenuItem* item = getEntry(index);
   return item && item->isChecked();
}

void COptionMenu::setValue(float val) {
   // Rounds to the nearest index, so 1.6 selects 2 and -0.4 selects 0. An index outside the
   // entries, such as 5 with 3 entries, leaves the value unchanged, and nothing is repainted here.
   const auto index = static_cast<int32_t>(std::lround(val));
   if (index < 0 || index >= getNbEntries())
      return;
   currentIndex = index;
   CControl::setValue(static_cast<float>(index));
}

UTF8String COptionMenu::getDisplayString() const {
   CMenuItem* item = getCurrent();
   return item ? item->getTitle() : UTF8String();
}

void COptionMenu::draw(CDrawContext* context) {
   // While the popup is open, a click-time bitmap replaces the normal look, with the current title
   // drawn over it unless kNoTextStyle is set.
   if (popupOpen && backgroundWhenClicked) {
      backgroundWhenClicked->draw(context, size);
      if (!(style & kNoTextStyle))
         drawPlatformText(context, getDisplayString(), size);
      setDirty(false);
      return;
   }
   CParamDisplay::draw(context);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
   // Only the left button opens the menu, and the control asks for no moved or up events because
   // the popup takes over input.
   if (!(buttons & kLButton))
      return kMouseEventNotHandled;
   popup();
   return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::popup() {
   // The popup is anchored at the control's bottom-left corner, in frame coordinates, so it opens
   // below the control.
   CPoint bottomLeft(size.left, size.bottom);
   localToFrame(bottomLeft);
   return popup(getFrame(), bottomLeft);
}

bool COptionMenu::popup(CFrame* frame, const CPoint& frameLocation) {
   // Refuses on a closed frame, an empty menu or a popup this control already has open.
   if (!frame || !frame->isOpen() || items.empty() || popupOpen)
      return false;
   auto* window = frame->getPlatformFrame();
   // Only one popup per window, and none while a dialog runs.
   if (window->getPopup() || window->dialogRunning())
      return false;
   const CGraphicsTransform& transform = frame->getTransform();
   // The frame point goes through the frame transform and is then offset by the window's root
   // origin. The chain also gets the transform's scale and the control's width.
   const CPoint rootPosition = window->rootOrigin() + transform.transform(frameLocation);
   auto chain =
       std::make_unique<X11::PopupChain>(window, this, rootPosition, transform.getScale(), getWidth());
   // If the chain fails to open, unique_ptr destroys it and no state changes.
   if (!chain->open())
      return false;
   // The window owns the chain from here on; popupOpen stays true until popupClosed.
   window->setPopup(std::move(chain));
   popupOpen = true;
   invalid();
   return true;
}

void COptionMenu::popupClosed() {
   popupOpen = false;
   invalid();
}

void COptionMenu::popupChose(COptionMenu* menu, int32_t index) {
   // Keeps this control alive even if a listener drops the last other reference during the
   // callbacks below.
   SharedPointer<COptionMenu> guard(this);
   popupClosed();
   lastMenu = menu;
   lastResult = index;
   // The gesture begins on the old entry, so that its listeners can tell what the choice changed.
   beginEdit();
   // menu may be a submenu, whose current entry is set, while listeners are told of the change
   // through this control.
   menu->setCurrent(index);
   valueChanged();
   endEdit();
}

} // namespace VSTGUI
