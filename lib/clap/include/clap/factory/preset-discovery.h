#pragma once
#include "../timestamp.h"
#include "../universal-plugin-id.h"
#include "../version.h"

// The current id, and the draft id that older hosts still ask for: both name the same factory.
static const char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
static const char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

#ifdef __cplusplus
extern "C" {
#endif

// Location kinds and flags travel as plain uint32_t in every record and call.
enum clap_preset_discovery_location_kind {
   CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
   CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

enum clap_preset_discovery_flags {
   CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
   CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
   CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
   CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

// Filled by the host; the provider reports each preset of a location through it.
typedef struct clap_preset_discovery_metadata_receiver {
   void* receiver_data;
   void (*on_error)(const struct clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                    const char* error_message);
   bool (*begin_preset)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* name,
                        const char* load_key);
   void (*add_plugin_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                         const clap_universal_plugin_id_t* plugin_id);
   void (*set_soundpack_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                            const char* soundpack_id);
   void (*set_flags)(const struct clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
   void (*add_creator)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* creator);
   void (*set_description)(const struct clap_preset_discovery_metadata_receiver* receiver,
                           const char* description);
   void (*set_timestamps)(const struct clap_preset_discovery_metadata_receiver* receiver,
                          clap_timestamp creation_time, clap_timestamp modification_time);
   void (*add_feature)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* feature);
   void (*add_extra_info)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* key,
                          const char* value);
} clap_preset_discovery_metadata_receiver_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_metadata_receiver_t, 88);

// A preset file type; file_extension has no dot, and null or empty matches every file.
typedef struct clap_preset_discovery_filetype {
   const char* name;
   const char* description;
   const char* file_extension;
} clap_preset_discovery_filetype_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_filetype_t, 24);

// A place to look for presets: a file or folder (kind FILE), or the plug-in itself (location null).
typedef struct clap_preset_discovery_location {
   uint32_t flags;
   const char* name;
   uint32_t kind;
   const char* location;
} clap_preset_discovery_location_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_location_t, 32);

typedef struct clap_preset_discovery_soundpack {
   uint32_t flags;
   const char* id;
   const char* name;
   const char* description;
   const char* homepage_url;
   const char* vendor;
   const char* image_path;
   clap_timestamp release_timestamp;
} clap_preset_discovery_soundpack_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_soundpack_t, 64);

typedef struct clap_preset_discovery_provider_descriptor {
   clap_version_t clap_version;
   const char* id;
   const char* name;
   const char* vendor;
} clap_preset_discovery_provider_descriptor_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_provider_descriptor_t, 40);

// Filled by the plug-in; used by one thread at a time, not necessarily the main thread.
typedef struct clap_preset_discovery_provider {
   const clap_preset_discovery_provider_descriptor_t* desc;
   void* provider_data;
   bool (*init)(const struct clap_preset_discovery_provider* provider);
   void (*destroy)(const struct clap_preset_discovery_provider* provider);
   bool (*get_metadata)(const struct clap_preset_discovery_provider* provider, uint32_t location_kind,
                        const char* location,
                        const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
   const void* (*get_extension)(const struct clap_preset_discovery_provider* provider,
                                const char* extension_id);
} clap_preset_discovery_provider_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_provider_t, 48);

// Filled by the host; the provider declares its file types and locations to it during init.
typedef struct clap_preset_discovery_indexer {
   clap_version_t clap_version;
   const char* name;
   const char* vendor;
   const char* url;
   const char* version;
   void* indexer_data;
   bool (*declare_filetype)(const struct clap_preset_discovery_indexer* indexer,
                            const clap_preset_discovery_filetype_t* filetype);
   bool (*declare_location)(const struct clap_preset_discovery_indexer* indexer,
                            const clap_preset_discovery_location_t* location);
   bool (*declare_soundpack)(const struct clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_soundpack_t* soundpack);
   const void* (*get_extension)(const struct clap_preset_discovery_indexer* indexer,
                                const char* extension_id);
} clap_preset_discovery_indexer_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_indexer_t, 88);

// Thread-safe: all three functions may be called from any thread, also concurrently.
typedef struct clap_preset_discovery_factory {
   uint32_t (*count)(const struct clap_preset_discovery_factory* factory);
   const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
       const struct clap_preset_discovery_factory* factory, uint32_t index);
   const clap_preset_discovery_provider_t* (*create)(const struct clap_preset_discovery_factory* factory,
                                                     const clap_preset_discovery_indexer_t* indexer,
                                                     const char* provider_id);
} clap_preset_discovery_factory_t;
CLAP_STATIC_ASSERT_SIZE(clap_preset_discovery_factory_t, 24);

#ifdef __cplusplus
}
#endif
