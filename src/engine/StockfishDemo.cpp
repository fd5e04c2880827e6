/*
 * Opens the chess-engine library at run time and forwards the static calls of StockfishDemo to the
 * C functions found in it. Each forwarder gets its binding from Lib(), which runs the search
 * through CandidatePaths and StockfishLibBinding::Open on first use and then hands out the same
 * result, a binding or null. Binding and load error live in one process-wide state that is written
 * during that single attempt. No game or search state is kept here, so the order of engine calls
 * is the caller's responsibility.
 */
#include "engine/StockfishDemo.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr const char* kLibraryFile = "libStockfishLib.so";

// Looks up one symbol and casts it to the type of `slot`; dlsym checks the name but not the
// signature. Absent names are collected in `missing`, separated by commas, so one message can list
// them all.
template <class Fn>
bool Find(void* handle, const char* name, Fn& slot, std::string& missing) {
  slot = reinterpret_cast<Fn>(::dlsym(handle, name));
  if (!slot) missing += std::string(missing.empty() ? "" : ", ") + name;
  return slot != nullptr;
}

// Levels outside 0..3 are clamped: -1 logs as Debug and 7 as Error. A null message becomes an
// empty text, because building a std::string from null is undefined.
void ForwardLog(int level, const char* message, void*) {
  const LogLevel rbLevel = level <= 0 ? LogLevel::Debug
                           : level == 1 ? LogLevel::Info
                           : level == 2 ? LogLevel::Warning
                                        : LogLevel::Error;
  Log::Write(rbLevel, std::string("StockfishLib: ") + (message ? message : ""));
}

// `binding` and `error` are written only inside the call_once in Lib(), so code that has passed
// through Lib() can read them without a lock.
struct Loaded {
  std::once_flag once;
  std::unique_ptr<StockfishLibBinding> binding;
  std::string error;
};

Loaded& State() {
  static Loaded* state = new Loaded();  // searches on worker threads may outlive static destruction
  return *state;
}

// The binding, loading it on first use; null (after one logged error) when it is missing.
StockfishLibBinding* Lib() {
  auto& state = State();
  // Threads arriving during the first attempt wait for it to finish. A failed load also completes
  // the flag, so it is not retried and a later change of the environment variable has no effect.
  std::call_once(state.once, [&state] {
    state.binding = StockfishLibBinding::Open(StockfishDemo::CandidatePaths(), state.error);
    if (state.binding) {
      // Set before any caller receives the binding, so messages from the very first engine call
      // are already forwarded.
      state.binding->setLogCallback(&ForwardLog, nullptr);
      Log::Debug("StockfishLib loaded from {}", state.binding->path);
    } else {
      Log::Error("the chess engine library StockfishLib could not be loaded: {}", state.error);
    }
  });
  return state.binding.get();
}

// Reads a text whose length is not known beforehand. The result of `fn` is taken as the full
// length, negative meaning no text. With 300, the 256-byte buffer is replaced by one of 301,
// leaving room for the terminator, and `fn` is called again; exactly 256 also takes this second
// pass.
std::optional<std::string> ReadText(int (*fn)(char*, int)) {
  std::string text(256, '\0');
  int n = fn(text.data(), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  if (static_cast<size_t>(n) >= text.size()) {
    text.assign(static_cast<size_t>(n) + 1, '\0');
    n = fn(text.data(), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
  }
  // Cuts off the unused tail. The cap keeps resize from enlarging the string when the second call
  // reports more than the buffer holds.
  text.resize(std::min(static_cast<size_t>(n), text.size()));
  return text;
}

}  // namespace

std::unique_ptr<StockfishLibBinding> StockfishLibBinding::Open(const std::vector<std::string>& candidates,
                                                               std::string& error) {
  std::string tried;
  for (const auto& candidate : candidates) {
    ::dlerror();
    // RTLD_NOW makes unresolved functions fail here, where the next candidate can still be tried,
    // instead of at the first engine call. RTLD_LOCAL keeps the library's symbols out of the
    // lookup for other libraries.
    void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      tried += "\n  " + candidate + ": " + (why ? why : "not loadable");
      continue;
    }
    auto b = std::make_unique<StockfishLibBinding>();
    b->path = candidate;
    std::string missing;
    Find(handle, "cpp_init_stockfish", b->init, missing);
    Find(handle, "cpp_init_custom_stockfish", b->initCustom, missing);
    Find(handle, "cpp_release_resource", b->release, missing);
    Find(handle, "cpp_new_game", b->newGame, missing);
    Find(handle, "cpp_call_move", b->callMove, missing);
    Find(handle, "cpp_castle_move", b->castleMove, missing);
    Find(handle, "cpp_enpassant_move", b->enPassantMove, missing);
    Find(handle, "cpp_promotion_move", b->promotionMove, missing);
    Find(handle, "cpp_search_move", b->searchMove, missing);
    Find(handle, "cpp_undo_move", b->undoMove, missing);
    Find(handle, "stockfishlib_set_engine_path", b->setEnginePath, missing);
    Find(handle, "stockfishlib_set_log_callback", b->setLogCallback, missing);
    Find(handle, "stockfishlib_set_seed", b->setSeed, missing);
    Find(handle, "stockfishlib_engine_pid", b->enginePid, missing);
    Find(handle, "stockfishlib_moves", b->moves, missing);
    Find(handle, "stockfishlib_fen", b->fen, missing);
    Find(handle, "stockfishlib_legal_moves", b->legalMoves, missing);
    // One absent entry point rejects the whole candidate, which is why the forwarders test only
    // the binding and not each function pointer.
    if (!missing.empty()) {
      tried += "\n  " + candidate + ": lacks " + missing;
      continue;  // left loaded: closing a library is never safe while its threads may run
    }
    // The file a bare name was found as (through the game's run path), for the log.
    Dl_info info{};
    // Asks the loader which file contains the init function; if that fails, `path` keeps the
    // candidate as it was given.
    if (::dladdr(reinterpret_cast<void*>(b->init), &info) != 0 && info.dli_fname && *info.dli_fname)
      b->path = std::filesystem::path(info.dli_fname).lexically_normal().string();
    return b;
  }
  // Reached only when every candidate failed. Failures before a successful one are dropped with
  // `tried`, so `error` stays untouched on success.
  error = "no usable " + std::string(kLibraryFile) + " found; tried:" + (tried.empty() ? " nothing" : tried) +
          "\n  (set RUNEBOARD_STOCKFISHLIB to the library's full path)";
  return nullptr;
}

