// A small button of the top bar: a caption, or a curved undo or redo arrow, drawn flat in grey; lighter
// while held or under the pointer, in the lit colour (also under the pointer) while it stands for the
// active choice, and dark while disabled, when it ignores the mouse. Runs its action when pressed.
#pragma once

#include "controls/EditorAction.h"

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/cview.h"

#include <string>

class BarButton : public VSTGUI::CView {
public:
   enum Glyph { kCaption, kUndoArrow, kRedoArrow };

   BarButton(const VSTGUI::CRect& size, Glyph glyph, std::string caption = {});

   void draw(VSTGUI::CDrawContext* context) override;
   VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseEntered(VSTGUI::CPoint& where,
                                            const VSTGUI::CButtonState& buttons) override;
   VSTGUI::CMouseEventResult onMouseExited(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

   void setEnabled(bool isEnabled);
   bool isEnabled() const { return enabled; }
   void setLit(bool isLit);
   void setCaption(const std::string& text);

   EditorAction action;
   VSTGUI::SharedPointer<VSTGUI::CFontDesc> font;
   VSTGUI::CColor colorNormal{150, 150, 150, 255};
   VSTGUI::CColor colorHover{200, 200, 200, 255};
   VSTGUI::CColor colorPressed{230, 230, 230, 255};
   VSTGUI::CColor colorDisabled{70, 70, 70, 255};
   VSTGUI::CColor colorLit{190, 150, 30, 255};

private:
   VSTGUI::CColor currentColor() const;
   void drawArrow(VSTGUI::CDrawContext* context, bool clockwise) const;

   Glyph glyph;
   std::string caption;
   bool enabled = true;
   bool lit = false;
   bool held = false;
   bool hovered = false;
};
