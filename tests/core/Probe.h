// A behaviour that writes every lifecycle call into a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace rb::testing {

// The lines have the form "label.Call", so With("c.") picks out one probe and CountOf("c.Update")
// one kind of call.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  // Lines that start with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Compares whole lines, unlike With: "a.FixedUpdate" does not count as "a.Update".
  int CountOf(const std::string& line) const {
    int n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }
  void Clear() { lines.clear(); }
};

// Each hook runs after its call has been noted, so the line is in the journal even if the hook
// throws. Empty hooks are skipped.
class Probe : public Behaviour {
 public:
  Journal* journal = nullptr;
  std::string label;
  // Silences the three per-frame notes only; onUpdate still runs.
  bool logUpdates = true;
  std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy;

 protected:
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override {
    if (logUpdates) Note("FixedUpdate");
  }
  void Update() override {
    if (logUpdates) Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

 private:
  void Note(const char* what) {
    if (journal) journal->Add(label + "." + what);
  }
};

// The fields are set in the initializer because Awake and OnEnable can run inside AddComponent.
// Set on the returned pointer, they would come too late and those two lines would be lost. The
// probe keeps the journal's address, so the journal must outlive it.
inline Probe* AddProbe(GameObject* go, Journal& journal, const std::string& label, bool logUpdates = true) {
  return go->AddComponent<Probe>([&](Probe& p) {
    p.journal = &journal;
    p.label = label;
    p.logUpdates = logUpdates;
  });
}

}  // namespace rb::testing