// The order is the priority, since Open takes the first usable entry. A non-empty environment
// variable is returned alone, so a wrong path there ends in an error instead of quietly loading
// another copy.
std::vector<std::string> StockfishDemo::CandidatePaths() {
  if (const char* env = std::getenv("RUNEBOARD_STOCKFISHLIB"); env && *env) return {env};
  std::vector<std::string> paths;
  std::error_code ec;
  // The link names the running program whatever the working directory is. With the error_code form
  // a failure does not throw; the entries relative to the executable are just left out.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    paths.push_back((exe.parent_path() / kLibraryFile).string());
#ifdef RUNEBOARD_ENGINE_DIR_FROM_BIN
    // An installed game's own library folder.
    paths.push_back((exe.parent_path() / RUNEBOARD_ENGINE_DIR_FROM_BIN / kLibraryFile).lexically_normal().string());
#endif
  }
  paths.emplace_back(kLibraryFile);
#ifdef RUNEBOARD_STOCKFISHLIB_BUILD_PATH
  paths.emplace_back(RUNEBOARD_STOCKFISHLIB_BUILD_PATH);
#endif
  return paths;
}

bool StockfishDemo::IsAvailable() { return Lib() != nullptr; }
// Lib() runs first because an empty error means success only after a load has been attempted.
std::string StockfishDemo::LoadError() {
  Lib();
  return State().error;
}
std::string StockfishDemo::LibraryPath() {
  auto* lib = Lib();
  return lib ? lib->path : std::string();
}

void StockfishDemo::cpp_init_stockfish(double skill, double time) {
  if (auto* lib = Lib()) lib->init(skill, time);
}
// `customFEN` is passed on as a bare pointer, so it must stay valid for the duration of the call.
void StockfishDemo::cpp_init_custom_stockfish(double skill, double time, const char* customFEN) {
  if (auto* lib = Lib()) lib->initCustom(skill, time, customFEN);
}
void StockfishDemo::cpp_release_resource() {
  if (auto* lib = Lib()) lib->release();
}
void StockfishDemo::cpp_new_game() {
  if (auto* lib = Lib()) lib->newGame();
}
void StockfishDemo::cpp_call_move(int from, int to) {
  if (auto* lib = Lib()) lib->callMove(from, to);
}
void StockfishDemo::cpp_castle_move(int castleSide) {
  if (auto* lib = Lib()) lib->castleMove(castleSide);
}
void StockfishDemo::cpp_enpassant_move(int from) {
  if (auto* lib = Lib()) lib->enPassantMove(from);
}
void StockfishDemo::cpp_promotion_move(int from, int to, int promoType) {
  if (auto* lib = Lib()) lib->promotionMove(from, to, promoType);
}
// Blocks the calling thread. Lib() holds no lock once loading is over, so another thread can still
// enter the library, for example to release it, during a search.
int StockfishDemo::cpp_search_move() {
  auto* lib = Lib();
  return lib ? lib->searchMove() : NoMove;
}
void StockfishDemo::cpp_undo_move() {
  if (auto* lib = Lib()) lib->undoMove();
}

void StockfishDemo::SetEnginePath(const std::string& path) {
  if (auto* lib = Lib()) lib->setEnginePath(path.c_str());
}
void StockfishDemo::SetSeed(unsigned long long seed) {
  if (auto* lib = Lib()) lib->setSeed(seed);
}
int StockfishDemo::EnginePid() {
  auto* lib = Lib();
  return lib ? lib->enginePid() : -1;
}
// For this and the two text queries below, nullopt means either that there is no library or that
// it reported a negative length.
std::optional<std::string> StockfishDemo::Moves() {
  auto* lib = Lib();
  return lib ? ReadText(lib->moves) : std::nullopt;
}
std::optional<std::string> StockfishDemo::Fen() {
  auto* lib = Lib();
  return lib ? ReadText(lib->fen) : std::nullopt;
}
std::optional<std::string> StockfishDemo::LegalMoves() {
  auto* lib = Lib();
  return lib ? ReadText(lib->legalMoves) : std::nullopt;
}

}  // namespace rb
