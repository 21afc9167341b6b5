/*
 * A function-local static builds the shared face on first call.
 */
#include "scorchwireeditor-fonts.h"

using namespace VSTGUI;

CFontDesc* textFont() {
   static const SharedPointer<CFontDesc> font = makeOwned<CFontDesc>("Tahoma", 12);
   return font;
}
