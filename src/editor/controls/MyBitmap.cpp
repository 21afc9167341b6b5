/*
 * Loads the base image, then adds the platform bitmap of each further resource, scaled by its
 * width relative to the base.
 */
#include "controls/MyBitmap.h"

using namespace VSTGUI;

MyBitmap::MyBitmap(const char* fileName, std::initializer_list<const char*> furtherResolutions)
    : CBitmap(CResourceDescription(fileName)) {
   const double baseWidth = getWidth();
   // A zero width means the base failed to load; stopping here avoids dividing by zero.
   if (baseWidth <= 0.)
      return;
   for (const char* further : furtherResolutions) {
      auto other = makeOwned<CBitmap>(CResourceDescription(further));
      PlatformBitmapPtr pixels = other->getPlatformBitmap();
      if (!pixels)
         continue;
      // For example, a base 400 pixels wide and a further file 800 pixels wide give a factor of 2.
      pixels->setScaleFactor(pixels->getSize().x / baseWidth);
      addBitmap(pixels);
   }
}
