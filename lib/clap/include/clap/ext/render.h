/*
 * Declares the render extension, which lets the host switch a plug-in between realtime and offline
 * rendering from the main thread.
 */
#pragma once
#include "../plugin.h"

static const char CLAP_EXT_RENDER[] = "clap.render";

#ifdef __cplusplus
extern "C" {
#endif

enum {
   CLAP_RENDER_REALTIME = 0,
   CLAP_RENDER_OFFLINE = 1,
};
// Modes are passed as a plain int32_t, and the enum above only names its two values.
typedef int32_t clap_plugin_render_mode;

// Main thread.
typedef struct clap_plugin_render {
   bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);
   bool (*set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;
CLAP_STATIC_ASSERT_SIZE(clap_plugin_render_t, 16);

#ifdef __cplusplus
}
#endif
