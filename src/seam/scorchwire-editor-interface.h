#pragma once
#include <cstdint>
#include <string>

// What the instance calls on its open editor, all on the main thread. The instance owns the editor
// from attachEditor to detachEditor; createEditor (scorchwire-editor-factory.h) makes it.
class EditorInterface {
public:
   // The size the editor is laid out at; the window zooms it uniformly.
   static constexpr int32_t kBaseWidth = 800;
   static constexpr int32_t kBaseHeight = 494;

   virtual ~EditorInterface() = default;

   // ---- window ----
   // Opens inside the host's X11 window and builds the view; false when the window cannot be created.
   virtual bool open(void* parentWindow) = 0;
   // The host's scale; only a usable scale (editorsize::isUsableScale) is kept, and answered true.
   virtual bool setUIScale(double scale) = 0;
   // The scale last kept, 1 until then.
   virtual double getUIScale() const = 0;
   // The user's view size, a factor of the host's scale (1 for 100 %): the editor's window is the base
   // size at the product of the two.
   virtual double getViewSize() const = 0;
   // Derives the zoom from the window's width.
   virtual void resize() = 0;
   // The host's new window size; the content follows once the view exists.
   virtual void setSize(uint32_t width, uint32_t height) = 0;
   // The instance is about to delete the editor: it keeps what outlives it (settings file, preset
   // index handed to the instance), stops its timer and leaves the run loop.
   virtual void close() = 0;

   // ---- values and presets ----
   // Moves the control of a parameter; ids outside the parameters are ignored.
   virtual void setParameter(int32_t index, double value) = 0;
   virtual void updatePresetName(const std::string& name) = 0;
   // Keeps a copy of a state chunk fetched with "getchunk" (for writing a preset file).
   virtual void copyComponentChunk(const void* data, int32_t size) = 0;
   // The position of the preset last chosen in the editor's preset list, -1 for none.
   virtual int32_t currentPresetIndex() const = 0;
   virtual void setCurrentPresetIndex(int32_t index) = 0;
   // The host loaded the preset file at path: the preset menu ticks it and the arrows go on from it
   // when the preset folder holds it; otherwise no entry keeps a tick.
   virtual void showLoadedPreset(const std::string& path) = 0;

   // ---- meters ----
   // Scope samples gathered since the last tick (flag 0 from the instance), and the two peaks.
   virtual void processOscilloscope(char* data, int count, int flag) = 0;
   virtual void processMasterVumeter(float* peaks) = 0;
};
