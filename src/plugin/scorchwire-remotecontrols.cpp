#include "ParamIds.h"
#include "scorchwire.h"

#include <cstdio>
#include <iterator>

namespace {

// The one page a hardware controller gets: the controls a player reaches for first, the big drive
// knob and the distortion's second control ahead of the filter, the type selector last.
constexpr char kPageName[] = "Scorchwire";
constexpr clap_id kPageId = 1;
constexpr ParamId kPageParams[CLAP_REMOTE_CONTROLS_COUNT] = {
    kDrive, kDistortionParam2, kPreFilterCutoff, kPreFilterResonance, kPreFilterEnvelope,
    kPunch, kAbsorption,       kDistortionType,
};

} // namespace

uint32_t Scorchwire::remoteControlsCount() const noexcept {
   return 1;
}

bool Scorchwire::remoteControlsGet(uint32_t pageIndex, clap_remote_controls_page_t* page) const noexcept {
   if (pageIndex != 0)
      return false;
   *page = {};
   std::snprintf(page->section_name, sizeof(page->section_name), "%s", kPageName);
   page->page_id = kPageId;
   std::snprintf(page->page_name, sizeof(page->page_name), "%s", kPageName);
   for (size_t slot = 0; slot < std::size(kPageParams); ++slot)
      page->param_ids[slot] = static_cast<clap_id>(kPageParams[slot]);
   page->is_for_preset = false;
   return true;
}
