/*
 * Runs the claphost command-line tool in a child shell against the built Scorchwire bundle. It
 * checks the info, render, bench and presets commands, and how the tool fails, by exit status,
 * standard output and standard error. Each test gets its own temporary folder, made in SetUp and
 * removed in TearDown. run() redirects the tool's two streams into files there and reads them
 * back. Render results are compared as decoded samples rather than files, and saved state is read
 * as raw doubles at fixed offsets.
 */
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace claphosttest;

// status is the exit code, or -1 when the child did not exit normally, for instance when a signal
// ended it.
struct Result {
   int status;
   std::string out;
   std::string err;
};

class ClaphostTest : public ::testing::Test {
protected:
   void SetUp() override {
      // The process id and the test name together keep folders apart between test processes
      // running at once and between tests.
      dir_ = fs::temp_directory_path() / ("claphost-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
      fs::create_directories(dir_);
   }
   void TearDown() override { fs::remove_all(dir_); }

   std::string path(const std::string& name) const { return (dir_ / name).string(); }

   Result run(const std::string& args) const {
      const std::string out = path("stdout.txt"), err = path("stderr.txt");
      // args reaches the shell unquoted, so a path with spaces needs its own quotes, as the
      // --preset paths get below.
      const std::string cmd = std::string(CLAPHOST_PATH) + " " + args + " >" + out + " 2>" + err;
      const int raw = std::system(cmd.c_str());
      // WIFEXITED and WEXITSTATUS decode std::system's raw wait status into the exit code.
      return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
   }

   // Reads a whole file as bytes; a file that cannot be opened yields an empty string.
   static std::string slurp(const std::string& p) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
   }

   std::string bundle() const { return SCORCHWIRE_BUNDLE; }

   fs::path dir_;
};

// n samples of amp·sin(2π·freq·i/rate); for example, 440 Hz at 44100 reaches its first peak near
// sample 25.
std::vector<float> sine(size_t n, double freq, double amp, int rate) {
   std::vector<float> v(n);
   for (size_t i = 0; i < n; ++i)
      v[i] = static_cast<float>(amp * std::sin(2.0 * M_PI * freq * static_cast<double>(i) / rate));
   return v;
}
} // namespace

TEST_F(ClaphostTest, InfoDescribesThePluginAsJson) {
   const Result r = run("info " + bundle());
   ASSERT_EQ(r.status, 0) << r.err;
   for (const char* expected : {"\"id\":\"com.tonequarry.scorchwire\"", "\"name\":\"Scorchwire\"",
                                "\"features\":[\"audio-effect\",\"distortion\",\"stereo\",\"glitch\"]",
                                "\"clap.params\"", "\"name\":\"Pre-filter Cutoff\",\"module\":\"Pre-filter\"",
                                "\"text\":\"No Filter\"", "\"text\":\"Overdrive\"", "\"name\":\"Drive\""})
      EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
   // Diagnostic lines must go to standard error only, so that standard output stays JSON alone.
   EXPECT_EQ(r.out.find("Constructing Scorchwire"), std::string::npos)
       << "diagnostics must not mix into JSON";
   EXPECT_NE(r.err.find("Constructing Scorchwire"), std::string::npos);
}

