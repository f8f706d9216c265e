/*
 * Passes the arguments to runClient and returns its result as the exit code.
 */
#include <SDL3/SDL_main.h>

#include "client/core/startup.hpp"

int main(int argc, char** argv) { return runClient(argc, argv); }
