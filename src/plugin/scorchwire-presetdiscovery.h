#pragma once
#include <clap/clap.h>

namespace zoz::dudo_rez_evir::pluginentry {

// The preset-discovery factory with its one provider, "Scorchwire presets": the factory presets in
// the bundle and the user's preset folder, indexed without an instance, on any thread, silently.
extern const clap_preset_discovery_factory_t presetDiscoveryFactory;

} // namespace zoz::dudo_rez_evir::pluginentry