TEST_F(ClaphostTest, RenderKeepsLengthRateAndAppliesSettings) {
   const int rate = 44100;
   const size_t frames = 10000; // not a multiple of the block: the last block is shorter
   ASSERT_TRUE(
       writeStereoWav(path("in.wav"), sine(frames, 440, 0.5, rate), sine(frames, 660, 0.5, rate), rate));
   const Result r =
       run("render " + bundle() + " " + path("in.wav") + " " + path("out.wav") +
           " --block 128 --set 5=0.75 --set 7=nan --set 8=5.0 --save-state " + path("state.bin"));
   ASSERT_EQ(r.status, 0) << r.err;

   std::vector<float> out;
   SF_INFO info;
   ASSERT_TRUE(readWav(path("out.wav"), out, info));
   EXPECT_EQ(info.frames, static_cast<sf_count_t>(frames));
   EXPECT_EQ(info.samplerate, rate);
   EXPECT_EQ(info.channels, 2);
   // SF_FORMAT_SUBMASK keeps only the sample encoding bits, so this checks for 32-bit float
   // samples whatever the container.
   EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
   for (float s : out)
      ASSERT_TRUE(std::isfinite(s));
   // A PEAK chunk carries a time stamp: the same render would give a different file each second.
   EXPECT_EQ(slurp(path("out.wav")).find("PEAK"), std::string::npos);

   // The saved state carries the values as the plug-in took them: 0.75, NaN ignored, 5.0 clamped.
   const std::string state = slurp(path("state.bin"));
   // The layout read here is 8 leading bytes, then one double per parameter id in id order; 17 ids
   // need 8 + 136 = 144 bytes.
   ASSERT_GE(state.size(), 8u + 17u * 8u);
   auto value = [&](int id) {
      double v;
      // Parameter id reads from byte 8 + 8·id; id 5 starts at byte 48.
      std::memcpy(&v, state.data() + 8 + 8 * id, sizeof v);
      return v;
   };
   EXPECT_EQ(value(5), 0.75);
   EXPECT_EQ(value(7), 0.0);
   EXPECT_EQ(value(8), 1.0);
}

TEST_F(ClaphostTest, LoadStateRestoresWhatSaveStateWrote) {
   ASSERT_TRUE(
       writeStereoWav(path("in.wav"), sine(4096, 100, 0.9, 48000), sine(4096, 100, 0.9, 48000), 48000));
   ASSERT_EQ(run("render " + bundle() + " " + path("in.wav") + " " + path("a.wav") +
                 " --set 4=0.25 --set 6=0.3 --save-state " + path("a.state"))
                 .status,
             0);
   ASSERT_EQ(run("render " + bundle() + " " + path("in.wav") + " " + path("b.wav") + " --load-state " +
                 path("a.state") + " --save-state " + path("b.state"))
                 .status,
             0);
   // Loading a saved state and saving again must reproduce the same bytes.
   EXPECT_EQ(slurp(path("a.state")), slurp(path("b.state")));
   // The samples, not the files: the writer stamps the time of writing into its peak chunk.
   std::vector<float> a, b;
   SF_INFO aInfo, bInfo;
   ASSERT_TRUE(readWav(path("a.wav"), a, aInfo));
   ASSERT_TRUE(readWav(path("b.wav"), b, bInfo));
   EXPECT_EQ(a, b);
}

// --mod modulates from the first sample: DRIVE 0.5 modulated by +0.2 sounds as DRIVE 0.7, while the
// saved state keeps 0.5.
TEST_F(ClaphostTest, RenderModulatesFromTheFirstSampleAndSavesTheBaseValue) {
   ASSERT_TRUE(
       writeStereoWav(path("in.wav"), sine(4096, 220, 0.8, 48000), sine(4096, 330, 0.8, 48000), 48000));
   const Result modulated = run("render " + bundle() + " " + path("in.wav") + " " + path("mod.wav") +
                                " --set 5=0.5 --mod 5=0.2 --save-state " + path("mod.state"));
   ASSERT_EQ(modulated.status, 0) << modulated.err;
   const Result plain =
       run("render " + bundle() + " " + path("in.wav") + " " + path("plain.wav") + " --set 5=0.7");
   ASSERT_EQ(plain.status, 0) << plain.err;

   std::vector<float> a, b;
   SF_INFO aInfo, bInfo;
   ASSERT_TRUE(readWav(path("mod.wav"), a, aInfo));
   ASSERT_TRUE(readWav(path("plain.wav"), b, bInfo));
   // Equal samples show the modulation acts from sample 0; if it started late, the first block
   // would differ from the plain render.
   EXPECT_EQ(a, b);

   const std::string state = slurp(path("mod.state"));
   ASSERT_GE(state.size(), 8u + 17u * 8u);
   double drive = 0;
   std::memcpy(&drive, state.data() + 8 + 8 * 5, sizeof drive);
   // Byte 8 + 8·5 = 48 holds id 5, which must keep its base value 0.5 rather than 0.7.
   EXPECT_EQ(drive, 0.5);
}

