/*
 * Makes small test videos by running ffmpeg with a recipe looked up by name, and reuses the result
 * on later calls. VideoFixture returns a file that already exists; otherwise Run starts ffmpeg and
 * waits for it, and the finished file is renamed to the name the caller asked for. Failure comes
 * back as an empty path with a reason, which the tests turn into a skip.
 */
#include "VideoFixtures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

namespace rb::testing {
namespace {

// One second at 25 pictures a second gives N = 0 to 24, so the red value goes up to 240 and stays
// within 8 bits.
const char* kCounter = "nullsrc=s=64x48:r=25:d=1,geq=r='N*10':g='128':b='64'";

// name → ffmpeg arguments after the input options.
const std::map<std::string, std::vector<std::string>>& Recipes() {
  static const std::map<std::string, std::vector<std::string>> recipes = {
      {"counter-vp9.webm",
       {"-f", "lavfi", "-i", kCounter, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
        "-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-c:a", "libvorbis", "-shortest"}},
      {"counter-vp8.webm", {"-f", "lavfi", "-i", kCounter, "-c:v", "libvpx", "-b:v", "1M", "-pix_fmt", "yuv420p"}},
      {"counter-h264.mp4",
       {"-f", "lavfi", "-i", kCounter, "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p"}},
      {"counter-theora.ogv", {"-f", "lavfi", "-i", kCounter, "-c:v", "libtheora", "-q:v", "10"}},
      {"counter-12fps.webm",
       {"-f", "lavfi", "-i", "nullsrc=s=32x32:r=12:d=2,geq=r='N*10':g='128':b='64'", "-c:v", "libvpx-vp9", "-pix_fmt",
        "yuv420p"}},
      {"wide.webm", {"-f", "lavfi", "-i", "testsrc=size=320x120:rate=25:duration=2", "-c:v", "libvpx-vp9", "-pix_fmt",
                     "yuv420p"}},
      {"anamorphic.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-vf", "setsar=2",
                          "-c:v", "ffv1"}},
      {"stereo-sound.webm",
       {"-f", "lavfi", "-i", "color=c=blue:s=32x32:r=25:d=1", "-f", "lavfi", "-i",
        "sine=frequency=660:sample_rate=44100:duration=1", "-ac", "2", "-c:v", "libvpx-vp9", "-c:a", "libopus",
        "-shortest"}},
      {"showcase.webm",
       {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4", "-f", "lavfi", "-i",
        "sine=frequency=330:sample_rate=48000:duration=4", "-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-c:a",
        "libvorbis", "-shortest"}},
  };
  return recipes;
}

int Run(const std::vector<std::string>& args) {
  // The pointers borrow the strings in args, which must stay alive until the spawn; the list ends
  // with a null as the call requires.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A child ended by a signal gives -1, so the caller's test for nonzero covers a crash as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::filesystem::path VideoFixture(const std::string& name, std::string* why) {
  auto recipe = Recipes().find(name);
  if (recipe == Recipes().end()) {
    if (why) *why = "no recipe for video fixture " + name;
    return {};
  }
  auto file = OutputDir("video-fixtures") / name;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return file;
  // Tests run in parallel: make it under a private name and move it into place.
  auto temp = file;
  // ffmpeg picks the container from the last extension, so it is repeated: process 123 writes
  // counter-vp9.webm.part123.webm.
  temp += ".part" + std::to_string(::getpid()) + file.extension().string();
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  args.insert(args.end(), recipe->second.begin(), recipe->second.end());
  args.push_back(temp.string());
  int rc = Run(args);
  if (rc != 0) {
    std::filesystem::remove(temp, ec);
    if (why) *why = "ffmpeg could not make the fixture " + name + " (exit " + std::to_string(rc) +
                    "); scripts/install-deps installs ffmpeg";
    return {};
  }
  // A rename within one folder puts the whole file in place at once, so a parallel test finds a
  // finished fixture or none.
  std::filesystem::rename(temp, file, ec);
  return file;
}

// Rounding to the nearest ten absorbs small codec errors: red 118 and 123 both give picture 12.
int CounterIndex(int red) { return static_cast<int>(std::lround(red / 10.0)); }

}  // namespace rb::testing
