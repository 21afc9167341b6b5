#pragma once
#include "private/std.h"

#ifdef __cplusplus
extern "C" {
#endif

// Names a plug-in across plug-in formats: for a CLAP plug-in, abi "clap" and its descriptor id.
typedef struct clap_universal_plugin_id {
   const char* abi;
   const char* id;
} clap_universal_plugin_id_t;
CLAP_STATIC_ASSERT_SIZE(clap_universal_plugin_id_t, 16);

#ifdef __cplusplus
}
#endif
