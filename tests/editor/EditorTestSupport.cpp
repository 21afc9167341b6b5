/*
 * Provides the editor tests' plumbing: captured and parsed plug-in log output, PNG files as
 * 0xRRGGBB pixel arrays, a WAV writer, and EditorHost, which wraps one plug-in instance, its GUI
 * extension and a parent X11 window. An EditorHost is made from the bundle library or a create
 * function, then goes through create, attach, resize and capture; close and destroyInstance tear
 * it down in that order, as the destructor does. pump, pumpUntil and settle drive every given
 * host's poll loop and window together.
 */
#include "EditorTestSupport.h"

#include "BundleLibrary.h"
#include "CaptureOutput.h"
#include "X11TestSupport.h"

#include "scorchwire-editor-factory.h"
#include "scorchwire.h"
#include "scorchwireeditor.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace editortest {

std::string captureOutput(int fd, const std::function<void()>& fn) {
   const std::string text = testcommon::captureOutput(fd, fn);
   // Shown as well, so that a failing test's log tells what the plug-in said.
   std::fwrite(text.data(), 1, text.size(), fd == 1 ? stdout : stderr);
   return text;
}

namespace {

// "[dudo-rez-evir] file:line (function)" then " : message" or nothing.
bool parseLogLine(const std::string& line, std::string& function, std::string& message) {
   static const std::string prefix = "[dudo-rez-evir] ";
   if (line.rfind(prefix, 0) != 0)
      return false;
   // For "<prefix>src.cpp:10 (addPlugin) : Creating", open and close bracket the name addPlugin,
   // and close + 4 skips ") : " to give the message "Creating"; a line ending at the bracket gives
   // an empty message.
   const size_t open = line.find(" (", prefix.size());
   const size_t close = line.find(')', open);
   if (open == std::string::npos || close == std::string::npos)
      return false;
   function = line.substr(open + 2, close - open - 2);
   message = close + 1 < line.size() ? line.substr(close + 4) : "";
   return true;
}

} // namespace

std::vector<std::string> logMessages(const std::string& out, const std::string& function) {
   std::vector<std::string> messages;
   std::istringstream lines(out);
   std::string line, name, message;
   while (std::getline(lines, line))
      if (parseLogLine(line, name, message) && name == function)
         messages.push_back(message);
   return messages;
}

std::vector<std::string> logFunctions(const std::string& out) {
   std::vector<std::string> functions;
   std::istringstream lines(out);
   std::string line, name, message;
   while (std::getline(lines, line))
      if (parseLogLine(line, name, message))
         functions.push_back(name);
   return functions;
}

const host::PluginLibrary& scorchwire() {
   return bundleLibrary();
}

// Counts pixels equal to rgb in [left, right) x [top, bottom), clipped to the image; an empty or
// outside rect counts 0.
size_t Image::count(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t rgb) const {
   size_t n = 0;
   for (uint32_t y = top; y < bottom && y < height; ++y)
      for (uint32_t x = left; x < right && x < width; ++x)
         n += at(x, y) == rgb;
   return n;
}

// If cairo cannot load the file, the image stays empty with width and height 0. Otherwise each
// pixel keeps only its low 24 bits, 0xRRGGBB, so alpha never takes part in comparisons.
Image readPng(const std::string& path) {
   Image image;
   cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
   if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      image.width = static_cast<uint32_t>(cairo_image_surface_get_width(surface));
      image.height = static_cast<uint32_t>(cairo_image_surface_get_height(surface));
      const int stride = cairo_image_surface_get_stride(surface);
      const unsigned char* data = cairo_image_surface_get_data(surface);
      image.pixels.resize(static_cast<size_t>(image.width) * image.height);
      for (uint32_t y = 0; y < image.height; ++y)
         for (uint32_t x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x] & 0xffffffu;
   }
   cairo_surface_destroy(surface);
   return image;
}

