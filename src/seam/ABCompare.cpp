/*
 * Swaps the A/B slots, first saving the setting on show into the slot being left.
 */
#include "ABCompare.h"

Setting ABCompare::switchSlot(const Setting& current) {
   slots[activeSlot] = current;
   activeSlot = activeSlot == kA ? kB : kA;
   // A slot never filled starts as a copy of current.
   if (!slots[activeSlot])
      slots[activeSlot] = current;
   return *slots[activeSlot];
}

void ABCompare::copyToOther(const Setting& current) {
   slots[activeSlot] = current;
   slots[activeSlot == kA ? kB : kA] = current;
}
