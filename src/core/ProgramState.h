#pragma once
// Every group of run-time state of the program (settings, sessions, view,
// caches, the links the windows fill) registers how it is cleared next to
// where it is defined, so that one call brings the whole program back to the
// state it has before start-up: the start of every test, whatever ran before
// it. Each layer registers only its own state; a program or test linked
// without a layer has none of its state to clear.

#include <string>
#include <vector>

// Clears every registered group, in the order of registration within each
// layer and lower layers first.
void ResetProgramState();

// The names of the registered groups, in the order they are cleared.
std::vector<std::string> ProgramStateNames();

// Registers a group: define one at namespace scope in the file that defines
// the state, with the state's name and a function that clears it.
class StateRegistration {
 public:
  StateRegistration(const char* name, int layer, void (*reset)());
};

// Layers for the order of clearing.
constexpr int kStateLayerCore = 0;
constexpr int kStateLayerWorkFiles = 1;
constexpr int kStateLayerCanvas = 2;
constexpr int kStateLayerRender = 3;
constexpr int kStateLayerSubsystems = 4;
constexpr int kStateLayerWindows = 5;