// Copies width * 4 bytes per row into an RGB24 surface at its own stride; the flush before and
// mark_dirty after bracket the direct writes to cairo's memory.
void savePng(const Image& image, const std::string& path) {
   cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(image.width),
                                                         static_cast<int>(image.height));
   cairo_surface_flush(surface);
   const int stride = cairo_image_surface_get_stride(surface);
   for (uint32_t y = 0; y < image.height; ++y)
      std::memcpy(cairo_image_surface_get_data(surface) +
                      static_cast<size_t>(y) * static_cast<size_t>(stride),
                  &image.pixels[static_cast<size_t>(y) * image.width], image.width * 4);
   cairo_surface_mark_dirty(surface);
   cairo_surface_write_to_png(surface, path.c_str());
   cairo_surface_destroy(surface);
}

// A failed instance is only a non-fatal failure, so the constructor still asks it for the GUI
// extension.
EditorHost::EditorHost(host::HostOptions options, const host::PluginLibrary& library) : host(options) {
   instance = std::make_unique<host::PluginInstance>(library, host, "com.tonequarry.scorchwire");
   if (!instance->ok())
      ADD_FAILURE() << instance->error();
   gui = instance->gui();
}

EditorHost::EditorHost(host::HostOptions options,
                       const std::function<const clap_plugin_t*(const clap_host_t*)>& create)
    : host(options) {
   instance = std::make_unique<host::PluginInstance>(host, create(host.clapHost()));
   if (!instance->ok())
      ADD_FAILURE() << instance->error();
   gui = instance->gui();
}

EditorHost::~EditorHost() {
   close();
   destroyInstance();
}

bool EditorHost::isApiSupported(const char* api, bool floating) const {
   return gui->is_api_supported(plugin(), api, floating);
}

bool EditorHost::create(const std::function<bool()>& createEditor) {
   // createEditor replaces the default, an embedded X11 editor; created records the outcome and
   // gates close.
   created = createEditor ? createEditor() : gui->create(plugin(), CLAP_WINDOW_API_X11, false);
   return created;
}

bool EditorHost::attach(double scale, int16_t x) {
   // The scale is set before get_size so the parent window is made at the scaled size; show comes
   // only once the parent is set, and either failure returns false without showing.
   gui->set_scale(plugin(), scale);
   const auto [width, height] = size();
   window = std::make_unique<host::ParentWindow>(width, height, "editor test", x);
   if (!window->ok())
      return false;
   clap_window_t parent{};
   parent.api = CLAP_WINDOW_API_X11;
   parent.x11 = window->id();
   if (!gui->set_parent(plugin(), &parent))
      return false;
   gui->show(plugin());
   return true;
}

std::pair<uint32_t, uint32_t> EditorHost::resize(uint32_t width, uint32_t height) {
   // The plug-in adjusts the size first; the window follows only if set_size succeeds and a window
   // exists, but the adjusted size is returned either way.
   auto adjusted = adjust(width, height);
   if (gui->set_size(plugin(), adjusted.first, adjusted.second) && window)
      window->resize(adjusted.first, adjusted.second);
   return adjusted;
}

bool EditorHost::grantResizeRequest() {
   // Returns false when no resize request is pending; otherwise grants the requested size through
   // resize, which may adjust it.
   const std::optional<host::Host::ResizeRequest> request = host.takeResizeRequest();
   if (!request)
      return false;
   resize(request->width, request->height);
   return true;
}

void EditorHost::close() {
   // Does nothing unless an editor was created, so a second call does nothing.
   if (!created)
      return;
   gui->hide(plugin());
   gui->destroy(plugin());
   created = false;
}

void EditorHost::destroyInstance() {
   if (instance)
      instance->destroy();
   // Clears created too, so a later close does not call into the destroyed instance's GUI.
   created = false;
}

std::pair<uint32_t, uint32_t> EditorHost::size() const {
   uint32_t width = 0, height = 0;
   gui->get_size(plugin(), &width, &height);
   return {width, height};
}

