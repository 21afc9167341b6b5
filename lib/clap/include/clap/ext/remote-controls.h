#pragma once
#include "../plugin.h"
#include "../string-sizes.h"

static const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
static const char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";

#ifdef __cplusplus
extern "C" {
#endif

enum { CLAP_REMOTE_CONTROLS_COUNT = 8 };

// One page of eight controls for a hardware controller; pages of one section form a group.
typedef struct clap_remote_controls_page {
   char section_name[CLAP_NAME_SIZE];
   clap_id page_id;
   char page_name[CLAP_NAME_SIZE];
   clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
   bool is_for_preset;
} clap_remote_controls_page_t;
CLAP_STATIC_ASSERT_SIZE(clap_remote_controls_page_t, 552);

// Main thread.
typedef struct clap_plugin_remote_controls {
   uint32_t (*count)(const clap_plugin_t* plugin);
   bool (*get)(const clap_plugin_t* plugin, uint32_t page_index, clap_remote_controls_page_t* page);
} clap_plugin_remote_controls_t;
CLAP_STATIC_ASSERT_SIZE(clap_plugin_remote_controls_t, 16);

// Main thread. suggest_page takes a page id, not a position.
typedef struct clap_host_remote_controls {
   void (*changed)(const clap_host_t* host);
   void (*suggest_page)(const clap_host_t* host, clap_id page_id);
} clap_host_remote_controls_t;
CLAP_STATIC_ASSERT_SIZE(clap_host_remote_controls_t, 16);

#ifdef __cplusplus
}
#endif
