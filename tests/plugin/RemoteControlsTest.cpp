// The controller page read back through host/ from the bundle, as a host with hardware controllers
// reads it.
#include "PluginFixture.h"

#include "ParamIds.h"

#include <cstring>

using namespace plugintest;

namespace {
class RemoteControls : public PluginTest {};
} // namespace

TEST_F(RemoteControls, OnePageOfTheEightControlsAPlayerReachesFirst) {
   const auto* controls = plugin->remoteControls();
   ASSERT_NE(controls, nullptr);
   EXPECT_EQ(plugin->extension<clap_plugin_remote_controls_t>(CLAP_EXT_REMOTE_CONTROLS_COMPAT), controls)
       << "the draft id answers with the same table";
   ASSERT_EQ(controls->count(plugin->plugin()), 1u);

   clap_remote_controls_page_t page;
   // Filling the page with 0xAB first means any field the plug-in leaves unwritten shows as a set
   // flag or an unterminated name instead of passing as zero.
   std::memset(&page, 0xAB, sizeof(page));
   ASSERT_TRUE(controls->get(plugin->plugin(), 0, &page));
   EXPECT_STREQ(page.section_name, "Scorchwire");
   EXPECT_STREQ(page.page_name, "Scorchwire");
   EXPECT_FALSE(page.is_for_preset);
   const std::vector<clap_id> expected = {
       kDrive, kDistortionParam2, kPreFilterCutoff, kPreFilterResonance, kPreFilterEnvelope,
       kPunch, kAbsorption,       kDistortionType};
   // All eight slots are compared in order, so a reordered page fails as surely as a wrong id.
   EXPECT_EQ(std::vector<clap_id>(std::begin(page.param_ids), std::end(page.param_ids)), expected);

   // Every control names a parameter the host can find, automatable and visible.
   const auto* params = plugin->params();
   for (clap_id id : page.param_ids) {
      bool found = false;
      // For each control the parameter list is scanned by index until an info with the same id
      // turns up; every matching entry is checked.
      for (uint32_t i = 0; i < params->count(plugin->plugin()); ++i) {
         clap_param_info_t info{};
         ASSERT_TRUE(params->get_info(plugin->plugin(), i, &info));
         if (info.id != id)
            continue;
         found = true;
         EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE) << info.name;
         EXPECT_FALSE(info.flags & CLAP_PARAM_IS_HIDDEN) << info.name;
      }
      EXPECT_TRUE(found) << "parameter " << id;
   }

   // With one page, index 1 is past the end and get must refuse it.
   EXPECT_FALSE(controls->get(plugin->plugin(), 1, &page));
}
