/*
 * Keeps a normalized value in 0 ... 1 and a position in 0 ... range in step. Drags and the wheel
 * move the position and derive the value from it, and lastNotifiedValue keeps valueChanged from
 * firing when the value did not change. Presses and typed values run between beginEdit and
 * endEdit, and setValue from the host is ignored while an edit runs.
 */
#include "controls/Knob.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

namespace {

constexpr CColor faceColor(38, 41, 46, 255);
constexpr CColor ringColor(80, 80, 80, 255);
constexpr CColor shadeColor(38, 41, 46, 40);
constexpr double startAngle = 145.; // degrees, clockwise from three o'clock
constexpr double sweepAngle = 250.;
constexpr double wheelStep = 1. / 64.;      // of the range, per wheel click
constexpr double fineWheelStep = 1. / 512.; // with Shift

} // namespace

Knob::Knob(const CRect& size, IControlListener* listener, int32_t tag) : CControl(size, listener, tag) {
   // The control's range is fixed at 0 ... 1, so every value it reports is normalized.
   setMin(0.f);
   setMax(1.f);
   setDefaultValue(0.5f);
}

void Knob::setValue(float newValue) {
   // Equal values are skipped to avoid a redraw.
   if (newValue < 0.f || newValue > 1.f || newValue == value || isEditing())
      return;
   value = newValue;
   // The position follows host values, so the next drag starts there: for example, 0.25 puts the
   // position at 16 of 64.
   position = newValue * range;
   invalid();
}

void Knob::draw(CDrawContext* context) {
   CRect r(getViewSize());
   r.inset(10., 10.);
   const double radius = r.getWidth() / 2.;
   const CPoint centre = r.getCenter();
   const double lineWidth = getViewSize().getWidth() / 25.;

   context->setDrawMode(kAntiAliasing);
   context->setFillColor(faceColor);
   context->drawEllipse(r, kDrawFilled);

   CRect ring(r);
   ring.inset(3., 3.);
   context->setFrameColor(ringColor);
   context->setLineWidth(2.);
   context->drawEllipse(ring, kDrawStroked);

   context->setFrameColor(arcColor);
   context->setLineWidth(lineWidth);
   // The arc ends at 145 + 250 × value degrees. With y pointing down, a value of 0.5 ends it at
   // 270°, straight up.
   context->drawArc(r, static_cast<float>(startAngle), static_cast<float>(startAngle + sweepAngle * value),
                    kDrawStroked);

   const double angle = (startAngle + sweepAngle * value) * M_PI / 180.;
   const CPoint direction(std::cos(angle), std::sin(angle));
   // The pointer covers the outer quarter of the radius, shifted 1 pixel outward.
   const double inner = 0.75 * radius + 1.;
   const double outer = radius + 1.;
   context->setFrameColor(pointerColor);
   context->setLineWidth(lineWidth / 2.);
   context->drawLine(CPoint(centre.x + direction.x * inner, centre.y + direction.y * inner),
                     CPoint(centre.x + direction.x * outer, centre.y + direction.y * outer));

   CRect shade(r);
   shade.inset(2., 2.);
   context->setFillColor(shadeColor);
   // A translucent shade drawn last dims the face, ring, arc and pointer alike.
   context->drawEllipse(shade, kDrawFilled);
   setDirty(false);
}

CMouseEventResult Knob::onMouseDown(CPoint& where, const CButtonState& buttons) {
   // A press is a gesture of its own, apart from a wheel burst still running.
   wheelGesture.finish();
   // With this return code, no move or up events follow, and no edit is begun. Without an
   // entryAction, a right press does begin an edit, but onMouseMoved ignores it.
   if (buttons.getButtonState() == kRButton && entryAction) {
      entryAction();
      return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
   }
   beginEdit();
   // Whatever the host set since the last drag is what the next drag starts from.
   lastNotifiedValue = value;
   const bool leftOnly = buttons.getButtonState() == kLButton;
   // The anchor is set only for a plain left press, because the moves of any other press are
   // ignored.
   if (leftOnly)
      dragAnchorY = static_cast<int>(where.y - getViewSize().top);
   // A double-click with any button resets the knob. lastNotifiedValue follows the reset so that a
   // drag continuing from it compares against the default.
   if ((leftOnly && buttons.getModifierState() == kControl) || buttons.isDoubleClick()) {
      value = getDefaultValue();
      position = range * value;
      lastNotifiedValue = value;
      valueChanged();
      invalid();
   }
   return kMouseEventHandled;
}

CMouseEventResult Knob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
   if (!isEditing() || buttons.getButtonState() != kLButton)
      return kMouseEventHandled;
   const int y = static_cast<int>(where.y - getViewSize().top);
   // Moving up gives a positive delta and raises the value: 10 pixels up at sensitivity 0.5 moves
   // 5 units, adding 5/64 ≈ 0.078 to the value.
   const int delta = dragAnchorY - y;
   dragAnchorY = y;
   const bool fine = buttons.getModifierState() == kShift;
   movePosition(delta * (fine ? 0.125 * sensitivity : sensitivity));
   return kMouseEventHandled;
}

bool Knob::onWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                   const CButtonState& buttons) {
   if (axis != kMouseWheelAxisY)
      return false;
   const bool fine = buttons.getModifierState() == kShift;
   // One click moves 1 unit of 64, or 1/8 unit with Shift; distance scales this, and a negative
   // distance turns the knob down.
   const double delta = distance * (fine ? fineWheelStep : wheelStep) * range;
   // Turning against an end starts no gesture.
   if (std::clamp(position + delta, 0., static_cast<double>(range)) == position)
      return true;
   // Whatever the host set since the last gesture is what the burst starts from.
   if (!wheelGesture.isRunning())
      lastNotifiedValue = value;
   wheelGesture.click();
   movePosition(delta);
   return true;
}

void Knob::enterValue(float newValue) {
   wheelGesture.finish();
   beginEdit();
   // lastNotifiedValue is set here so that a later move compares against the typed value.
   value = std::clamp(newValue, 0.f, 1.f);
   position = value * range;
   lastNotifiedValue = value;
   valueChanged();
   invalid();
   // The edit begins and ends within this one call, so the host receives a complete gesture.
   endEdit();
}

void Knob::movePosition(double delta) {
   // Clamping keeps the position in 0 ... range. At position 64, a delta of +3 stays at 64, the
   // value stays 1 and nothing is sent.
   position = std::clamp(position + delta, 0., static_cast<double>(range));
   value = static_cast<float>(position / range);
   if (value != lastNotifiedValue) {
      lastNotifiedValue = value;
      valueChanged();
      invalid();
   }
}

CMouseEventResult Knob::onMouseUp(CPoint&, const CButtonState&) {
   // Both a release and a cancel close the edit opened on the press.
   endEdit();
   return kMouseEventHandled;
}

CMouseEventResult Knob::onMouseCancel() {
   endEdit();
   return kMouseEventHandled;
}
