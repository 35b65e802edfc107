/*
 * Hands the arguments after the program name to RunApp.
 */
#include "app/App.h"

int main(int argc, char** argv) { return parkline::RunApp({argv + 1, argv + argc}); }