std::pair<uint32_t, uint32_t> EditorHost::adjust(uint32_t width, uint32_t height) const {
   gui->adjust_size(plugin(), &width, &height);
   return {width, height};
}

// Without a window, or if its capture fails, the image comes back empty.
Image EditorHost::capture() const {
   Image image;
   if (window && window->capture(image.pixels)) {
      image.width = window->width();
      image.height = window->height();
   }
   return image;
}

namespace {

// One turn of the hosts' poll loops (at most 5 ms) and of their windows' connections.
void turn(const std::vector<EditorHost*>& hosts) {
   std::vector<host::Host*> loops;
   for (EditorHost* h : hosts)
      loops.push_back(&h->host);
   // Runs every host's poll loop in one call, waiting at most 5 ms, before each window's
   // connection is pumped.
   host::Host::runLoops(loops, 5);
   for (EditorHost* h : hosts)
      if (h->window)
         h->window->pump();
}

} // namespace

void pump(const std::vector<EditorHost*>& hosts, int ms) {
   const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
   while (std::chrono::steady_clock::now() < end)
      turn(hosts);
}

bool pumpUntil(const std::vector<EditorHost*>& hosts, const std::function<bool()>& condition,
               std::chrono::milliseconds patience) {
   return X11Test::waitUntil(
       condition, [&] { turn(hosts); }, patience);
}

void settle(const std::vector<EditorHost*>& hosts) {
   static const X11Test::ServerProbe server;
   const auto hasInput = [&] {
      std::vector<pollfd> fds;
      for (EditorHost* h : hosts)
         for (const auto& [fd, flags] : h->host.fds())
            fds.push_back({fd, POLLIN, 0});
      // True if any host descriptor becomes readable within one quiet look; with no hosts, poll
      // just waits that long.
      return poll(fds.data(), fds.size(), static_cast<int>(X11Test::kQuietLook.count())) > 0;
   };
   // Two quiet looks in a row: what one turn handled (a redraw) may have sent the server more.
   int quiet = 0;
   X11Test::waitUntil([&] { return quiet == 2; },
                      [&] {
                         // A round trip first, so the server has answered what the last turn sent
                         // before the descriptors are looked at.
                         server.roundTrip();
                         if (hasInput()) {
                            quiet = 0;
                            turn(hosts);
                         } else {
                            ++quiet;
                         }
                      });
}

size_t openDescriptorCount() {
   size_t n = 0;
   // The count includes the descriptor the iterator itself holds open, so it is only useful
   // compared with another such count.
   for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
      ++n;
   return n;
}

void writeSine(const std::string& path, double peak, int seconds) {
   // Writes 16-bit stereo PCM at 44100 Hz, four bytes per frame: one second is 176400 data bytes,
   // and the RIFF size field is 36 more, 176436. At 441 Hz each cycle is exactly 100 samples.
   const uint32_t rate = 44100, frames = rate * static_cast<uint32_t>(seconds), bytes = frames * 4;
   std::ofstream out(path, std::ios::binary);
   const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
   const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
   out.write("RIFF", 4);
   u32(36 + bytes);
   out.write("WAVEfmt ", 8);
   u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
   out.write("data", 4);
   u32(bytes);
   for (uint32_t i = 0; i < frames; ++i) {
      const auto s = static_cast<int16_t>(std::lround(32767. * peak * std::sin(2. * M_PI * 441. * i / rate)));
      u16(static_cast<uint16_t>(s)), u16(static_cast<uint16_t>(s));
   }
}

ScorchwireEditor* createInProcessEditor(Scorchwire* instance) {
   std::unique_ptr<EditorInterface> created =
       createEditor(instance->editorLink(), std::make_unique<PluginWrapper>(instance), *instance);
   // The concrete editor pointer is taken before ownership passes to the instance; it does not own
   // the editor and is null if the editor is of another type.
   auto* editor = dynamic_cast<ScorchwireEditor*>(created.get());
   instance->attachEditor(std::move(created));
   return editor;
}

} // namespace editortest
