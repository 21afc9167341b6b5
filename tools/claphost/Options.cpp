/*
 * Turns the command line into an Options value and picks the plug-in id from a factory.
 * parseOptions takes the command and the plug-in path from the first two arguments, then walks the
 * rest once. A word without a leading "--" is kept as a positional. Each known option takes the
 * next argument as its value through a shared helper, and the number parsers reject trailing text,
 * so a bad value stops the parse with a one-line reason. A repeated single-value option overwrites
 * the earlier one, while --set and --mod accumulate.
 */
#include "Options.h"

#include <clap/clap.h>

#include <cstdlib>
#include <cstring>

namespace claphost {

namespace {
bool parseDouble(const std::string& text, double& out) {
   char* end = nullptr;
   out = std::strtod(text.c_str(), &end);
   // strtod reports where it stopped, so requiring that to be the end rejects "1.5x". The empty
   // check rejects "", which strtod would otherwise turn into 0.
   return !text.empty() && end && *end == '\0';
}
bool parseUnsigned(const std::string& text, uint32_t& out) {
   char* end = nullptr;
   const unsigned long v = std::strtoul(text.c_str(), &end, 10);
   // strtoul accepts a leading minus and wraps it to a large value, so text starting with '-' is
   // refused outright. "12abc" fails the end check, and where unsigned long is 64 bits, values
   // above UINT32_MAX fail the range check.
   if (text.empty() || !end || *end != '\0' || v > UINT32_MAX || text[0] == '-')
      return false;
   out = static_cast<uint32_t>(v);
   return true;
}
// "ID=NUMBER", as --set and --mod take it.
bool parseIdNumber(const std::string& text, std::pair<uint32_t, double>& out) {
   // Only the first '=' splits the text, so "7=1=2" gives id 7 and the value text "1=2", which
   // parseDouble then rejects.
   const auto eq = text.find('=');
   return eq != std::string::npos && parseUnsigned(text.substr(0, eq), out.first) &&
          parseDouble(text.substr(eq + 1), out.second);
}
} // namespace

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
   if (argc < 3) {
      error = "usage: claphost info|render|bench|gui|presets PLUGIN.clap [options]";
      return false;
   }
   o.command = argv[1];
   o.plugin = argv[2];
   for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      // Advances i past the value it consumes, so the loop never reads a value as an option. When
      // the value is missing it sets error itself, which is why the callers below fill error only
      // while it is still empty.
      auto value = [&](std::string& out) {
         if (i + 1 >= argc) {
            error = "missing value after " + arg;
            return false;
         }
         out = argv[++i];
         return true;
      };
      std::string v;
      // rfind at position 0 tests for a "--" prefix, so a single-dash word such as "-x" is taken
      // as a positional.
      if (arg.rfind("--", 0) != 0) {
         o.positional.push_back(arg);
      } else if (arg == "--rate") {
         double r = 0;
         // The negated comparison also rejects NaN (strtod accepts "nan"), since every comparison
         // with NaN is false.
         if (!value(v) || !parseDouble(v, r) || !(r > 0)) {
            error = error.empty() ? "--rate takes a positive number" : error;
            return false;
         }
         o.rate = r;
      } else if (arg == "--block") {
         if (!value(v) || !parseUnsigned(v, o.block) || o.block == 0) {
            error = error.empty() ? "--block takes a positive whole number" : error;
            return false;
         }
      } else if (arg == "--seconds") {
         if (!value(v) || !parseDouble(v, o.seconds) || !(o.seconds > 0)) {
            error = error.empty() ? "--seconds takes a positive number" : error;
            return false;
         }
      } else if (arg == "--set" || arg == "--mod") {
         std::pair<uint32_t, double> setting;
         if (!value(v) || !parseIdNumber(v, setting)) {
            error = error.empty() ? arg + (arg == "--set" ? " takes ID=VALUE" : " takes ID=AMOUNT") : error;
            return false;
         }
         (arg == "--set" ? o.sets : o.mods).push_back(setting);
      } else if (arg == "--load-state") {
         if (!value(o.loadState))
            return false;
      } else if (arg == "--save-state") {
         if (!value(o.saveState))
            return false;
      } else if (arg == "--preset") {
         if (!value(o.preset))
            return false;
      } else if (arg == "--scale") {
         if (!value(v) || !parseDouble(v, o.scale) || !(o.scale > 0)) {
            error = error.empty() ? "--scale takes a positive number" : error;
            return false;
         }
      } else if (arg == "--size") {
         // If the value is missing, x becomes npos and the error set by value is kept. "800x600"
         // splits at the first 'x' into 800 and 600; zero sizes pass here.
         const auto x = value(v) ? v.find('x') : std::string::npos;
         if (x == std::string::npos || !parseUnsigned(v.substr(0, x), o.width) ||
             !parseUnsigned(v.substr(x + 1), o.height)) {
            error = error.empty() ? "--size takes WIDTHxHEIGHT" : error;
            return false;
         }
      } else if (arg == "--in") {
         if (!value(o.in))
            return false;
      } else if (arg == "--screenshot") {
         if (!value(o.screenshot))
            return false;
      } else if (arg == "--after") {
         uint32_t ms = 0;
         if (!value(v) || !parseUnsigned(v, ms)) {
            error = error.empty() ? "--after takes milliseconds" : error;
            return false;
         }
         o.afterMs = static_cast<int>(ms);
      } else if (arg == "--instances") {
         uint32_t n = 0;
         // The instance count is held to 1 through 16, and 0 is refused.
         if (!value(v) || !parseUnsigned(v, n) || n == 0 || n > 16) {
            error = error.empty() ? "--instances takes 1 to 16" : error;
            return false;
         }
         o.instances = static_cast<int>(n);
      } else {
         error = "unknown option " + arg;
         return false;
      }
   }
   return true;
}

// Returns an empty string for a null factory, an empty factory, or a first descriptor without an
// id; Session::open treats the empty result as failure.
std::string firstPluginId(const clap_plugin_factory_t* factory) {
   if (!factory || factory->get_plugin_count(factory) == 0)
      return {};
   const auto* desc = factory->get_plugin_descriptor(factory, 0);
   return desc && desc->id ? desc->id : std::string();
}

} // namespace claphost