TEST_F(ClaphostTest, BenchEndsWithTheRealtimeFigure) {
   const Result r = run("bench " + bundle() + " --seconds 0.5 --block 256");
   ASSERT_EQ(r.status, 0) << r.err;
   // Searching back from size-2 skips the output's final newline and finds the one before the last
   // line; with a single line, npos + 1 wraps to 0.
   const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
   double factor = 0, ns = 0;
   // Both numbers must parse, so any change in the final line's wording fails here.
   ASSERT_EQ(std::sscanf(last.c_str(), "%lf x realtime, %lf ns/frame", &factor, &ns), 2) << last;
   EXPECT_GT(factor, 0.0);
   EXPECT_GT(ns, 0.0);
}

TEST_F(ClaphostTest, FailuresExitNonZeroWithOneLine) {
   const struct {
      std::string args;
      std::string message;
   } cases[] = {
       {"info /no/such/plugin.clap", "cannot open"},
       {"render " + std::string(SCORCHWIRE_BUNDLE) + " /no/such.wav " + "/tmp/x.wav", "cannot read"},
       {"bench " + std::string(SCORCHWIRE_BUNDLE) + " --block 0", "--block"},
       {"render " + std::string(SCORCHWIRE_BUNDLE) + " --set 5", "--set"},
       {"render " + std::string(SCORCHWIRE_BUNDLE) + " --mod 5=x", "--mod takes ID=AMOUNT"},
       {"frobnicate " + std::string(SCORCHWIRE_BUNDLE), "unknown command"},
   };
   for (const auto& c : cases) {
      const Result r = run(c.args);
      EXPECT_NE(r.status, 0) << c.args;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
      // Whatever the failure, standard error must carry exactly one line.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
   }
}

namespace {
// The factory presets lie inside the bundle, each in a subfolder whose name the listing uses as
// its category.
const fs::path kFactoryPresets = fs::path(SCORCHWIRE_BUNDLE) / "Contents/Resources/Presets";

std::vector<fs::path> factoryPresetFiles() {
   std::vector<fs::path> files;
   for (const auto& entry : fs::recursive_directory_iterator(kFactoryPresets))
      if (entry.is_regular_file())
         files.push_back(entry.path());
   // Sorted because recursive_directory_iterator gives no fixed order, so the render test visits
   // presets the same way each run.
   std::sort(files.begin(), files.end());
   return files;
}

// Splits on '\n'; a trailing newline adds no empty last entry, since getline fails at the end of
// the stream.
std::vector<std::string> lines(const std::string& text) {
   std::vector<std::string> out;
   std::istringstream in(text);
   for (std::string line; std::getline(in, line);)
      out.push_back(line);
   return out;
}
} // namespace

