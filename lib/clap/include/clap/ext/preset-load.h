#pragma once
#include "../plugin.h"

static const char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
static const char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

#ifdef __cplusplus
extern "C" {
#endif

// Main thread. The (kind, location, load_key) triple is the one preset discovery reported.
typedef struct clap_plugin_preset_load {
   bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                         const char* load_key);
} clap_plugin_preset_load_t;
CLAP_STATIC_ASSERT_SIZE(clap_plugin_preset_load_t, 8);

// Main thread. on_error answers a failed from_location; loaded tells the host which preset is current.
typedef struct clap_host_preset_load {
   void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                    const char* load_key, int32_t os_error, const char* msg);
   void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                  const char* load_key);
} clap_host_preset_load_t;
CLAP_STATIC_ASSERT_SIZE(clap_host_preset_load_t, 16);

#ifdef __cplusplus
}
#endif
