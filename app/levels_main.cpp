/*
 * Hands the command line to LevelToolCommands::Main and returns its exit code.
 */
#include "app/levels/LevelToolCommands.h"

int main(int argc, char** argv) { return LevelTool::LevelToolCommands::Main(argc, argv); }