// The listing a preset browser would show, one tab-separated line per preset; files that are not
// presets are left out, a damaged one is reported on standard error without failing the listing.
TEST_F(ClaphostTest, PresetsListsTheFactoryAndUserPresetsWithCategoryAndFlags) {
   // The user preset folder under a fake home, which the child sees through the HOME set on its
   // command line.
   const fs::path user = dir_ / "home/.tonequarry/Scorchwire/Presets";
   fs::create_directories(user / "Mine");
   fs::copy_file(kFactoryPresets / "Drive/Tube Glow.vstpreset", user / "Mine/My Glow.vstpreset");
   { std::ofstream(user / "Junk.vstpreset") << "not a preset at all"; }
   {
      std::ifstream in(kFactoryPresets / "Drive/Tube Glow.vstpreset", std::ios::binary);
      // The first 60 bytes of a real preset: the 48-byte header plus a little of the component
      // chunk, without the chunk list. The test expects it reported, unlike Junk.
      std::string head(60, '\0');
      in.read(head.data(), 60);
      std::ofstream(user / "Damaged.vstpreset", std::ios::binary) << head;
   }

   // HOME is set only on the child's command line, so this test process's own HOME stays as it
   // was.
   const std::string cmd = "HOME='" + (dir_ / "home").string() + "' " + CLAPHOST_PATH + " presets " +
                           bundle() + " >" + path("out.txt") + " 2>" + path("err.txt");
   const int raw = std::system(cmd.c_str());
   ASSERT_TRUE(WIFEXITED(raw));
   EXPECT_EQ(WEXITSTATUS(raw), 0);
   const std::vector<std::string> listed = lines(slurp(path("out.txt")));
   const std::string err = slurp(path("err.txt"));

   std::vector<std::string> expected;
   for (const fs::path& file : factoryPresetFiles())
      expected.push_back(fs::canonical(file).string() + "\t" + file.stem().string() + "\t" +
                         file.parent_path().filename().string() + "\tfactory");
   expected.push_back((user / "Mine/My Glow.vstpreset").string() + "\tMy Glow\tMine\tuser");
   // Both sides are sorted, so only the set of lines is checked, not their order.
   std::vector<std::string> sortedListed = listed, sortedExpected = expected;
   std::sort(sortedListed.begin(), sortedListed.end());
   std::sort(sortedExpected.begin(), sortedExpected.end());
   EXPECT_EQ(sortedListed, sortedExpected) << slurp(path("out.txt"));

   EXPECT_NE(err.find((user / "Damaged.vstpreset").string()), std::string::npos) << err;
   EXPECT_EQ(err.find("Junk.vstpreset"), std::string::npos) << "no preset is no error: " << err;
   // Only the damaged file may write to standard error, and with one line.
   EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// --preset loads by location before processing: each factory preset renders as its state does; a
// file the plug-in refuses fails the render with the plug-in's reason.
TEST_F(ClaphostTest, RenderWithAPresetSoundsAsThePresetsStateAndRefusalsFail) {
   const int rate = 48000;
   const auto in = sine(rate / 4, 220.0, 0.5, rate);
   ASSERT_TRUE(writeStereoWav(path("in.wav"), in, in, rate));
   // The render with no preset; each preset's render must differ from it.
   const std::vector<float> plain = renderWithClaphost(path("in.wav"), path("plain.wav"), "");
   for (const fs::path& preset : factoryPresetFiles()) {
      SCOPED_TRACE(preset.string());
      // The component chunk as our writer lays the file out: from offset 48 up to the controller chunk.
      const std::string bytes = slurp(preset.string());
      int64_t listOffset = 0;
      // Bytes 40 to 47 hold the int64 offset of the chunk list, after "VST3", the version and the
      // 32-digit class id (4 + 4 + 32 = 40).
      std::memcpy(&listOffset, bytes.data() + 40, sizeof(listOffset));
      // The component chunk runs from byte 48 up to the 32-byte controller chunk before the list;
      // a list at 400 gives 400 − 48 − 32 = 320 bytes.
      std::ofstream(path("state.bin"), std::ios::binary)
          << bytes.substr(48, static_cast<size_t>(listOffset) - 48 - 32);

      const auto byState =
          renderWithClaphost(path("in.wav"), path("state.wav"), "--load-state " + path("state.bin"));
      const auto byPreset =
          renderWithClaphost(path("in.wav"), path("preset.wav"), "--preset '" + preset.string() + "'");
      ASSERT_FALSE(byPreset.empty());
      EXPECT_EQ(byPreset, byState);
      EXPECT_NE(byPreset, plain);
   }

   const Result r = run("render " + bundle() + " " + path("in.wav") + " " + path("out.wav") + " --preset " +
                        path("missing.vstpreset"));
   EXPECT_NE(r.status, 0);
   const std::vector<std::string> errorLines = lines(r.err);
   ASSERT_FALSE(errorLines.empty());
   EXPECT_EQ(errorLines.back(), "claphost: the plug-in could not load the preset " +
                                    path("missing.vstpreset") +
                                    ": Cannot read the preset file: No such file or directory");
   // A refused preset must leave no output file behind.
   EXPECT_FALSE(fs::exists(path("out.wav")));
}
