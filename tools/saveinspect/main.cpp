// orefield-saveinspect DIR: prints the save in DIR (the game's persistent data folder) in plain
// text: preference values decrypted under the names of the keys the game knows, list files decoded.

#include <cstdio>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "persistence/SaveInspector.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: orefield-saveinspect DIR\n"
                 "Prints the save in DIR (the game's save folder) in plain text.\n");
    return argc == 2 ? 0 : 2;
  }
  engine::Log::SetConsoleEnabled(false);
  if (!persistence::InspectSaveFolder(argv[1], std::cout)) {
    std::fprintf(stderr, "orefield-saveinspect: no save in '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
